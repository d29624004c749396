// Text stores addressed by 32-bit positions, cut into 4096-byte pages behind the block cache.
#pragma once

#include <cstdint>
#include <memory>

#include "core/BlockCache.h"
#include "core/RefCounted.h"

namespace vm {

// Abstract base of the text stores. A store is written once (BeginWrite, PutChar..., EndWrite)
// and then read (SeekPage, TextAt, CopyText, DupText). While writing, exactly the current page
// of the store is locked in the cache. The virtual operations keep this order: destructor,
// SeekPage, BeginWrite, Overflow, EndWrite, PageOut, PageIn, TextAt. Counted: its documents
// share a store.
class PagedText : public RefCounted<PagedText> {
 public:
  // A store on the current context's block cache.
  PagedText();
  explicit PagedText(BlockCache& cache);
  // Releases the store's pages.
  virtual ~PagedText();

  // Makes the page that holds `position` current.
  virtual void SeekPage(int32_t position) = 0;
  virtual void BeginWrite();
  // PutChar found the page full; `byte` goes on a new page.
  virtual void Overflow(uint8_t byte);
  virtual void EndWrite();
  // The cache takes the page away: keep its bytes if they are needed again. Must not keep a
  // reference to the frame.
  virtual void PageOut(CachePage* page);
  // Fill `page` with the page that holds `position`: data, position and length.
  virtual void PageIn(CachePage* page, int32_t position);
  // The address of the byte at `position`; *end is the end of the valid bytes of its page.
  virtual const uint8_t* TextAt(int32_t position, const uint8_t** end) = 0;

  void PutChar(uint8_t byte) {
    if (write_ < pageEnd_) {
      *write_++ = byte;
    } else {
      position_ += static_cast<int32_t>(pageEnd_ - pageStart_);
      Overflow(byte);
    }
  }
  // PutChar of each byte in turn, copied a page's room at a time.
  void PutRun(const uint8_t* bytes, size_t count);

  // Copies the text [from, to) into `buffer`, then a NUL, and answers the NUL's address. With
  // `display`, every byte goes through the character table's display map (byte 1, a preserved
  // blank, becomes a blank).
  char* CopyText(char* buffer, int32_t from, int32_t to, bool display);
  // The text [from, to) in a new buffer of to - from + 1 bytes, NUL-terminated.
  std::unique_ptr<char[]> DupText(int32_t from, int32_t to, bool display);

  // While writing: the number of bytes written so far.
  int32_t WrittenLength() const {
    return position_ + static_cast<int32_t>(write_ - pageStart_);
  }

  BlockCache& Cache() const { return *cache_; }
  CachePage* CurrentPage() const { return page_; }
  int32_t Position() const { return position_; }

 protected:
  BlockCache* cache_;
  uint8_t* pageStart_ = nullptr;
  uint8_t* write_ = nullptr;
  uint8_t* pageEnd_ = nullptr;
  CachePage* page_;
  // While writing, the position of the current page's first byte; while reading, the position
  // last sought.
  int32_t position_ = 0;
};

}  // namespace vm
