// Why a CATALOG, ENTITYRC or SETUP file was read only in part or not at all. The engine shows no
// message for a file it cannot open, and its syntax messages name no file; a program that named
// the file (a command-line tool) listens here to say which file and why.
#pragma once

#include <string>

namespace vm {

// kind: "catalog", "ENTITYRC" or "SETUP file"; path: the file; why: the reason in words.
using ResourceProblemListener = void (*)(const char* kind, const std::string& path, const std::string& why);

// For this thread; none (the default) keeps every problem unsaid.
void SetResourceProblemListener(ResourceProblemListener listener);
void NoteResourceProblem(const char* kind, const std::string& path, const std::string& why);
// "cannot be read: REASON" for a file that did not open.
void NoteUnreadableResource(const char* kind, const std::string& path);

}  // namespace vm
