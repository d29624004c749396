// Reading a profile file's bytes, shared by the reader and the writer. Only a regular file is a
// profile: a folder, a FIFO or a device at the path is never read (a FIFO would block the opener
// until some other program wrote to it).
#pragma once

#include <string>

namespace vm::sys::profile {

enum class FileState {
  kRead,      // a regular file, read whole
  kMissing,   // nothing at the path (or a link to nothing)
  kUnusable,  // something else at the path, or a read error
};

FileState ReadProfileFile(const std::string& path, std::string& text);

}  // namespace vm::sys::profile
