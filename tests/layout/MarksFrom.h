// Painting an item's marks the way a line paints them, from a chosen first mark.
#pragma once

#include <cstdint>

#include "layout/DisplayItem.h"
#include "layout/PaintSpan.h"
#include "search/RangeList.h"

namespace vm::test {

// Paints `item`'s marks at baseline `y` from `first`, the view's merged marks `list` passed on
// (none: the item walks them itself), and answers the first mark the item handed back that ends
// after `end`.
inline RangeItem* PaintMarksFrom(DisplayItem& item, RangeItem* first, int y, const RangeList* list, int32_t end) {
  PaintSpan span;
  span.baseline = y;
  span.range = first;
  span.list = list;
  item.PaintSelection(&span);
  RangeItem* next = span.range;
  while (next && next->End() <= end) next = next->NextItem();
  return next;
}

// Marks over text of `length` characters: short ones five characters apart, a long one across
// cells every twentieth.
inline void SpreadMarks(RangeList& marks, int32_t length) {
  for (int32_t at = 0, n = 0; at < length; ++n) {
    const int32_t size = n % 20 == 7 ? 30 : 2;
    RangeListAdd(marks, at, at + size);
    at += size + 3;
  }
}

}  // namespace vm::test
