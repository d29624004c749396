// The text store of a compiled document: pages of section I read from the source when needed.
#pragma once

#include <cstdint>
#include <memory>

#include "core/PageReadAhead.h"
#include "core/PagedText.h"
#include "sgml/parser/VmbSource.h"

namespace vm {

// Every page is 4096 bytes at a 4096-byte boundary of the file, so its text position is negative
// for the first page when section I does not start on a boundary. Nothing is ever written: the
// write bracket takes no frame, and a page the cache takes away is simply read again. While the
// text is walked in order, TextAt hands out pages read ahead with one call (see PageReadAhead)
// without taking a frame; everything else goes through the cache, one read a page.
class VmbTextStore : public PagedText {
 public:
  // Owns the source from now on.
  explicit VmbTextStore(std::unique_ptr<VmbSource> source);
  ~VmbTextStore() override;

  // The file offset of section I, where text position 0 lies, and the length of text the file
  // must hold: a page read that gives less of it is a fault, not zeros.
  void SetSectionOffset(int64_t offset, int64_t requiredLength);

  void SeekPage(int32_t position) override;
  void BeginWrite() override {}
  void EndWrite() override {}
  void PageOut(CachePage*) override {}
  void PageIn(CachePage* page, int32_t position) override;
  const uint8_t* TextAt(int32_t position, const uint8_t** end) override;

  VmbSource& Source() const { return *source_; }

 private:
  // The page that holds `position` from the read-ahead window, read ahead when the walk goes on
  // in order; null when the cache must answer.
  const uint8_t* ReadAheadPage(int32_t position);

  std::unique_ptr<VmbSource> source_;
  int64_t base_ = 0;
  int32_t skew_ = 0;
  int64_t requiredLength_ = 0;
  PageReadAhead ahead_;  // indexed by the page's number from base_
};

}  // namespace vm
