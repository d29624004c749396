// A tab: a tab character of the source. Each layout places a TabItem of its own, which the
// line makes as wide as the next tab stop needs; the box's own width is left unused.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class TabBox : public LayoutBox {
 public:
  static constexpr int16_t kUnsetWidth = 10;

  TabBox(int32_t position, CharFormat* format) : LayoutBox(position, format) {}

  int Width() override { return tabWidth_; }
  int IsGenerated() override { return 1; }
  int32_t TextLengthIn(int32_t, int32_t) override { return 1; }
  void CopyText(int32_t, int32_t, char* out) override { out[0] = '\t'; }
  void SetTabWidth(int width) override { tabWidth_ = static_cast<int16_t>(width); }
  void EmitItems(NodeList& items) override;

 private:
  int16_t tabWidth_ = kUnsetWidth;
};

}  // namespace vm
