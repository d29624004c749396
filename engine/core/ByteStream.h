// The engine's raw byte stream, which is also the null stream.
#pragma once

#include <cstdint>

namespace vm {

// An unbuffered byte stream with read, write, seek and tell. This base moves no bytes: writers
// whose file cannot be created run on against it without testing at every step. Virtual
// operations stay in this order (destructor, Read, Write, Seek, Tell), ReadAt after them.
class ByteStream {
 public:
  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  virtual ~ByteStream() = default;

  // The bytes read, 0 at the end or on failure. The null stream touches no memory.
  virtual int32_t Read(void* buffer, int32_t count);
  // The bytes written, 0 on failure.
  virtual int32_t Write(const void* buffer, int32_t count);
  // Origin 0 start, 1 current position, 2 end. The new position, or -1 on failure.
  virtual int32_t Seek(int32_t offset, int origin);
  // Seek(0, 1), for every stream.
  virtual int32_t Tell();
  // Up to `count` bytes from `offset`, as Seek(offset, 0) then Read; a stream that can read at
  // an offset in one call does so and leaves its position alone.
  virtual int32_t ReadAt(int64_t offset, void* buffer, int32_t count);
};

}  // namespace vm
