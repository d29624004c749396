// The text store of a parsed document: pages leave memory for a temporary page file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FileStream.h"
#include "core/PageBuffer.h"
#include "core/PageReadAhead.h"
#include "core/PagedText.h"

namespace vm {

// Page number to slot number in a store's page file. Grows with the text: no page limit.
class PageMap {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  uint32_t Find(uint32_t page) const { return page < slots_.size() ? slots_[page] : kNone; }
  void Set(uint32_t page, uint32_t slot) {
    if (page >= slots_.size()) slots_.resize(page + 1, kNone);
    slots_[page] = slot;
  }
  void Clear() { slots_.clear(); }
  // Forgets every page whose slot is firstSlot or later.
  void UnmapFrom(uint32_t firstSlot) {
    for (uint32_t& slot : slots_)
      if (slot != kNone && slot >= firstSlot) slot = kNone;
  }

 private:
  std::vector<uint32_t> slots_;
};

// A store whose pages go to a page file the first time the cache takes them away, in the order
// they go out; a page is written once, always as 4096 bytes, and read back as a whole page.
// Pages going out wait in a batch and reach the file kBatchPages at a time (one write instead
// of one a page); a page still in the batch is read back from it. Reading, TextAt hands out
// pages of the file read ahead while the walk goes on in order (see PageReadAhead), without
// taking a frame; everything else goes through the cache, one positioned read a page.
class TempPagedText : public PagedText {
 public:
  using PagedText::PagedText;
  // Closes and deletes the page file.
  ~TempPagedText() override;

  void SeekPage(int32_t position) override;
  void BeginWrite() override;
  void Overflow(uint8_t byte) override;
  void EndWrite() override;
  void PageOut(CachePage* page) override;
  void PageIn(CachePage* page, int32_t position) override;
  const uint8_t* TextAt(int32_t position, const uint8_t** end) override;

  // Empty until the first page goes out.
  const std::string& PageFileName() const { return pageFileName_; }
  uint32_t SlotCount() const { return slotCount_; }
  // Writes the pages waiting in the batch.
  void FlushBatch();

  static constexpr uint32_t kBatchPages = 16;

 private:
  void DeletePageFile();
  void UnmapSlots(uint32_t firstSlot);
  // The page that holds `position` from the read-ahead window, read ahead when the walk goes on
  // in order; null when the cache must answer.
  const uint8_t* ReadAheadPage(int32_t position);

  PageMap pageMap_;
  uint32_t slotCount_ = 0;
  std::string pageFileName_;
  FileIdentity pageFileId_;  // the file MakeTempFileName created under that name
  // Pages slotted but not yet written: slots [slotCount_ - batchCount_, slotCount_).
  PageBuffer batch_;
  uint32_t batchCount_ = 0;
  PageReadAhead ahead_;  // indexed by slot
};

}  // namespace vm
