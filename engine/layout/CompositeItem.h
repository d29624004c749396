// An item that holds lines of its own: the items of a box list broken for a width, measured,
// painted, hit-tested and highlighted as one item. Table cells, print headers and navigator
// entries build on it.
#pragma once

#include <cstdint>

#include "core/NodeList.h"
#include "layout/DisplayItem.h"

namespace vm {

class LineBox;

class CompositeItem : public DisplayItem {
 public:
  // Layout flag bits: the alignment of the lines (none: each line's first item decides), lines
  // without indents, and no space before blocks.
  static constexpr uint8_t kAlignLeft = 0x01;
  static constexpr uint8_t kAlignCenter = 0x02;
  static constexpr uint8_t kAlignRight = 0x04;
  static constexpr uint8_t kAlignMask = 0x07;
  static constexpr uint8_t kNoIndents = 0x08;
  static constexpr uint8_t kNoSpaceBefore = 0x10;

  // Collects the items of the boxes from firstBox to the end of its list and breaks them for
  // the width. Subclasses that make other lines call BuildLines themselves with firstBox none.
  CompositeItem(LayoutBox* box, LayoutBox* firstBox, int width, uint8_t layoutFlags);
  ~CompositeItem() override;

  int32_t StartPos() override;
  // The last line's end less the first line's start; 0 without lines, so the end is the start.
  int32_t Length() override;
  int PositionAt(int x, int y) override;
  void PointAt(int32_t position, int* x, int* y) override;
  int Ascent() override { return contentHeight_; }
  int Descent() override { return 0; }
  int Width() override { return contentWidth_; }
  void PaintSelection(PaintSpan* span) override;
  void Paint(int x, int y) override;
  // Every line from `top` down to `bottom`, whatever the device's extent (a shrunk paint's
  // laid-out places pass it).
  void PaintLines(int x, int top, int bottom);
  // Breaks the lines again for the new width.
  void FitWidth(int width) override;
  DisplayItem* ItemAt(int x, int y, int* outX, int* outY) override;
  // The class of line to start with an item.
  virtual LineBox* NewLine(DisplayItem* item, int available);

  // With a first box its boxes emit the items; without one the existing lines' items are broken
  // again.
  void BuildLines(int width, LayoutBox* firstBox);
  LineBox* FirstLine() const;
  LineBox* LastLine() const;
  uint8_t LayoutFlags() const { return layoutFlags_; }

 private:
  // The left edge of a line's area from the composite's left, and the area's width.
  int LineLeft(LineBox* line);
  int LineAvailable(LineBox* line);

  NodeList lines_;
  uint8_t layoutFlags_;
  int32_t contentWidth_ = 0;
  int32_t contentHeight_ = 0;
};

}  // namespace vm
