// What the line painter hands an item that paints its part of the marked ranges: the item's left
// edge, the top and height of the line's text (the space before left out), the baseline, and the
// range to continue with. An item leaves `range` at the first range that reaches beyond it.
#pragma once

namespace vm {

class RangeItem;

class PaintSpan {
 public:
  int left = 0;
  int top = 0;
  int height = 0;
  int baseline = 0;
  RangeItem* range = nullptr;
};

}  // namespace vm
