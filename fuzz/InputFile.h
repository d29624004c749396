// The fuzz input as an anonymous file, for readers that take a file rather than bytes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace vm::fuzz {

// A memory file holding the input (its offset left at the end), or -1; the caller closes it.
inline int InputAsFile(const char* name, const uint8_t* data, size_t size) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  return fd;
}

}  // namespace vm::fuzz
