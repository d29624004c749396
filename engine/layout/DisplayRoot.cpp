// Finding and reformatting the live displays.
#include "layout/DisplayRoot.h"

#include <memory>
#include <vector>

#include "core/Reentry.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutView.h"

namespace vm {

namespace {

// The displays taken, each with a use held while host code may run: a view or handler called
// from a reformat may give back the last use of any of them.
class HeldDisplays {
 public:
  HeldDisplays() = default;
  HeldDisplays(const HeldDisplays&) = delete;
  HeldDisplays& operator=(const HeldDisplays&) = delete;
  void Hold(DisplayNode* display) { displays_.push_back(display->AddRef()); }
  ~HeldDisplays() {
    for (DisplayNode* display : displays_) display->Release();
  }
  const std::vector<DisplayNode*>& All() const { return displays_; }
  bool Empty() const { return displays_.empty(); }

 private:
  std::vector<DisplayNode*> displays_;
};

// The views showing the displays let go of their layout, the displays format again (cleared
// first, or by their own reformat) and the views take them again.
void ReformatHeld(const HeldDisplays& held, bool clearFirst) {
  std::vector<LayoutView*> views = DisplayNode::ViewsWithin(held.All());
  for (LayoutView* view : views) view->ReleaseDisplay();
  if (clearFirst)
    for (DisplayNode* display : held.All()) display->Clear(1);
  for (DisplayNode* display : held.All()) display->Reformat();
  for (LayoutView* view : views) view->RebindDisplay();
}

// A reformat frees every box and line of the displays: asked for from inside a host call, where
// a frame beneath may be formatting, laying out or painting any of them, it runs when the
// outermost frame returns, the displays held until then.
void ReformatWhenSafe(std::shared_ptr<HeldDisplays> held, bool clearFirst) {
  if (held->Empty()) return;
  RunWhenSafe([held = std::move(held), clearFirst] { ReformatHeld(*held, clearFirst); });
}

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
  auto held = std::make_shared<HeldDisplays>();
  held->Hold(display);
  ReformatWhenSafe(std::move(held), false);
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
  auto held = std::make_shared<HeldDisplays>();
  for (DisplayNode* display = FirstDisplay(); display; display = display->NextSiblingNode())
    if (display->Kind() != DisplayKind::kPrintJob && uses(*display)) held->Hold(display);
  ReformatWhenSafe(std::move(held), true);
}

}  // namespace vm
