// A line with nothing on it, as high as the format's font.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class EmptyLineBox : public LayoutBox {
 public:
  EmptyLineBox(int32_t position, CharFormat* format) : LayoutBox(position, format) {}

  int Ascent() override;
  int Descent() override;
  int Width() override { return FirstIndent(); }
};

}  // namespace vm
