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

}  // namespace vm::test
