// The start of a block: space above it, the first line's indent, and a line end in copied text.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class BlockBreakBox : public LayoutBox {
 public:
  // space in points above the block.
  BlockBreakBox(int32_t position, CharFormat* format, int16_t space) : LayoutBox(position, format), space_(space) {}

  int IsBlockStart() override { return 1; }
  int SpaceBefore() override { return PointsToDeviceY(space_); }
  int Width() override { return FirstIndent(); }
  int IsGenerated() override { return 1; }
  int32_t TextLengthIn(int32_t, int32_t) override { return 2; }
  void CopyText(int32_t from, int32_t to, char* out) override;

  int16_t Space() const { return space_; }

 private:
  int16_t space_;
};

}  // namespace vm
