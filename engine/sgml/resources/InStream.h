// Buffered byte input: the one interface through which the engine reads every entity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CountedRef.h"
#include "core/SList.h"

namespace vm {

class ExtId;

// A block of bytes at a time between start and end, read from the current position. The end of
// input shows as one 0 byte with state kExhausted. Streams are SList items so that open inputs
// stack. A stream holds one use of its ExtId.
class InStream : public SListItem {
 public:
  enum State : uint8_t {
    kMoreBlocks = 0,  // more blocks follow the buffered one
    kLastBlock = 1,   // the buffer holds the last block
    kExhausted = 2,
  };
  // ReadStr stops after this many bytes that are not NUL.
  static constexpr size_t kReadStrMax = 1026;
  // Read moves at most this many bytes per block request.
  static constexpr size_t kReadChunk = 31000;

  explicit InStream(ExtId* entity);
  ~InStream() override;

  // Bytes before the current position.
  virtual int64_t Tell();
  // The base is never open.
  virtual bool IsOpen();
  // Loads the next block: sets start, end and the state. The base has no data.
  virtual void Fill();
  // Moves to an absolute position; 1 on success. The base moves forward only, by reading; a
  // position behind the current one fails. A position past the end reads as the end of input.
  virtual int Seek(int64_t position);

  // The next byte, or 0 at the end of input.
  int GetByte() {
    if (cur_ < end_) return *cur_++;  // hot
    return Refill();
  }
  bool AtEnd() const { return state_ == kExhausted; }
  // A byte waits in the buffered block: GetByte answers it without a refill. Never true at the
  // end of input.
  bool Buffered() const { return cur_ < end_; }
  // The bytes left in the buffered block, for a reader that scans them in place and then takes
  // what it used with Consume (at most `count`).
  const uint8_t* BufferedRun(size_t& count) const {
    count = static_cast<size_t>(end_ - cur_);
    return cur_;
  }
  void Consume(size_t count) { cur_ += count; }
  // Steps back over the last byte read, when it lies in the buffer and input has not ended.
  void PushBack() {
    if (state_ != kExhausted && cur_ > start_) --cur_;
  }
  // Steps back when the byte before the current position is c, so the next GetByte answers c
  // again: what a reader that pushes c back expects, without a side buffer. False otherwise.
  bool UnreadIf(int c) {
    if (cur_ <= start_ || cur_[-1] != c || state_ == kExhausted) return false;
    --cur_;
    return true;
  }
  // Up to n bytes in place, count set; none (count 0) at the end of input.
  const uint8_t* GetBlock(size_t n, size_t& count);
  // Copies up to n bytes; answers the number copied, less only at the end of input.
  size_t Read(void* buffer, size_t n);
  // Bytes up to a NUL (consumed, not kept), or the first kReadStrMax bytes when none comes.
  std::string ReadStr();
  // Big-endian.
  uint32_t ReadU16();
  uint32_t ReadU24();

  ExtId* Entity() const { return entity_.Get(); }
  State GetState() const { return state_; }

 protected:
  // The buffered block; derived streams set it in Fill and Seek.
  void SetBlock(const uint8_t* start, size_t length, State state) {
    start_ = cur_ = start;
    end_ = start + length;
    state_ = state;
  }
  void SetBlockAt(const uint8_t* start, size_t length, size_t offset, int64_t consumed,
                  State state);
  void SetState(State state) { state_ = state; }
  const uint8_t* Start() const { return start_; }
  const uint8_t* Cur() const { return cur_; }
  const uint8_t* End() const { return end_; }

 private:
  int Refill();
  // Loads the next block once the buffer is used up; false at the end of input.
  bool NextBlock();

  CountedRef<ExtId> entity_;
  const uint8_t* start_ = nullptr;
  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  int64_t consumed_ = 0;
  State state_ = kMoreBlocks;
};

}  // namespace vm
