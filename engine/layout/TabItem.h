// The item of a tab: each line that places it gives it the width to the next tab stop. The width
// lives in the item, not in the tab's box, so views of one display laid out at different widths
// never overwrite each other's measure.
#pragma once

#include "layout/DisplayItem.h"

namespace vm {

class FontEntry;

class TabItem : public DisplayItem {
 public:
  static constexpr int kUnsetWidth = 10;

  // `stop`: the tab's own stops, 0 for the line's; `least`: the narrowest it may be.
  TabItem(LayoutBox* box, int stop, int least) : DisplayItem(box), stop_(stop), least_(least) {}
  explicit TabItem(LayoutBox* box) : TabItem(box, 0, 0) {}

  // A tab stands inside the text around it: a listing line that goes on after a tab is one run.
  int CanBreakAfter() override { return 0; }
  int Width() override { return width_; }
  // All of a tab is blank: it may pass the line's edge, and a line may be cut after it.
  int TrailingBlankWidth() override { return width_; }
  void SetTabWidth(int width) override { width_ = width; }
  // To the next of its stops after x (stops of `lineStop` units when it has none of its own), and
  // on to the one after when that leaves less than its least width, so that a tab always parts
  // what it stands between.
  void PlaceTab(int x, int lineStop) override;

  // A source tab's stops in a fixed-pitch face: every eight of its columns, as the source was
  // written; 0 in a proportional face (or without a font), where the line's stops hold.
  static int ColumnStops(FontEntry* font);
  // A blank of the face, what a tab leaves at least.
  static int BlankWidth(FontEntry* font);

 private:
  int width_ = kUnsetWidth;
  int stop_;
  int least_;
};

}  // namespace vm
