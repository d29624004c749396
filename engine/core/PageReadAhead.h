// Consecutive pages of a page file read with one call while a store is walked in order.
#pragma once

#include <cstdint>
#include <memory>

#include "core/BlockCache.h"
#include "core/PageBuffer.h"

namespace vm {

// A window of up to kPages whole pages that follow each other in a file, numbered by the page's
// index in the file. A store asks it first; on a miss that continues an in-order walk it reads
// the next kPages with one call, so a scan costs one read per window instead of a seek and a
// read per page. A random miss reads nothing here: the store reads the one page it needs, as
// before. The bytes stay until the next Fill or Forget.
class PageReadAhead {
 public:
  // 256 KB a call: reading a 24 MB file from the page cache took 11 ms in 8 KB calls, 6.3 ms in
  // 64 KB ones and 5.5 ms in 256 KB ones (medians of 31, a virtual machine).
  static constexpr uint32_t kPages = 64;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // The page's bytes when the window holds it, else null.
  const uint8_t* Find(uint32_t index) const {
    return index - first_ < count_ ? buffer_.get() + size_t{index - first_} * kPageSize : nullptr;
  }
  // True when `index` is the page after the one noted last: the walk goes on in order.
  bool Continues(uint32_t index) const { return last_ != kNone && index == last_ + 1; }
  // The page the store handed out last.
  void Note(uint32_t index) { last_ = index; }

  // Reads pages from `index` on, at most up to `limit` (exclusive), through `read(offset,
  // buffer, bytes)`, which answers the bytes read. Answers the window's page for `index`, or
  // null when not even that page came whole: the store's own read then reports the fault.
  template <class Read>
  const uint8_t* Fill(uint32_t index, uint32_t limit, Read read) {
    count_ = 0;
    if (index >= limit) return nullptr;
    if (!buffer_) buffer_ = MakePageBuffer(size_t{kPages} * kPageSize);
    uint32_t pages = limit - index < kPages ? limit - index : kPages;
    int32_t got = read(int64_t{index} * kPageSize, buffer_.get(),
                       static_cast<int32_t>(pages * kPageSize));
    first_ = index;
    count_ = got > 0 ? static_cast<uint32_t>(got) / kPageSize : 0;
    if (count_ > pages) count_ = pages;
    return Find(index);
  }

  // Drops the window and the walk: the file's pages are no longer what they were.
  void Forget() {
    count_ = 0;
    last_ = kNone;
  }

 private:
  PageBuffer buffer_;  // made at the first fill
  uint32_t first_ = 0;
  uint32_t count_ = 0;
  uint32_t last_ = kNone;
};

}  // namespace vm
