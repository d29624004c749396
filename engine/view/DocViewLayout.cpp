// The document view as the owner of its line window: the level its lines are built in, and the
// bars and fits its extents call for.
#include "view/DocView.h"

#include "layout/CurrentView.h"
#include "layout/DisplayNode.h"
#include "layout/OutputDevice.h"

#include <utility>

namespace vm {

LayoutBox* DocView::FirstLayoutBox() {
  DisplayNode* display = Display();
  return display ? display->FirstBox() : nullptr;
}

void DocView::OpenLinesLevel() { PushCurrentView(this); }

void DocView::CloseLinesLevel() { PopCurrentView(); }

void DocView::OnExtentsMeasured(const LineExtents& extents) {
  ViewSurface* surface = Surface();
  if (extents.fits) {
    OnContentFits(extents.width, extents.height);
    // The host heard of it and may have closed the view.
    if (Surface() != surface) return;
  }
  if (!surface) return;
  const bool showV = !extents.fits;
  // Inside a resize's reflow (renderers parked) a bar is not hidden, as that would size the
  // window again under the reflow; OnSize hides it once the reflow is over.
  vBarUnneeded_ = !showV && parked_ && (Flags() & kVBarShown);
  hBarUnneeded_ = !extents.wide && parked_ && (Flags() & kHBarShown);
  if (showV && !(Flags() & kVBarShown)) {
    SetViewBits(kVBarShown, true);
    surface->ShowVScroll();
  } else if (!showV && !parked_ && (Flags() & kVBarShown)) {
    SetViewBits(kVBarShown, false);
    surface->HideVScroll();
  }
  if (Surface() != surface) return;
  if (extents.wide && !(Flags() & kHBarShown)) {
    SetViewBits(kHBarShown, true);
    surface->ShowHScroll();
  } else if (!extents.wide && !parked_ && (Flags() & kHBarShown)) {
    SetViewBits(kHBarShown, false);
    surface->HideHScroll();
  }
}

void DocView::HideUnneededBars() {
  ViewSurface* surface = Surface();
  const bool hideV = std::exchange(vBarUnneeded_, false) && (Flags() & kVBarShown);
  const bool hideH = std::exchange(hBarUnneeded_, false) && (Flags() & kHBarShown);
  if (!surface) return;
  if (hideV) {
    SetViewBits(kVBarShown, false);
    surface->HideVScroll();
  }
  // Hiding a bar sizes the window, which may have closed the view.
  if (hideH && Surface() == surface) {
    SetViewBits(kHBarShown, false);
    surface->HideHScroll();
  }
}

int DocView::MeasureFrom(int32_t position, int* width, int* height) {
  if (!Display()) {
    *width = *height = 0;
    return 1;
  }
  const int laidOut = lines_.LayoutFrom(position, true);
  if (laidOut >= lines_.YOffset() + *height) return 0;
  *height = laidOut;
  *width = lines_.ContentWidth();
  return 1;
}

}  // namespace vm
