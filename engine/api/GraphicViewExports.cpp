// The graphic-view family of exports: a graphic entity shown in a host window, zoomed and
// scrolled there, followed by an overview in a second window, and a region of it highlighted in
// a graphic view or in a document view that shows it inline.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "VmExportBodies.h"
#include "api/WindowGraphicView.h"
#include "context/EntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/Reentry.h"
#include "graphics/GraphicFactory.h"
#include "layout/Graphic.h"
#include "layout/GraphicRegion.h"
#include "layout/Hotspot.h"
#include "layout/PlacedGraphic.h"
#include "sgml/model/Entity.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/HostGraphicView.h"
#include "view/HostWnd.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"

namespace vm {
namespace {

// Usable only while a host context is current, since the pointer is dereferenced without a test
// here.
HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

// For arguments that refuse the whole call when out of range; ClampInt serves those that are
// brought into range instead.
bool FitsInt(VmWord value) { return value >= INT32_MIN && value <= INT32_MAX; }
// Saturates where a plain cast would wrap: 3000000000 becomes 2147483647, not -1294967296.
int32_t ClampInt(VmWord value) {
  return static_cast<int32_t>(std::clamp<VmWord>(value, INT32_MIN, INT32_MAX));
}

GraphicView* GraphicViewOf(VmWord window) { return GraphicViewOfWindow(Host(), window); }

// The external identifier of an HENT's entity; none for an internal entity or no handle.
EntHandle* EntHandleOf(VmWord ent) {
  return ent ? Handles().LookupEntHandle(HandleFromWord(ent)) : nullptr;
}
ExtId* ExternalEntityOf(VmWord ent) {
  EntHandle* handle = EntHandleOf(ent);
  return handle ? handle->Entity() : nullptr;
}

// The host may pass null for a value it does not want.
void Store(VmWord* out, int32_t value) {
  if (out) *out = value;
}

// The graphic and region answered to the host: an HENT of the entity and the region's values.
VmWord AnswerRegion(ExtId* entity, const Hotspot& region, VmWord* x, VmWord* y, VmWord* w, VmWord* h) {
  // The handle is registered before anything is stored, so an answer of 0 leaves the host's
  // variables as they were.
  const VmWord handle = entity ? Handles().RegisterEnt(entity) : 0;
  if (!handle) return 0;
  Store(x, region.Rect().x);
  Store(y, region.Rect().y);
  Store(w, region.Rect().w);
  Store(h, region.Rect().h);
  return handle;
}

}  // namespace
}  // namespace vm

