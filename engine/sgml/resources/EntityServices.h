// The engine context's entity services as the SGML readers reach them: opening entities for
// reading and writing (the context's way, and the plain file way a context without a host
// uses), the context's catalog, and the untitled-entity text.
#pragma once

#include <memory>

namespace vm {

class EntityResolver;
class ExtId;
class InStream;
class OutSink;

// The path, else the identifier's storage path; none when there is neither. A FileInStream on
// it, or none when the file does not open.
std::unique_ptr<InStream> OpenFileInput(ExtId* entity, const char* path);
// A text-mode FileSink on the path, else on the identifier's path; none when there is neither.
// The sink is not open when the file cannot be created.
std::unique_ptr<OutSink> OpenFileOutput(ExtId* entity, const char* path);

// Through the current engine context's OpenInput and OpenOutput; the file way when the current
// context is no engine context (a test's stand-in).
std::unique_ptr<InStream> OpenEntityInput(ExtId* entity, const char* path);
std::unique_ptr<OutSink> OpenEntityOutput(ExtId* entity, const char* path);

// The current engine context's catalog, which readers of the engine's own files pass as resolver;
// none without an engine context.
EntityResolver* ContextCatalog();

// The name shown for an entity with neither identifier nor name.
const char* UntitledEntityText();

}  // namespace vm
