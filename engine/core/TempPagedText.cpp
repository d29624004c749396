// Writing, paging out and paging in the pages of a parsed document's text.
#include "core/TempPagedText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/FileStream.h"
#include "core/TempFileTable.h"

namespace vm {

TempPagedText::~TempPagedText() { DeletePageFile(); }

void TempPagedText::DeletePageFile() {
  batchCount_ = 0;
  ahead_.Forget();
  if (pageFileName_.empty()) return;
  cache_->CloseFile(pageFileName_);
  FileDelete(pageFileName_.c_str());
  pageFileName_.clear();
}

void TempPagedText::SeekPage(int32_t position) {
  position_ = position;
  if (page_->Holds(this, position)) {
    cache_->Touch(page_);
  } else {
    page_ = cache_->FetchPage(this, position);
  }
}

void TempPagedText::BeginWrite() {
  pageMap_.Clear();
  // A store written again drops its old text: pages still in the cache and the old page file.
  DeletePageFile();
  cache_->ReleaseStore(this);
  page_ = cache_->ReservePage(this);
  position_ = 0;
  page_->position = 0;
  pageStart_ = write_ = page_->data;
  pageEnd_ = pageStart_ + kPageSize;
}

void TempPagedText::Overflow(uint8_t byte) {
  page_->length = kPageSize;
  page_->locked = 0;
  page_ = cache_->ReservePage(this);
  page_->position = position_;
  pageStart_ = write_ = page_->data;
  pageEnd_ = pageStart_ + kPageSize;
  *write_++ = byte;
}

void TempPagedText::EndWrite() {
  page_->length = static_cast<int32_t>(write_ - pageStart_);
  // The last page goes to the page file whole: its tail as zeros, not what the frame held before.
  std::fill(write_, pageEnd_, uint8_t{0});
  page_->locked = 0;
  // A written text's pages that went out are in the file: a full disk shows here, not later.
  FlushBatch();
}

void TempPagedText::PageOut(CachePage* page) {
  uint32_t pageNumber = static_cast<uint32_t>(page->position / kPageSize);
  if (pageMap_.Find(pageNumber) != PageMap::kNone) return;  // a page never changes once written
  if (pageFileName_.empty()) {
    pageFileName_ = MakeTempFileName(&pageFileId_);
    slotCount_ = 0;
  }
  if (!batch_) batch_ = MakePageBuffer(kBatchPages * kPageSize);
  // The file is opened (made the first time) as a batch starts, so a file that cannot be made
  // or was swapped behind the cache is fatal when the first page goes out, not pages later.
  if (batchCount_ == 0) cache_->OpenFile(pageFileName_, true, &pageFileId_);
  std::copy(page->data, page->data + kPageSize, batch_.get() + batchCount_ * kPageSize);
  ++batchCount_;
  pageMap_.Set(pageNumber, slotCount_++);
  if (batchCount_ == kBatchPages) FlushBatch();
}

void TempPagedText::FlushBatch() {
  if (batchCount_ == 0) return;
  ByteStream* file = cache_->OpenFile(pageFileName_, true, &pageFileId_);
  int32_t offset = static_cast<int32_t>((slotCount_ - batchCount_) * kPageSize);
  int32_t bytes = static_cast<int32_t>(batchCount_ * kPageSize);
  errno = 0;
  int32_t written = file->Seek(offset, 0) == offset ? file->Write(batch_.get(), bytes) : 0;
  if (written != bytes) {
    const int error = errno;
    // Only the pages that reached the file stay mapped: the others are not in it.
    uint32_t kept = static_cast<uint32_t>(written < 0 ? 0 : written) / kPageSize;
    UnmapSlots(slotCount_ - batchCount_ + kept);
    // The file opened; writing it failed. The message's one text says which and why.
    std::string reason = pageFileName_ + ": write failed: " +
                         (error != 0 ? std::strerror(error) : "the file took fewer bytes");
    BlockCacheFatal(3, reason.c_str());
  }
  batchCount_ = 0;
}

void TempPagedText::UnmapSlots(uint32_t firstSlot) {
  pageMap_.UnmapFrom(firstSlot);
  slotCount_ = firstSlot;
  batchCount_ = 0;
  ahead_.Forget();
}

void TempPagedText::PageIn(CachePage* page, int32_t position) {
  if (position < 0) BlockCacheFatal(6);
  uint32_t pageNumber = static_cast<uint32_t>(position / kPageSize);
  page->position = static_cast<int32_t>(pageNumber) * kPageSize;
  // Always a whole page, also the text's last: readers bound reads by the length they know.
  page->length = kPageSize;
  uint32_t slot = pageMap_.Find(pageNumber);
  if (slot == PageMap::kNone) BlockCacheFatal(6);
  uint32_t firstWaiting = slotCount_ - batchCount_;
  if (slot >= firstWaiting) {
    const uint8_t* waiting = batch_.get() + (slot - firstWaiting) * kPageSize;
    std::copy(waiting, waiting + kPageSize, page->data);
    return;
  }
  ahead_.Note(slot);
  if (const uint8_t* ahead = ahead_.Find(slot)) {
    std::copy(ahead, ahead + kPageSize, page->data);
    return;
  }
  ByteStream* file = cache_->OpenFile(pageFileName_, true, &pageFileId_);
  if (file->ReadAt(int64_t{slot} * kPageSize, page->data, kPageSize) != kPageSize)
    BlockCacheFatal(6);
}

const uint8_t* TempPagedText::ReadAheadPage(int32_t position) {
  if (position < 0) return nullptr;
  uint32_t slot = pageMap_.Find(static_cast<uint32_t>(position / kPageSize));
  // Only pages in the file: kNone and the pages still in the batch are past this bound.
  uint32_t inFile = slotCount_ - batchCount_;
  if (slot >= inFile) return nullptr;
  const uint8_t* page = ahead_.Find(slot);
  if (page == nullptr) {
    if (!ahead_.Continues(slot)) return nullptr;
    ByteStream* file = cache_->OpenFile(pageFileName_, true, &pageFileId_);
    page = ahead_.Fill(slot, inFile, [file](int64_t offset, uint8_t* buffer, int32_t bytes) {
      return file->ReadAt(offset, buffer, bytes);
    });
    if (page == nullptr) return nullptr;
  }
  ahead_.Note(slot);
  return page;
}

const uint8_t* TempPagedText::TextAt(int32_t position, const uint8_t** end) {
  if (!page_->Holds(this, position)) {
    if (const uint8_t* page = ReadAheadPage(position)) {
      position_ = position;
      // A page in the file is always whole, also the text's last, as a page read in is.
      *end = page + kPageSize;
      return page + position % kPageSize;
    }
  }
  SeekPage(position);
  *end = page_->data + page_->length;
  return page_->data + (position - page_->position);
}

}  // namespace vm
