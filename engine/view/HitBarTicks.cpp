// The rows of the hit-mark bar.
#include "view/HitBarTicks.h"

#include "view/HitMarkBar.h"

namespace vm {

// Counts marks per bar row in one walk of the list, then keeps the counts current as a watcher of
// that list, registered for this object's lifetime.
HitBarTicks::HitBarTicks(RangeList& marks) : marks_(marks) { marks_.AddWatcher(this); }

HitBarTicks::~HitBarTicks() { marks_.RemoveWatcher(this); }

const std::vector<int32_t>& HitBarTicks::Rows(int32_t start, int32_t end, int height) {
  const size_t rows = height > 0 ? static_cast<size_t>(height) : 0;
  if (counted_ && start == start_ && end == end_ && rows == rows_.size()) return rows_;
  start_ = start;
  end_ = end;
  rows_.assign(rows, 0);
  counted_ = true;
  for (RangeItem* mark = marks_.FirstItem(); mark; mark = mark->NextItem()) Count(*mark, 1);
  return rows_;
}

void HitBarTicks::Count(const RangeItem& mark, int32_t step) {
  // Nothing to adjust yet: the next Rows walks the whole list.
  if (!counted_) return;
  const int y = HitBarY(mark.Start(), start_, end_, static_cast<int>(rows_.size()));
  // A mark at end_ gets y equal to the height, one past the last row, and is dropped.
  if (y >= 0 && static_cast<size_t>(y) < rows_.size()) rows_[static_cast<size_t>(y)] += step;
}

}  // namespace vm
