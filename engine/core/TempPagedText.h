// The text store of a parsed document: pages leave memory for a temporary page file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/FileStream.h"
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

 private:
  std::vector<uint32_t> slots_;
};

// A store whose pages go to a page file the first time the cache takes them away, in the order
// they go out; a page is written once, always as 4096 bytes, and read back as a whole page.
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

 private:
  void DeletePageFile();

  PageMap pageMap_;
  uint32_t slotCount_ = 0;
  std::string pageFileName_;
  FileIdentity pageFileId_;  // the file MakeTempFileName created under that name
};

}  // namespace vm
