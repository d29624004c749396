// The radical content's formatter.
#include "layout/MathFormatter.h"

#include <memory>

#include "layout/MathBoxes.h"
#include "style/StyleFormat.h"

namespace vm {

// Formats a radical's content and diverts its first visible Radix element into a separate list on
// the box; everything else goes through the base formatter.
MathFormatter::MathFormatter(DisplayNode* display, NodeList* output, SgmlDoc* document,
                             CharFormat* format, ElemNode* radical, MathRadicalBox* box)
    : Formatter(display, output, document, format, radical), box_(box) {}

int MathFormatter::OpenElement(ElemNode* element) {
  StyleFormat* style = TopStyle();
  // The pass's own start element cannot become the index.
  if (style && IsVisible() && style->MathKind() == kMathRadix && !box_->HasIndex() &&
      element != StartElem()) {
    box_->SetIndex(std::make_unique<MathPartList>(
        MathPartSource{Display(), Document(), CurrentFormat()}, element));
    skipClose_ = 1;
    return 1;
  }
  return Formatter::OpenElement(element);
}

int MathFormatter::CloseElement(ElemNode* element) {
  // Consumes the flag once, for the close that follows the diverted element.
  if (skipClose_) {
    skipClose_ = 0;
    return 0;
  }
  return Formatter::CloseElement(element);
}

}  // namespace vm
