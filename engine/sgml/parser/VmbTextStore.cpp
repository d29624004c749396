// Reading a compiled document's text pages.
#include "sgml/parser/VmbTextStore.h"

#include <algorithm>
#include <cstring>

namespace vm {

VmbTextStore::VmbTextStore(std::unique_ptr<VmbSource> source) : source_(std::move(source)) {}

// The frames go back to the cache before the source does.
VmbTextStore::~VmbTextStore() { cache_->ReleaseStore(this); }

void VmbTextStore::SetSectionOffset(int64_t offset, int64_t requiredLength) {
  requiredLength_ = requiredLength;
  skew_ = static_cast<int32_t>(offset % kPageSize);
  base_ = offset - skew_;
  ahead_.Forget();
}

void VmbTextStore::SeekPage(int32_t position) {
  position_ = position;
  if (page_->Holds(this, position)) cache_->Touch(page_);
  else page_ = cache_->FetchPage(this, position);
}

void VmbTextStore::PageIn(CachePage* page, int32_t position) {
  int64_t inSection = static_cast<int64_t>(position) + skew_;
  int64_t fileOffset = inSection - inSection % kPageSize + base_;
  page->position = static_cast<int32_t>(fileOffset - base_ - skew_);
  page->length = kPageSize;
  uint32_t index = static_cast<uint32_t>((fileOffset - base_) / kPageSize);
  ahead_.Note(index);
  if (const uint8_t* ahead = ahead_.Find(index)) {
    std::memcpy(page->data, ahead, kPageSize);
    return;
  }
  int32_t count = source_->ReadAt(fileOffset, page->data, kPageSize);
  if (count < 0 || count > kPageSize) count = 0;
  // A source that no longer gives the text it had (a host's procedure, a file cut short after
  // the load) fails the read: zeros would pass for the document's text.
  const int64_t textEnd = base_ + skew_ + requiredLength_;
  if (fileOffset + count < std::min<int64_t>(fileOffset + kPageSize, textEnd)) {
    page->length = 0;
    BlockCacheFatal(6);
  }
  // Past the text's end the frame's old bytes are another store's: they read as zeros.
  std::memset(page->data + count, 0, static_cast<size_t>(kPageSize - count));
}

const uint8_t* VmbTextStore::ReadAheadPage(int32_t position) {
  int64_t inSection = static_cast<int64_t>(position) + skew_;
  if (inSection < 0) return nullptr;
  auto index = static_cast<uint32_t>(inSection / kPageSize);
  const uint8_t* page = ahead_.Find(index);
  if (page == nullptr) {
    if (!ahead_.Continues(index)) return nullptr;
    // No bound but the source's end: only whole pages enter the window, so the last, short page
    // comes through the cache and is zero-filled there.
    page = ahead_.Fill(index, PageReadAhead::kNone, [this](int64_t offset, uint8_t* buffer, int32_t bytes) {
      return source_->ReadAt(base_ + offset, buffer, bytes);
    });
    if (page == nullptr) return nullptr;
  }
  ahead_.Note(index);
  return page;
}

const uint8_t* VmbTextStore::TextAt(int32_t position, const uint8_t** end) {
  if (!page_->Holds(this, position)) {
    if (const uint8_t* page = ReadAheadPage(position)) {
      position_ = position;
      *end = page + kPageSize;
      return page + (static_cast<int64_t>(position) + skew_) % kPageSize;
    }
  }
  SeekPage(position);
  *end = page_->data + page_->length;
  return page_->data + (position - page_->position);
}

}  // namespace vm
