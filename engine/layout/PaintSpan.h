// What the line painter hands an item that paints its part of the marked ranges: the item's left
// edge, the top and height of the line's text (the space before left out), the baseline, and the
// range to continue with. An item leaves `range` at the first range that reaches beyond it.
#pragma once

#include <cstdint>

#include "search/RangeList.h"

namespace vm {

class PaintSpan {
 public:
  int left = 0;
  int top = 0;
  int height = 0;
  int baseline = 0;
  RangeItem* range = nullptr;
  // The list `range` belongs to, in order and without overlaps, when the painter has one: an item
  // that paints only part of itself looks up where its part's ranges begin instead of walking.
  const RangeList* list = nullptr;
};

// Where ranges for text from `position` on go on from: `from`, or further on the last range of
// the span's list that ends by `position` (those before it cannot reach that text).
inline RangeItem* SeekRange(const PaintSpan& span, RangeItem* from, int32_t position) {
  if (!span.list || !from) return from;
  RangeItem* found = RangeListFindBefore(*span.list, position);
  return found && found->End() > from->End() ? found : from;
}

}  // namespace vm
