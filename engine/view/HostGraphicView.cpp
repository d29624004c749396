// The graphic view and the overview on host windows.
#include "view/HostGraphicView.h"

#include "view/HostWnd.h"
#include "view/ViewHost.h"

namespace vm {

namespace {

// Puts graphic views on host windows and keeps the host informed of what they show. The scroll
// style is applied to the window before the base view is built on it; a null window passes through
// unchanged. Each paint compares position and scaled size with the last report and raises the
// event before drawing if any differ, while highlight changes are reported at once.
HostWnd* Styled(HostWnd* window, VmWord hostFlags) {
  if (window) window->ApplyScrollStyle(hostFlags);
  return window;
}

}  // namespace

unsigned MapGraphicViewFlags(VmWord hostFlags) {
  unsigned flags = 0;
  if (hostFlags & VM_VIEW_ZOOM_ABOUT_CENTRE) flags |= GraphicView::kKeepsCentre;
  if (hostFlags & VM_VIEW_PAN_NOT_ZOOM) flags |= GraphicView::kPansOnZoom;
  if (hostFlags & VM_VIEW_CLICK_CLEARS_REGION) flags |= GraphicView::kHotspotsActive;
  if (hostFlags & VM_VIEW_OUTLINES) flags |= GraphicView::kOutlinesShown;
  return flags;
}

HostGraphicView::HostGraphicView(HostWnd* window, PlacedGraphic* placement, ExtId* entity,
                                 VmWord hostFlags)
    : GraphicView(Styled(window, hostFlags), placement, entity),
      window_(window ? window->WindowWord() : 0),
      hostFlags_(hostFlags) {
  // Sent without filling the reported fields, which still hold -1, so the first paint normally
  // reports again with real values.
  if (ViewHost* host = CurrentViewHost()) host->RaiseEvent(window_, VM_EV_GRAPHIC_VIEW_CHANGED, 0, 0);
}

void HostGraphicView::SetHostFlags(VmWord flags) {
  hostFlags_ = flags;
  SetViewFlags(MapGraphicViewFlags(flags));
}

void HostGraphicView::OnPaint() {
  if (ScrollX() != reportedX_ || ScrollY() != reportedY_ || ScaledWidth() != reportedWidth_ ||
      ScaledHeight() != reportedHeight_) {
    // Saved before the event, so a paint started by the handler finds nothing changed and does not
    // raise it again.
    reportedX_ = ScrollX();
    reportedY_ = ScrollY();
    reportedWidth_ = ScaledWidth();
    reportedHeight_ = ScaledHeight();
    if (ViewHost* host = CurrentViewHost()) {
      // The host may close the window from its handler.
      AddRef();
      host->RaiseEvent(window_, VM_EV_GRAPHIC_VIEW_CHANGED, 0, 0);
      // Read while the extra reference is still held, since Release may drop the last one; after
      // that no member may be touched unless the device was still there.
      const bool gone = !Device();
      Release();
      if (gone) return;
    }
  }
  GraphicView::OnPaint();
}

void HostGraphicView::OnHiliteChanged() {
  // The event carries only whether a region is highlighted, 1 or 0, not which one.
  if (ViewHost* host = CurrentViewHost())
    host->RaiseEvent(window_, VM_EV_GRAPHIC_REGION_SELECTED, Hilite() ? 1 : 0, 0);
}

VmWord HostGraphicView::Query(int code, VmWord) { return code == kQueryWindow ? window_ : 0; }

HostGraphicOverview::HostGraphicOverview(HostWnd* window, VmWord hostFlags)
    : GraphicOverview(Styled(window, hostFlags)) {}

}  // namespace vm
