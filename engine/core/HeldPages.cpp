// Making, filling and freeing the blocks of held pages.
#include "core/HeldPages.h"

#include <algorithm>
#include <new>

#include "core/PageBuffer.h"
#include "sys/HeapChecked.h"
#include "sys/HugeMapping.h"

namespace vm {
namespace {

// A build whose heap checks every block takes large blocks from the heap too.
bool Mapped(size_t bytes) { return !sys::kHeapCheckedBuild && bytes >= sys::kHugeUnit; }

}  // namespace

size_t HeldPages::NextBlockBytes() const {
  const bool full = count_ < kLargeBlockPages ? count_ % kSmallBlockPages == 0
                                              : (count_ - kLargeBlockPages) % kLargeBlockPages == 0;
  return full ? BlockBytes(blocks_.size()) : 0;
}

void HeldPages::Append(const uint8_t* page) {
  if (const size_t bytes = NextBlockBytes()) {
    blocks_.reserve(blocks_.size() + 1);  // so the block below is never lost to a failed push
    uint8_t* block;
    if (Mapped(bytes)) {
      block = static_cast<uint8_t*>(sys::MapHuge(bytes));
      if (!block) throw std::bad_alloc();
    } else {
      block = MakePageBuffer(bytes).release();
    }
    blocks_.push_back(block);
  }
  std::copy(page, page + kPageSize, Slot(count_));
  ++count_;
}

size_t HeldPages::Bytes() const {
  size_t bytes = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) bytes += BlockBytes(b);
  return bytes;
}

void HeldPages::Clear() {
  for (size_t b = 0; b < blocks_.size(); ++b) {
    const size_t bytes = BlockBytes(b);
    if (Mapped(bytes)) sys::UnmapHuge(blocks_[b], bytes);
    else PageBufferFree()(blocks_[b]);
  }
  blocks_.clear();
  count_ = 0;
}

}  // namespace vm
