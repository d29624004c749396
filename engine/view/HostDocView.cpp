// The document view on a host window.
#include "view/HostDocView.h"

#include "core/NodeList.h"
#include "layout/DisplayNode.h"
#include "view/HostWnd.h"
#include "view/ViewHost.h"
#include "view/ViewPlaces.h"
#include "view/WindowMap.h"

namespace vm {

namespace {

// Connects a document view to its host window: the host's flag word becomes view flags and display
// options, and painting, selection changes and jumps go out as events. A paint first places lines
// against partner views, then draws, then reports the top position if it moved. A handler may
// close the view during an event, so painting and jumping hold the view and check its device
// before going on.
struct FlagPair {
  VmWord host;
  uint16_t view;
};

constexpr FlagPair kDerivedFlags[] = {
    {VM_VIEW_HIT_BAR, DocView::kShowsHitBar},
    {VM_VIEW_RELAYOUT_ON_CHANGE, DocView::kRelayoutOnChange},
    {VM_VIEW_OUTLINES, DocView::kShowsOutlines},
    {VM_VIEW_HISTORY, DocView::kRecordsHistory},
    {VM_VIEW_DRAG_SELECT, DocView::kSelectable},
    {VM_VIEW_CLICK_CLEARS_REGION, DocView::kClickClearsRegion},
    {VM_VIEW_PARTNER_HITS, DocView::kShowsPartnerSelection},
};

VmWord RaiseHostEvent(VmWord window, VmWord event, VmWord a, VmWord b) {
  ViewHost* host = CurrentViewHost();
  return host && window ? host->RaiseEvent(window, event, a, b) : 0;
}

}  // namespace

uint16_t HostDocView::ViewFlagsOf(VmWord hostFlags) {
  uint16_t flags = 0;
  for (const FlagPair& pair : kDerivedFlags)
    if (hostFlags & pair.host) flags |= pair.view;
  return flags;
}

HostDocView::HostDocView(wnd::WindowHandle window, VmWord hostFlags) : ScreenDocView(window, 0) {
  if (auto* record = dynamic_cast<HostWnd*>(Device())) record->ApplyScrollStyle(hostFlags);
  SetHostFlags(hostFlags);
}

void HostDocView::SetHostFlags(VmWord flags) {
  hostFlags_ = flags;
  SetFlags(ViewFlagsOf(flags));
  if (DisplayNode* display = Display()) {
    // The masked mode bits move down by two and replace the two lowest option bits, leaving the
    // other options alone: a masked value of 8 gives mode 2.
    const uint32_t mode = static_cast<uint32_t>((flags & VM_VIEW_DISPLAY_MODE) >> 2);
    display->SetOptions((display->Options() & ~3u) | mode);
  }
}

vm::Navigator* HostDocView::Navigator() {
  DisplayNode* display = Display();
  // A navigator display keeps the navigator it was made with as an opaque pointer.
  return display ? static_cast<vm::Navigator*>(display->Navigator()) : nullptr;
}

void HostDocView::OnPaint() {
  // Painting raises host events (the host's bars), and a handler may close the view.
  HeldDocView hold(this);
  // Must run before lastTop_ is updated below, because it compares the current top with lastTop_
  // to tell whether followers need placing again.
  PlaceAgainstPartners();
  ScreenDocView::OnPaint();
  if (!Device()) return;
  const int32_t top = FirstVisiblePos();
  if (top == lastTop_ && YOffset() == lastOffset_) return;
  // Stored before the event, so a paint started by the handler does not report the same position
  // again.
  lastTop_ = top;
  lastOffset_ = YOffset();
  RaiseHostEvent(Window(), VM_EV_VIEW_CHANGED, 0, 0);
}

void HostDocView::OnContentFits(int width, int height) {
  if (!(hostFlags_ & VM_VIEW_REPORT_START)) return;
  RaiseHostEvent(Window(), VM_EV_VIEW_START_SET, static_cast<int16_t>(width),
                 static_cast<int16_t>(height));
}

void HostDocView::OnSelectionChanged() {
  const ListNode* first = Marks().First();
  int state = 0;
  if (first && first->Next())
    state = kSeveralRanges;
  else if (first || HilitedRegion())
    state = kOneRange;
  const int old = selState_;
  // Combining both states also catches leaving the several-ranges state: 2 to 1 gives 3 & 2, so
  // followers update, while 0 to 1 gives 1 & 2 and skips them. Staying at 2 updates them too,
  // though the host is told nothing.
  if ((old | state) & kSeveralRanges) UpdateFollowers(old, state);
  if (state == old) return;
  selState_ = state;
  // The host's handler may close the view.
  HeldDocView hold(this);
  RaiseHostEvent(Window(), VM_EV_SELECTION_STATE, state, 0);
}

void HostDocView::SetDisplayAt(DisplayNode* display, int32_t position, bool layout) {
  // With a new display the old marked position no longer applies; at -1, PlaceAgainstPartners
  // neither skips this view nor restores that position.
  if (display) markedPos_ = -1;
  ScreenDocView::SetDisplayAt(display, position, layout);
}

void HostDocView::Jump(ElemNode* element, ElemNode* target, int32_t position) {
  if (!Display()) return;
  // The host's handler may close this view.
  HeldDocView hold(this);
  ViewPlaces* places = CurrentViewPlaces();
  SgmlDoc* document = Document();
  if (places && places->RaiseJumpEvent(Window(), document, element, target) != 0) return;
  // A handler that returned 0 may still have closed the view or taken its display.
  if (!Device() || !Display()) return;
  DocView* partner = PartnerView();
  DisplayNode* shown = partner ? partner->Display() : nullptr;
  if (shown && partner->Document() == document) {
    DisplayNode* root = shown->RootDisplay();
    // The partner takes the jump only when the display it shows is itself the one found to cover
    // the position, not another under the same root.
    if (root && root->FindCovering(position, position) == shown) {
      partner->GotoPos(position);
      partner->BringToFront();
      return;
    }
  }
  // Shown on the window's behalf: the host is asked for the window first.
  if (places && document) places->ShowRangeInView(Window(), document, element, document, position, 0, 1, 2);
}

}  // namespace vm
