// Page replacement, store release, flushing and the open page files.
#include "core/BlockCache.h"

#include "core/EngineFatal.h"
#include "core/FileStream.h"
#include "core/PagedText.h"

namespace vm {

void BlockCacheFatal(int number, const char* argument) {
  if (argument != nullptr) EngineFatalWithText(number, argument);
  EngineFatal(number, 0);
}

BlockCache::BlockCache() {
  for (auto& chunk : chunks_) chunk = std::make_unique<CachePage[]>(kFramesPerChunk);
  for (int i = 0; i < kFrameCount; ++i) LinkBack(Frame(i));
  for (FileSlot& slot : slots_) LinkSlotBack(&slot);
}

BlockCache::~BlockCache() = default;

CachePage* BlockCache::Frame(int index) {
  return &chunks_[index / kFramesPerChunk][index % kFramesPerChunk];
}

void BlockCache::Unlink(CachePage* page) {
  (page->previous ? page->previous->next : head_) = page->next;
  (page->next ? page->next->previous : tail_) = page->previous;
  page->previous = page->next = nullptr;
}

void BlockCache::LinkFront(CachePage* page) {
  page->previous = nullptr;
  page->next = head_;
  (head_ ? head_->previous : tail_) = page;
  head_ = page;
}

void BlockCache::LinkBack(CachePage* page) {
  page->next = nullptr;
  page->previous = tail_;
  (tail_ ? tail_->next : head_) = page;
  tail_ = page;
}

void BlockCache::Touch(CachePage* page) {
  if (page == head_) return;
  Unlink(page);
  LinkFront(page);
}

CachePage* BlockCache::TakeCandidate() {
  CachePage* candidate = head_;
  while (candidate != nullptr && candidate->owner != nullptr) candidate = candidate->next;
  if (candidate == nullptr) candidate = tail_;
  while (candidate != nullptr && candidate->locked) candidate = candidate->previous;
  if (candidate == nullptr) BlockCacheFatal(5);
  if (candidate->owner != nullptr) {
    // Throws without touching the frame when the page cannot be written.
    candidate->owner->PageOut(candidate);
    candidate->owner = nullptr;
  }
  return candidate;
}

CachePage* BlockCache::FetchPage(PagedText* store, int32_t position) {
  for (CachePage* page = head_; page != nullptr && page->owner != nullptr; page = page->next) {
    if (page->Holds(store, position)) {
      Touch(page);
      return page;
    }
  }
  CachePage* page = TakeCandidate();
  try {
    store->PageIn(page, position);
  } catch (...) {
    // A frame that could not be filled stays free and goes where free frames wait.
    page->length = 0;
    page->position = -1;
    Unlink(page);
    LinkBack(page);
    throw;
  }
  // The frame is the store's only once it holds the store's bytes.
  page->owner = store;
  Touch(page);
  return page;
}

CachePage* BlockCache::ReservePage(PagedText* store) {
  CachePage* page = TakeCandidate();
  page->owner = store;
  page->length = 0;
  page->locked = 1;
  Touch(page);
  return page;
}

void BlockCache::ReleaseStore(PagedText* store) {
  CachePage* released[kFrameCount];
  int count = 0;
  for (CachePage* page = head_; page != nullptr; page = page->next) {
    if (page->owner == store) released[count++] = page;
  }
  for (int i = 0; i < count; ++i) {
    released[i]->owner = nullptr;
    released[i]->locked = 0;
    Unlink(released[i]);
    LinkBack(released[i]);
  }
}

void BlockCache::Flush() {
  for (CachePage* page = head_; page != nullptr; page = page->next) {
    if (page->owner == nullptr || page->locked) continue;
    page->owner->PageOut(page);
    page->owner = nullptr;
  }
}

void BlockCache::UnlinkSlot(FileSlot* slot) {
  (slot->previous ? slot->previous->next : fileHead_) = slot->next;
  (slot->next ? slot->next->previous : fileTail_) = slot->previous;
  slot->previous = slot->next = nullptr;
}

void BlockCache::LinkSlotFront(FileSlot* slot) {
  slot->previous = nullptr;
  slot->next = fileHead_;
  (fileHead_ ? fileHead_->previous : fileTail_) = slot;
  fileHead_ = slot;
}

void BlockCache::LinkSlotBack(FileSlot* slot) {
  slot->next = nullptr;
  slot->previous = fileTail_;
  (fileTail_ ? fileTail_->next : fileHead_) = slot;
  fileTail_ = slot;
}

ByteStream* BlockCache::OpenFile(const std::string& name, bool forWriting) {
  FileSlot* reuse = nullptr;
  for (FileSlot* slot = fileHead_; slot != nullptr; slot = slot->next) {
    if (slot->stream && slot->name == name) {
      UnlinkSlot(slot);
      LinkSlotFront(slot);
      return slot->stream.get();
    }
    if (!slot->stream && reuse == nullptr) reuse = slot;
  }
  if (reuse == nullptr) reuse = fileTail_;
  reuse->stream.reset();
  reuse->name.clear();
  int flags = forWriting ? kFileCreate | kFileReadWrite : kFileRead;
  std::unique_ptr<FileStream> stream = FileOpen(name.c_str(), flags);
  if (!stream) BlockCacheFatal(3, name.c_str());
  reuse->name = name;
  reuse->stream = std::move(stream);
  UnlinkSlot(reuse);
  LinkSlotFront(reuse);
  return reuse->stream.get();
}

void BlockCache::CloseFile(const std::string& name) {
  for (FileSlot* slot = fileHead_; slot != nullptr; slot = slot->next) {
    if (slot->stream && slot->name == name) {
      slot->stream.reset();
      slot->name.clear();
      UnlinkSlot(slot);
      LinkSlotBack(slot);
      return;
    }
  }
}

}  // namespace vm
