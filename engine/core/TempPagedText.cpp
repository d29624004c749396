// Writing, paging out and paging in the pages of a parsed document's text.
#include "core/TempPagedText.h"

#include "core/FileStream.h"
#include "core/TempFileTable.h"

namespace vm {

TempPagedText::~TempPagedText() { DeletePageFile(); }

void TempPagedText::DeletePageFile() {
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
  page_->locked = 0;
}

void TempPagedText::PageOut(CachePage* page) {
  uint32_t pageNumber = static_cast<uint32_t>(page->position / kPageSize);
  if (pageMap_.Find(pageNumber) != PageMap::kNone) return;  // a page never changes once written
  if (pageFileName_.empty()) {
    pageFileName_ = MakeTempFileName(&pageFileId_);
    slotCount_ = 0;
  }
  ByteStream* file = cache_->OpenFile(pageFileName_, true, &pageFileId_);
  int32_t offset = static_cast<int32_t>(slotCount_ * kPageSize);
  if (file->Seek(offset, 0) != offset || file->Write(page->data, kPageSize) != kPageSize)
    BlockCacheFatal(3, pageFileName_.c_str());
  // Mapped only once the bytes are in the file.
  pageMap_.Set(pageNumber, slotCount_++);
}

void TempPagedText::PageIn(CachePage* page, int32_t position) {
  if (position < 0) BlockCacheFatal(6);
  uint32_t pageNumber = static_cast<uint32_t>(position / kPageSize);
  page->position = static_cast<int32_t>(pageNumber) * kPageSize;
  // Always a whole page, also the text's last: readers bound reads by the length they know.
  page->length = kPageSize;
  uint32_t slot = pageMap_.Find(pageNumber);
  if (slot == PageMap::kNone) BlockCacheFatal(6);
  ByteStream* file = cache_->OpenFile(pageFileName_, true, &pageFileId_);
  int32_t offset = static_cast<int32_t>(slot * kPageSize);
  if (file->Seek(offset, 0) != offset || file->Read(page->data, kPageSize) != kPageSize)
    BlockCacheFatal(6);
}

const uint8_t* TempPagedText::TextAt(int32_t position, const uint8_t** end) {
  SeekPage(position);
  *end = page_->data + page_->length;
  return page_->data + (position - page_->position);
}

}  // namespace vm
