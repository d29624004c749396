// Input streams over memory.
#include "sgml/resources/MemInStream.h"

namespace vm {

// Serves a caller's buffer as a single block marked last, set at construction and again by Reset
// and Seek.
MemInStream::MemInStream(const void* bytes, size_t length, ExtId* entity)
    : InStream(entity), bytes_(static_cast<const uint8_t*>(bytes)), length_(length) {
  SetBlock(bytes_, length_, kLastBlock);
}

void MemInStream::Reset(const void* bytes, size_t length) {
  bytes_ = static_cast<const uint8_t*>(bytes);
  length_ = length;
  SetBlockAt(bytes_, length_, 0, 0, kLastBlock);
}

// No bytes follow the first block, so this sets an empty last block at the end of the buffer.
void MemInStream::Fill() { SetBlock(bytes_ + length_, 0, kLastBlock); }

int MemInStream::Seek(int64_t position) {
  if (position < 0) return 0;
  SetBlockAt(bytes_, length_, static_cast<size_t>(position), 0, kLastBlock);
  return 1;
}

}  // namespace vm
