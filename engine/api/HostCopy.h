// Copying engine text into a host buffer for the copy exports.
#pragma once

#include <cstring>
#include <string_view>

#include "api/Vellumat.h"

namespace vm {

// Copies at most size - 1 bytes of the text and a terminating NUL into the host's buffer and
// answers the buffer. A size below 1, or no buffer, answers null and writes nothing.
inline char* CopyToHostBuffer(std::string_view text, char* buffer, VmWord size) {
  if (!buffer || size < 1) return nullptr;
  size_t count = text.size();
  if (static_cast<uint64_t>(count) > static_cast<uint64_t>(size - 1)) count = size - 1;
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return buffer;
}

}  // namespace vm
