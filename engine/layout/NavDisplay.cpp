// The navigator display.
#include "layout/NavDisplay.h"

namespace vm {

NavDisplay::NavDisplay(SgmlDoc* document, vm::StyleSheet* sheet, vm::Navigator* navigator,
                       ElemNode* startElement)
    : DocDisplay(document, sheet, 0, startElement), navigator_(CountedRef<vm::Navigator>::Share(navigator)) {
  if (navigator_) navigator_->AddHandleRef();
}

NavDisplay::~NavDisplay() {
  if (navigator_) navigator_->DropHandleRef();
}

void NavDisplay::Reformat() {
  if (IsFormatting()) return;
  Clear(1);
}

}  // namespace vm
