// The item of a tab: each line that places it gives it the width to the next tab stop. The width
// lives in the item, not in the tab's box, so views of one display laid out at different widths
// never overwrite each other's measure.
#pragma once

#include "layout/DisplayItem.h"

namespace vm {

class TabItem : public DisplayItem {
 public:
  static constexpr int kUnsetWidth = 10;

  explicit TabItem(LayoutBox* box) : DisplayItem(box) {}

  int Width() override { return width_; }
  void SetTabWidth(int width) override { width_ = width; }

 private:
  int width_ = kUnsetWidth;
};

}  // namespace vm
