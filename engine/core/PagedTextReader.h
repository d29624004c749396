// Byte-at-a-time reading of a text store that asks the store for a new chunk only when the
// position leaves the current page: the layout's text runs read their bytes in order this way.
#pragma once

#include <cstdint>

#include "core/PagedText.h"

namespace vm {

class PagedTextReader {
 public:
  explicit PagedTextReader(PagedText& text) : text_(text) {}
  uint8_t At(int32_t position) {
    if (!chunk_ || position < chunkStart_ || position >= chunkStart_ + (chunkEnd_ - chunk_)) {
      chunk_ = text_.TextAt(position, &chunkEnd_);
      chunkStart_ = position;
    }
    return chunk_[position - chunkStart_];
  }

 private:
  PagedText& text_;
  const uint8_t* chunk_ = nullptr;
  const uint8_t* chunkEnd_ = nullptr;
  int32_t chunkStart_ = 0;
};

}  // namespace vm
