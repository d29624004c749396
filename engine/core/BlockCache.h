// The block cache: 32 page frames shared by every text store of an engine context, and the
// page files it keeps open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteStream.h"
#include "core/FileStream.h"
#include "core/PageBuffer.h"

namespace vm {

class PagedText;

constexpr int32_t kPageSize = 4096;

// One page frame. A frame is free (no owner), or owned and unlocked, or owned and locked; a
// locked frame is never taken from its owner.
struct CachePage {
  PagedText* owner = nullptr;
  int32_t position = -1;  // text position of the page's first byte; -1 in a frame never used
  // kPageSize bytes, kept apart from the frame records so a frame never used costs no memory.
  uint8_t* data = nullptr;
  int32_t length = 0;     // valid bytes in data
  uint8_t locked = 0;
  CachePage* previous = nullptr;  // the page list, most recently used first
  CachePage* next = nullptr;

  // True when the page is `store`'s and holds `pos`.
  bool Holds(const PagedText* store, int32_t pos) const {
    return owner == store && position <= pos && pos < position + length;
  }
};

class BlockCache {
 public:
  static constexpr int kChunkCount = 4;
  static constexpr int kFramesPerChunk = 8;
  static constexpr int kFrameCount = kChunkCount * kFramesPerChunk;
  static constexpr int kFileSlotCount = 8;

  // Frames linked in index order, all free; file slots linked in order, all empty.
  BlockCache();
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  // Frees the frames and closes every open page file. Stores must be gone by then.
  ~BlockCache();

  // Frame `index` (0 to 31) in construction order.
  CachePage* Frame(int index);
  CachePage* Head() const { return pages_.head; }

  // Moves the page to the front of the page list.
  void Touch(CachePage* page);
  // The store's page that holds `position`, read in when needed.
  CachePage* FetchPage(PagedText* store, int32_t position);
  // An empty locked page for `store` to write into, at the front.
  CachePage* ReservePage(PagedText* store);
  // Every page of the store becomes free and unlocked and moves to the end of the list, in list
  // order; data, position and length stay.
  void ReleaseStore(PagedText* store);
  // Hands every unlocked owned page to its owner's PageOut and frees it; pages keep their places.
  void Flush();

  // The open stream of a page file: read and write, opened or created, when `forWriting`; else
  // read only. Keeps up to 8 files open, dropping the least recently used. With `expected`, the
  // file must be the one of that identity (made by MakeTempFileName): it is never created, a
  // link in its place is not followed, and any other file there is fatal 3, as a file that
  // cannot be opened is.
  ByteStream* OpenFile(const std::string& name, bool forWriting,
                       const FileIdentity* expected = nullptr);
  // Closes the page file of that name when it is open.
  void CloseFile(const std::string& name);

 private:
  struct FileSlot {
    std::string name;
    std::unique_ptr<ByteStream> stream;
    FileSlot* previous = nullptr;
    FileSlot* next = nullptr;
  };

  // A recency list over records with previous/next fields; it owns nothing.
  template <class T>
  struct Chain {
    T* head = nullptr;
    T* tail = nullptr;
    void Unlink(T* item) {
      (item->previous ? item->previous->next : head) = item->next;
      (item->next ? item->next->previous : tail) = item->previous;
      item->previous = item->next = nullptr;
    }
    void LinkFront(T* item) {
      item->previous = nullptr;
      item->next = head;
      (head ? head->previous : tail) = item;
      head = item;
    }
    void LinkBack(T* item) {
      item->next = nullptr;
      item->previous = tail;
      (tail ? tail->next : head) = item;
      tail = item;
    }
    void MoveToFront(T* item) { Unlink(item), LinkFront(item); }
    void MoveToBack(T* item) { Unlink(item), LinkBack(item); }
  };

  // The frame to give away: the first free one, else the least recently used unlocked one,
  // after its owner paged it out. Fatal 5 when every frame is locked.
  CachePage* TakeCandidate();

  std::unique_ptr<CachePage[]> chunks_[kChunkCount];
  // The frames' bytes, a chunk's frames in one block; not zeroed, so the pages behind a block are
  // only touched when a frame is first written.
  PageBuffer chunkBytes_[kChunkCount];
  Chain<CachePage> pages_;
  FileSlot slots_[kFileSlotCount];
  Chain<FileSlot> files_;
};

// Reports the fatal engine message `number` (3, 5 or 6) with its text argument (none for 5 and
// 6) and throws to the entry guard. The cache stays consistent, so teardown afterwards is clean.
[[noreturn]] void BlockCacheFatal(int number, const char* argument = nullptr);

}  // namespace vm
