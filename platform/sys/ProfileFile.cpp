/*
 * Loads a regular file whole, in blocks, and tells a missing file from an unusable one.
 */
#include "sys/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vm::sys::profile {

FileState ReadProfileFile(const std::string& path, std::string& text) {
  text.clear();
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileState::kMissing : FileState::kUnusable;
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the one read.
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char block[4096];
  while (ok) {
    const ssize_t count = read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // Zero is the end of the file; a negative count is a read error, and the partial text is
      // dropped below.
      ok = count == 0;
      break;
    }
    text.append(block, static_cast<size_t>(count));
  }
  close(fd);
  if (!ok) text.clear();
  return ok ? FileState::kRead : FileState::kUnusable;
}

}  // namespace vm::sys::profile
