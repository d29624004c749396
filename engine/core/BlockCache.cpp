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
  for (int c = 0; c < kChunkCount; ++c) {
    chunks_[c] = std::make_unique<CachePage[]>(kFramesPerChunk);
    chunkBytes_[c] = MakePageBuffer(size_t{kFramesPerChunk} * kPageSize);
    for (int f = 0; f < kFramesPerChunk; ++f) chunks_[c][f].data = chunkBytes_[c].get() + f * kPageSize;
  }
  for (int i = 0; i < kFrameCount; ++i) pages_.LinkBack(Frame(i));
  for (FileSlot& slot : slots_) files_.LinkBack(&slot);
}

BlockCache::~BlockCache() = default;

CachePage* BlockCache::Frame(int index) {
  return &chunks_[index / kFramesPerChunk][index % kFramesPerChunk];
}

void BlockCache::Touch(CachePage* page) {
  if (page == pages_.head) return;
  pages_.MoveToFront(page);
}

CachePage* BlockCache::TakeCandidate() {
  CachePage* candidate = pages_.head;
  while (candidate != nullptr && candidate->owner != nullptr) candidate = candidate->next;
  if (candidate == nullptr) candidate = pages_.tail;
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
  for (CachePage* page = pages_.head; page != nullptr && page->owner != nullptr; page = page->next) {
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
    pages_.MoveToBack(page);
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
  for (CachePage* page = pages_.head; page != nullptr; page = page->next) {
    if (page->owner == store) released[count++] = page;
  }
  for (int i = 0; i < count; ++i) {
    released[i]->owner = nullptr;
    released[i]->locked = 0;
    pages_.MoveToBack(released[i]);
  }
}

void BlockCache::Flush() {
  for (CachePage* page = pages_.head; page != nullptr; page = page->next) {
    if (page->owner == nullptr || page->locked) continue;
    page->owner->PageOut(page);
    page->owner = nullptr;
  }
}

ByteStream* BlockCache::OpenFile(const std::string& name, bool forWriting,
                                 const FileIdentity* expected) {
  FileSlot* reuse = nullptr;
  for (FileSlot* slot = files_.head; slot != nullptr; slot = slot->next) {
    if (slot->stream && slot->name == name) {
      files_.MoveToFront(slot);
      return slot->stream.get();
    }
    if (!slot->stream && reuse == nullptr) reuse = slot;
  }
  if (reuse == nullptr) reuse = files_.tail;
  reuse->stream.reset();
  reuse->name.clear();
  int flags = forWriting ? kFileReadWrite : kFileRead;
  // A page file lies in a temporary folder that others may write: between its creation and
  // this open its name may have been deleted or swapped for a link or another file, which must
  // neither be made anew nor receive the document's text.
  if (expected) flags |= kFileNoFollow;
  else if (forWriting) flags |= kFileCreate;
  std::unique_ptr<FileStream> stream = FileOpen(name.c_str(), flags);
  if (!stream || (expected && stream->Identity() != *expected)) BlockCacheFatal(3, name.c_str());
  reuse->name = name;
  reuse->stream = std::move(stream);
  files_.MoveToFront(reuse);
  return reuse->stream.get();
}

void BlockCache::CloseFile(const std::string& name) {
  for (FileSlot* slot = files_.head; slot != nullptr; slot = slot->next) {
    if (slot->stream && slot->name == name) {
      slot->stream.reset();
      slot->name.clear();
      files_.MoveToBack(slot);
      return;
    }
  }
}

}  // namespace vm
