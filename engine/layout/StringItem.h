// An item that holds its own text, measured once in its box's font: a list number.
#pragma once

#include <string>

#include "layout/DisplayItem.h"

namespace vm {

class StringItem : public DisplayItem {
 public:
  StringItem(LayoutBox* box, std::string text);

  int Width() override { return width_; }
  void Paint(int x, int y) override;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int width_;
};

}  // namespace vm
