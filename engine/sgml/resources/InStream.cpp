// The base input stream.
#include "sgml/resources/InStream.h"

#include <algorithm>
#include <cstring>

#include "sgml/resources/ExtId.h"

namespace vm {

// Serves bytes from a block that derived streams supply, asking for the next through Fill once the
// block is used up. The reading methods share cur_, so calls to them can be mixed. consumed_
// counts the bytes before start_, which keeps Tell right from block to block.
InStream::InStream(ExtId* entity) : entity_(CountedRef<ExtId>::Share(entity)) {}

InStream::~InStream() = default;

int64_t InStream::Tell() { return consumed_ + (cur_ - start_); }

bool InStream::IsOpen() { return false; }

void InStream::Fill() { SetBlock(start_, 0, kLastBlock); }

int InStream::Seek(int64_t position) {
  if (position < Tell()) return 0;
  while (Tell() < position) {
    size_t count = 0;
    if (!GetBlock(static_cast<size_t>(std::min<int64_t>(position - Tell(), INT32_MAX)), count)) {
      break;
    }
  }
  return 1;
}

void InStream::SetBlockAt(const uint8_t* start, size_t length, size_t offset, int64_t consumed,
                          State state) {
  SetBlock(start, length, state);
  cur_ = start + std::min(offset, length);
  consumed_ = consumed;
}

bool InStream::NextBlock() {
  if (state_ != kMoreBlocks) {
    state_ = kExhausted;
    return false;
  }
  // Must come before Fill, which replaces both pointers.
  consumed_ += cur_ - start_;
  Fill();
  cur_ = start_;
  if (cur_ < end_) return true;
  state_ = kExhausted;
  return false;
}

int InStream::Refill() { return NextBlock() ? *cur_++ : 0; }

// The run points into the buffer, so use it before the next refill. It can be shorter than n,
// since it does not cross the end of a block.
const uint8_t* InStream::GetBlock(size_t n, size_t& count) {
  count = 0;
  if (cur_ >= end_ && !NextBlock()) return nullptr;
  count = std::min(n, static_cast<size_t>(end_ - cur_));
  const uint8_t* run = cur_;
  cur_ += count;
  return run;
}

size_t InStream::Read(void* buffer, size_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t copied = 0;
  while (copied < n) {
    size_t count = 0;
    const uint8_t* run = GetBlock(std::min(n - copied, kReadChunk), count);
    if (!run) break;
    std::memcpy(out + copied, run, count);
    copied += count;
  }
  return copied;
}

// The 0 that GetByte gives at the end of input stops the loop too. After 1026 bytes, a NUL that
// follows stays unread.
std::string InStream::ReadStr() {
  std::string text;
  while (text.size() < kReadStrMax) {
    int c = GetByte();
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

uint32_t InStream::ReadU16() {
  // Read in its own statement because the operands of | have no fixed order. Bytes 0x12 and 0x34
  // give 0x1234.
  uint32_t high = static_cast<uint32_t>(GetByte());
  return high << 8 | static_cast<uint32_t>(GetByte());
}

uint32_t InStream::ReadU24() {
  uint32_t high = ReadU16();
  return high << 8 | static_cast<uint32_t>(GetByte());
}

}  // namespace vm
