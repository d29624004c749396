// Pages of a text store kept in memory by slot, in blocks that grow with the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/BlockCache.h"

namespace vm {

// Slots 0, 1, 2, ... each hold one page of kPageSize bytes. The first 2 MB of pages live in
// heap blocks of 64 KB, so a small text costs little; from there on each block is a 2 MB unit
// the kernel may back with one huge page: filling megabytes of fresh small pages cost more in
// page faults than writing the same text to a page file did.
class HeldPages {
 public:
  static constexpr uint32_t kSmallBlockPages = 16;
  static constexpr uint32_t kSmallBlocks = 32;
  static constexpr uint32_t kLargeBlockPages = kSmallBlockPages * kSmallBlocks;

  HeldPages() = default;
  HeldPages(const HeldPages&) = delete;
  HeldPages& operator=(const HeldPages&) = delete;
  ~HeldPages() { Clear(); }

  uint32_t Count() const { return count_; }
  // The bytes of the block the next Append makes, or 0 when the last block has room.
  size_t NextBlockBytes() const;
  // Copies a page into slot Count(), first making a block of NextBlockBytes() when needed.
  void Append(const uint8_t* page);
  const uint8_t* Page(uint32_t slot) const { return Slot(slot); }
  // The bytes of every block made.
  size_t Bytes() const;
  // Frees every block.
  void Clear();

 private:
  uint8_t* Slot(uint32_t slot) const {
    if (slot < kLargeBlockPages)
      return blocks_[slot / kSmallBlockPages] + size_t{slot % kSmallBlockPages} * kPageSize;
    slot -= kLargeBlockPages;
    return blocks_[kSmallBlocks + slot / kLargeBlockPages] +
           size_t{slot % kLargeBlockPages} * kPageSize;
  }
  static size_t BlockBytes(size_t block) {
    return size_t{block < kSmallBlocks ? kSmallBlockPages : kLargeBlockPages} * kPageSize;
  }

  std::vector<uint8_t*> blocks_;
  uint32_t count_ = 0;
};

}  // namespace vm
