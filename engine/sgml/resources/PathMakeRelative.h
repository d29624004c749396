// The text a file writes to name another file: relative when it lies below the writer's folder.
#pragma once

#include <string>

namespace vm {

// File A (in directory A) as file B (in directory B) should name it: both made absolute against
// their directories; when the folder of B's path (up to its last separator) is a byte-exact
// prefix of A's path, the rest of A's path; otherwise A's full path. Directories may be none.
std::string PathMakeRelative(const char* dirA, const char* fileA, const char* dirB,
                             const char* fileB);

}  // namespace vm
