// The navigator display.
#include "layout/NavDisplay.h"

#include "layout/LayoutBox.h"
#include "layout/LayoutView.h"
#include "layout/NavEntryBox.h"
#include "layout/NavFormatter.h"

namespace vm {

// Ties a document display to a navigator, holding a handle reference on it from construction to
// destruction. CreateFormatter marks the display formatted, and the next Clear with keepState uses
// that mark to record the expanded entries before the base class clears.
NavDisplay::NavDisplay(SgmlDoc* document, vm::StyleSheet* sheet, vm::Navigator* navigator,
                       ElemNode* startElement)
    : DocDisplay(document, sheet, 0, startElement),
      navigator_(CountedRef<vm::Navigator>::Share(navigator)) {
  if (navigator_) navigator_->AddHandleRef();
}

NavDisplay::~NavDisplay() {
  // The boxes go here, while the display is still a navigator display.
  NavDisplay::Clear(0);
  if (navigator_) navigator_->DropHandleRef();
}

void NavDisplay::Clear(int keepState) {
  if (IsFormatting()) return;
  // The formatted_ test keeps an earlier record when Clear runs twice before a new pass; the
  // second run would otherwise overwrite it with an empty one.
  if (keepState && formatted_) {
    savedExpansion_.clear();
    for (LayoutBox* box = FirstBox(); box; box = box->Next()) {
      ElemNode* element = nullptr;
      if (box->Notify(0, 0, kNavExpandedElement, reinterpret_cast<intptr_t>(&element)) == 1 && element)
        savedExpansion_.push_back(element);
    }
  }
  // Views point at entry boxes without owning them, so they must let go before the base class
  // clears.
  for (LayoutView* view : ViewsShowing())
    if (view->CurrentNavEntry()) view->SetCurrentNavEntry(nullptr);
  formatted_ = false;
  DocDisplay::Clear(keepState);
}

std::unique_ptr<Formatter> NavDisplay::CreateFormatter(DisplayNode* node, NodeList* output,
                                                       SgmlDoc* document, CharFormat* format,
                                                       ElemNode* startElement) {
  if (node == this && (!startElement || startElement == Element())) {
    formatted_ = true;
    return std::make_unique<NavFormatter>(this, navigator_.Get(), startElement);
  }
  return DocDisplay::CreateFormatter(node, output, document, format, startElement);
}

}  // namespace vm
