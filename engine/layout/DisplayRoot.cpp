// Finding and reformatting the live displays.
#include "layout/DisplayRoot.h"

#include <vector>

#include "layout/DisplayNode.h"
#include "layout/LayoutView.h"

namespace vm {

namespace {

// The displays taken, each with a use held while host code may run: a view or handler called
// from a reformat may give back the last use of any of them.
class HeldDisplays {
 public:
  void Hold(DisplayNode* display) { displays_.push_back(display->AddRef()); }
  ~HeldDisplays() {
    for (DisplayNode* display : displays_) display->Release();
  }
  const std::vector<DisplayNode*>& All() const { return displays_; }

 private:
  std::vector<DisplayNode*> displays_;
};

}  // namespace

DisplayNode* DisplayRoot::FirstDisplay() const { return static_cast<DisplayNode*>(FirstChild()); }

DisplayNode* DisplayRoot::FindNodeForDocRange(SgmlDoc* document, int32_t position,
                                              int32_t length) const {
  for (DisplayNode* display = FirstDisplay(); display; display = display->NextSiblingNode()) {
    if (display->Document() == document)
      return display->FindCovering(position, position + length);
  }
  return nullptr;
}

void DisplayRoot::RelayoutDocViews(SgmlDoc* document) {
  HeldDisplays held;
  for (DisplayNode* display = FirstDisplay(); display; display = display->NextSiblingNode())
    if (!document || display->Document() == document) held.Hold(display);
  for (DisplayNode* display : held.All()) display->RelayoutViews();
}

void DisplayRoot::ReformatDisplay(DisplayNode* display) {
  if (!display) return;
  HeldDisplays held;
  held.Hold(display);
  std::vector<LayoutView*> views = DisplayNode::ViewsWithin(held.All());
  for (LayoutView* view : views) view->ReleaseDisplay();
  display->Reformat();
  for (LayoutView* view : views) view->RebindDisplay();
}

void DisplayRoot::ReformatStyleSheetUsers(StyleSheet* sheet) {
  ReformatUsers([sheet](DisplayNode& display) { return !sheet || display.StyleSheet() == sheet; });
}

void DisplayRoot::ReformatNavigatorUsers(void* navigator) {
  ReformatUsers(
      [navigator](DisplayNode& display) { return !navigator || display.Navigator() == navigator; });
}

void DisplayRoot::ReformatDocumentUsers(SgmlDoc* document) {
  ReformatUsers(
      [document](DisplayNode& display) { return !document || display.Document() == document; });
}

void DisplayRoot::ReformatUsers(const std::function<bool(DisplayNode&)>& uses) {
  HeldDisplays held;
  for (DisplayNode* display = FirstDisplay(); display; display = display->NextSiblingNode())
    if (display->Kind() != DisplayKind::kPrintJob && uses(*display)) held.Hold(display);
  if (held.All().empty()) return;
  std::vector<LayoutView*> views = DisplayNode::ViewsWithin(held.All());
  for (LayoutView* view : views) view->ReleaseDisplay();
  for (DisplayNode* display : held.All()) display->Clear(1);
  for (DisplayNode* display : held.All()) display->Reformat();
  for (LayoutView* view : views) view->RebindDisplay();
}

}  // namespace vm
