// The formatter of a radical's content: the first Radix element met becomes the radical's index
// and is formatted into a list of its own; the rest (a second Radix too) is the content.
#pragma once

#include <cstdint>

#include "layout/Formatter.h"

namespace vm {

class MathRadicalBox;

class MathFormatter : public Formatter {
 public:
  MathFormatter(DisplayNode* display, NodeList* output, SgmlDoc* document, CharFormat* format,
                ElemNode* radical, MathRadicalBox* box);

  int OpenElement(ElemNode* element) override;
  int CloseElement(ElemNode* element) override;

 private:
  MathRadicalBox* box_;
  // The index element's end: its closing output was part of the index's own pass.
  uint8_t skipClose_ = 0;
};

}  // namespace vm
