// A walk over a document view's visible lines, from the top line until one starts at or below
// the window's bottom, with each line's place: its left edge (left indent - horizontal scroll),
// its top and its available width (window width - both indents).
#pragma once

#include "layout/LineBox.h"

namespace vm {

struct VisibleLine {
  VisibleLine(LineBox* topLine, int yOffset, int xOffset, int windowWidth, int windowHeight)
      : line(topLine), top(yOffset), xOffset_(xOffset), width_(windowWidth), height_(windowHeight) {}

  int Left() const { return line->LeftIndent() - xOffset_; }
  int Available() const { return width_ - line->LeftIndent() - line->RightIndent(); }
  int Bottom() const { return top + line->Height(); }
  void Advance() {
    top = Bottom();
    line = top < height_ ? line->Next() : nullptr;
  }

  LineBox* line;
  int top;

 private:
  int xOffset_;
  int width_;
  int height_;
};

}  // namespace vm
