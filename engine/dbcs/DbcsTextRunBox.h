// A run of text of an element holding double-byte characters: one item per character, single-byte
// words between them, and the Japanese line-breaking rules set on the items (the line builder
// only asks each item whether a break may follow it).
#pragma once

#include <cstdint>

#include "layout/TextRunBox.h"

namespace vm {

class Arena;

class DbcsTextRunBox : public TextRunBox {
 public:
  using TextRunBox::TextRunBox;

  // The items in text order, with the anchor marks of the document's location index: a mark
  // whose position falls inside a character goes before that character.
  void EmitItems(NodeList& items) override;
};

// The maker the double-byte build puts behind the layout's MakeTextRun.
LayoutBox* MakeDbcsTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                           bool link);

}  // namespace vm