namespace vm::exports {

// Builds a chain of graphic use, window record, placement and view. A step that fails leaves the
// answer at 0 and falls through to the release at the end.
VmWord VmShowGraphic(VmHWnd window, VmWord ent, VmWord zoom, VmWord scrollX, VmWord scrollY, VmWord hostFlags) {
  // The flags may use all 32 bits unsigned, so they are tested against UINT32_MAX while the other
  // values must fit a signed int.
  if (!FitsInt(zoom) || !FitsInt(scrollX) || !FitsInt(scrollY) || hostFlags < 0 || hostFlags > UINT32_MAX)
    return 0;
  ExtId* entity = ExternalEntityOf(ent);
  if (!entity) return 0;
  Graphic* graphic = Host().Graphics().AcquireForEntity(entity, nullptr);
  if (!graphic) return 0;
  VmWord shown = 0;
  if (HostWnd* record = Host().Windows().FindOrCreate(window, HostGraphicView::kWindowFlags, 1)) {
    if (PlacedGraphic* placement = graphic->PlaceOnDevice(record)) {
      ViewFactory& views = Host().Views();
      if (GraphicView* view = views.NewHostGraphicView(placement, entity, hostFlags)) {
        // Event 1, raised as the view is made, may have closed it or destroyed its window.
        if (!IsClosing(view) && !IsClosing(record)) {
          // A zoom of 0 asks for the natural zoom.
          view->Reset(views.MapGraphicViewFlags(hostFlags), zoom ? static_cast<int32_t>(zoom) : GraphicView::kNaturalZoom,
                      static_cast<int32_t>(scrollX), static_cast<int32_t>(scrollY));
          // Tested again because the host may also act during Reset; 1 is answered only for a view
          // and window that are both still open.
          shown = IsClosing(view) || IsClosing(record) ? 0 : 1;
        }
      } else {
        // No view was made to take the placement, so it is given back here.
        placement->Release();
      }
    }
  }
  // Gives back the use taken by AcquireForEntity, on success and on each failure after it.
  graphic->ReleaseUse();
  return shown;
}

// Only an entity with an external identifier and a declaration that names a notation is passed on;
// showing it is left to the host context.
VmWord VmOpenGraphicWindow(VmHWnd window, VmWord ent) {
  EntHandle* handle = EntHandleOf(ent);
  if (!handle || !handle->Entity() || !handle->Declared() || !handle->Declared()->GetNotation()) return 0;
  return Host().ShowGraphic(window, nullptr, handle->Entity(), nullptr) ? 1 : 0;
}

// Answers 0 both for a window without a graphic view and for a view without an entity.
VmWord VmGetGraphicEnt(VmHWnd window) {
  GraphicView* view = GraphicViewOf(window);
  return view && view->Entity() ? Handles().RegisterEnt(view->Entity()) : 0;
}

// A graphic view decides alone: if it has no highlight the answer is 0, and no document view is
// looked for.
VmWord VmGetViewGraphic(VmHWnd window, VmWord* xOut, VmWord* yOut, VmWord* widthOut, VmWord* heightOut) {
  if (GraphicView* view = GraphicViewOf(window))
    return view->Hilite() ? AnswerRegion(view->Entity(), *view->Hilite(), xOut, yOut, widthOut, heightOut) : 0;
  DocView* view = Host().Views().FindDocView(window);
  if (!view || !view->HilitedRegion()) return 0;
  return AnswerRegion(view->HiliteEntity(), *view->HilitedRegion(), xOut, yOut, widthOut, heightOut);
}

// In a graphic view the region applies to the graphic shown there and the entity argument is not
// read; a document view needs it to know which graphic is meant.
VmWord VmShowGraphicRegion(VmHWnd window, VmWord ent, VmWord x, VmWord y, VmWord width, VmWord height) {
  // As unsigned values, negative arguments become huge and fail the range tests below, so no
  // separate sign test is needed.
  const auto ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
  const auto uw = static_cast<uint64_t>(width), uh = static_cast<uint64_t>(height);
  const uint64_t grid = Hotspot::kGrid;
  // Start and width are each bounded before they are added, so the sum cannot wrap. The last start
  // accepted is grid - 2: a width of 2 there ends exactly at the grid's edge, a width of 3 is
  // refused.
  if (ux >= grid - 1 || uw < 1 || uw > grid || ux + uw > grid) return 0;
  if (uy >= grid - 1 || uh < 1 || uh > grid || uy + uh > grid) return 0;
  const GraphicRegion region{static_cast<int32_t>(ux), static_cast<int32_t>(uy), static_cast<int32_t>(uw),
                             static_cast<int32_t>(uh), 0};
  if (GraphicView* view = GraphicViewOf(window)) {
    view->SetHiliteSpot(std::make_unique<Hotspot>(region), true);
    // The host's handler of the change may have closed the window.
    if (GraphicView* still = GraphicViewOf(window)) still->Invalidate();
    return 1;
  }
  ExtId* entity = ExternalEntityOf(ent);
  DocView* view = entity ? Host().Views().FindDocView(window) : nullptr;
  if (!view) return 0;
  view->HiliteRegion(entity, std::make_unique<Hotspot>(region));
  return 1;
}

// Negative steps zoom out and positive ones zoom in, about the given point. With 0 steps nothing
// changes and the answer is still 1.
VmWord VmZoomGraphicSteps(VmHWnd window, VmWord x, VmWord y, VmWord steps) {
  if (!GraphicViewOf(window)) return 0;
  const int px = ClampInt(x), py = ClampInt(y);
  // Negating after the cast gives the magnitude without signed overflow, even for the lowest
  // VmWord; -3 gives 3.
  const uint64_t count = steps < 0 ? 0 - static_cast<uint64_t>(steps) : static_cast<uint64_t>(steps);
  for (uint64_t i = 0; i < count; ++i) {
    // Each repaint tells the host, which may close the window: the view is looked up anew.
    GraphicView* view = GraphicViewOf(window);
    if (!view) break;
    // A step that answers 0 ends the loop, so a large count does not run on after that.
    if ((steps < 0 ? view->ZoomOut(px, py, true) : view->ZoomIn(px, py, true)) == 0) break;
  }
  // Also answered when the loop ended early: it says a graphic view was there at the start, not
  // that all steps were made.
  return 1;
}

// Answers what SetZoom returned, which the host should use instead of assuming its requested zoom
// was taken.
VmWord VmSetGraphicZoom(VmHWnd window, VmWord x, VmWord y, VmWord zoom) {
  GraphicView* view = GraphicViewOf(window);
  if (!view) return 0;
  const int32_t set = view->SetZoom(ClampInt(zoom), ClampInt(x), ClampInt(y));
  view->Invalidate();
  return set;
}

// Moves by a distance, one axis after the other; an axis with distance 0 is not touched.
VmWord VmScrollGraphic(VmHWnd window, VmWord dx, VmWord dy) {
  GraphicView* view = GraphicViewOf(window);
  if (!view) return 0;
  // The distance is clamped before the addition and the sum after it, so neither can overflow:
  // from 100, a distance of 3000000000 is cut to 2147483647, and the sum 2147483747 is cut to
  // 2147483647 again.
  if (dx != 0) view->ScrollToX(ClampInt(view->ScrollX() + std::clamp<VmWord>(dx, INT32_MIN, INT32_MAX)));
  if (dy != 0) {
    // The horizontal move may have ended the view, so it is looked up again before the vertical
    // one.
    if (GraphicView* still = GraphicViewOf(window))
      still->ScrollToY(ClampInt(still->ScrollY() + std::clamp<VmWord>(dy, INT32_MIN, INT32_MAX)));
  }
  return 1;
}

VmWord VmGetGraphicZoom(VmHWnd window) {
  GraphicView* view = GraphicViewOf(window);
  return view ? view->Zoom() : 0;
}

// An answer of 0 can mean a scroll position of 0 or no graphic view; the same holds for the
// vertical position.
VmWord VmGetGraphicScrollX(VmHWnd window) {
  GraphicView* view = GraphicViewOf(window);
  return view ? view->ScrollX() : 0;
}

VmWord VmGetGraphicScrollY(VmHWnd window) {
  GraphicView* view = GraphicViewOf(window);
  return view ? view->ScrollY() : 0;
}

VmWord VmGetGraphicHeight(VmHWnd window) {
  GraphicView* view = GraphicViewOf(window);
  return view ? view->ScaledHeight() : 0;
}

VmWord VmGetGraphicWidth(VmHWnd window) {
  GraphicView* view = GraphicViewOf(window);
  return view ? view->ScaledWidth() : 0;
}

VmWord VmLinkGraphicView(VmHWnd window, VmHWnd overviewWindow) {
  // An overview in the view's own window would take the view's place and so end it.
  if (!overviewWindow || overviewWindow == window) return 0;
  // The view is looked up before the overview's window record, so a call without a view creates no
  // record.
  GraphicView* view = GraphicViewOf(window);
  if (!view) return 0;
  HostWnd* record = Host().Windows().FindOrCreate(overviewWindow, 0, 1);
  if (!record) return 0;
  GraphicOverview* overview = Host().Views().NewHostGraphicOverview(record);
  if (!overview) return 0;
  view->AttachOverview(overview);
  // Asks for a repaint once the overview is attached to its view.
  record->Invalidate();
  return 1;
}

}  // namespace vm::exports
