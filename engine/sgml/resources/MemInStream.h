// An input stream over bytes in memory, for readers fed from a buffer (tests, fuzz targets).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgml/resources/InStream.h"

namespace vm {

// The bytes are the only block; they stay owned by the caller and must outlive the stream.
// Unlike a text in memory, the length is given, so NUL bytes are data.
class MemInStream : public InStream {
 public:
  MemInStream(const void* bytes, size_t length, ExtId* entity = nullptr);

  bool IsOpen() override { return true; }
  // Starts over on other bytes, as a fresh stream over them would (no entity): lets a reader
  // that opens many short texts keep one stream per nesting level.
  void Reset(const void* bytes, size_t length);
  void Fill() override;
  int Seek(int64_t position) override;

 private:
  const uint8_t* bytes_;
  size_t length_;
};

}  // namespace vm
