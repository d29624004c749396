// A blank between two runs of content that share one place, such as the surplus entries of a
// table row gathered into the row's last cell: one space wide in its format's font, a place to
// break, and a blank in copied text.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class BlankBox : public LayoutBox {
 public:
  BlankBox(int32_t position, CharFormat* format) : LayoutBox(position, format) {}

  int IsGenerated() override { return 1; }
  int32_t TextLengthIn(int32_t, int32_t) override { return 1; }
  void CopyText(int32_t, int32_t, char* out) override { out[0] = ' '; }
  void EmitItems(NodeList& items) override;
};

}  // namespace vm
