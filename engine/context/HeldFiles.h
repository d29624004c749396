// The files the engine holds objects of: loaded documents, style sheets and navigators (in use
// or kept for reuse) and open webs. One file is one object, whatever name reaches it.
#pragma once

namespace vm {

class EngineContext;

// Whether an object of any kind was read from the file the path leads to (the same path, or the
// same device and inode after links); objects on their way out or out of the name lookup count.
bool EngineHoldsFile(EngineContext& context, const char* path);

// After a save wrote the file the path leads to: every object read from it but the one saved
// leaves the name lookup, so that the next load reads what was written. Its users keep it. A web
// a loaded document names stays: the document finds it by name to close it.
void FileWrittenOver(EngineContext& context, const char* path, const void* saved);

}  // namespace vm
