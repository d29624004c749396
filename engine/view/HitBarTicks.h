// The rows of a view's hit-mark bar that hold a tick, counted once for a bar's text and height
// and then kept as marks come and go, so a paint draws at most a line a row however many marks
// there are.
#pragma once

#include <cstdint>
#include <vector>

#include "search/RangeList.h"
#include "search/RangeListWatcher.h"

namespace vm {

class HitBarTicks : public RangeListWatcher {
 public:
  explicit HitBarTicks(RangeList& marks);
  HitBarTicks(const HitBarTicks&) = delete;
  HitBarTicks& operator=(const HitBarTicks&) = delete;
  ~HitBarTicks() override;

  // For a bar `height` rows high standing for [start, end) (end > start): the number of marks
  // whose tick falls on each row. A tick off the bar is on no row.
  const std::vector<int32_t>& Rows(int32_t start, int32_t end, int height);

  void Linked(RangeItem& mark) override { Count(mark, 1); }
  void Unlinked(RangeItem& mark) override { Count(mark, -1); }
  // Counted again at the next look.
  void Cleared() override { counted_ = false; }

 private:
  void Count(const RangeItem& mark, int32_t step);

  RangeList& marks_;
  bool counted_ = false;
  int32_t start_ = 0;
  int32_t end_ = 0;
  std::vector<int32_t> rows_;
};

}  // namespace vm
