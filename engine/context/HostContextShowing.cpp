// The host context's ways of showing places and graphics: the host first (VM_EV_SHOW_PLACE,
// VM_EV_SHOW_GRAPHIC, VM_EV_BRING_TO_TOP, VM_EV_GRAPHIC_LOAD_FAILED), then the engine's own views.
#include "context/HostContext.h"

#include <cstddef>
#include <limits>

#include "context/HandleRegistry.h"
#include "graphics/GraphicRegion.h"
#include "graphics/GraphicServices.h"
#include "layout/DisplayServices.h"
#include "sgml/model/DocumentServices.h"
#include "style/StyleServices.h"
#include "view/ViewServices.h"
#include "wnd/Window.h"

namespace vm {

// The records are arrays of words to the host: the order is the interface.
static_assert(sizeof(VmShowPlaceRecord) == 7 * sizeof(VmWord));
static_assert(offsetof(VmShowPlaceRecord, styleSheet) == 4 * sizeof(VmWord));
static_assert(offsetof(VmShowPlaceRecord, origin) == 6 * sizeof(VmWord));
static_assert(sizeof(VmShowGraphicRecord) == 7 * sizeof(VmWord));
static_assert(offsetof(VmShowGraphicRecord, zoom) == 3 * sizeof(VmWord));
static_assert(offsetof(VmShowGraphicRecord, overview) == 6 * sizeof(VmWord));

namespace {

// The engine window flags of a host window that shows a graphic.
constexpr unsigned kGraphicWindowFlags = 10;
// Zoom limits of a graphic offered to the host: its zoomed size stays within 8 to 16384 pixels.
constexpr int64_t kNaturalZoom = 256;
constexpr int64_t kMinZoomedSize = 8;
constexpr int64_t kMaxZoomedSize = 16384;

// A window answer counts only when it names a live window.
VmWord LiveWindow(VmWord answer) { return answer && wnd::IsWindow(answer) ? answer : 0; }

bool IsShownKind(int kind) { return kind == kDisplayNode || kind == kDisplayDocument; }

// The zoom that keeps size x zoom / 256 within the limits; a zero size (a bad file) has no
// meaningful zoom and leaves it as it is.
int64_t ClampZoom(int64_t size, int64_t zoom) {
  if (size <= 0) return zoom;
  int64_t zoomed = size * zoom / kNaturalZoom;
  if (zoomed < kMinZoomedSize) return std::max<int64_t>(1, kMinZoomedSize * kNaturalZoom / size);
  if (zoomed > kMaxZoomedSize) return std::max<int64_t>(1, kMaxZoomedSize * kNaturalZoom / size);
  return zoom;
}

VmShowGraphicRecord GraphicRecord(Graphic* graphic, const GraphicRegion* region) {
  GraphicServices& graphics = GraphicServices::Get();
  int64_t width = graphics.NaturalWidth(graphic);
  int64_t height = graphics.NaturalHeight(graphic);
  VmShowGraphicRecord record{};
  if (!region || region->zoom == 0) {
    record.height = static_cast<VmWord>(height);
    record.width = static_cast<VmWord>(width);
    return record;
  }
  int64_t zoom = ClampZoom(width, region->zoom);
  zoom = ClampZoom(height, zoom);
  record.height = static_cast<VmWord>(height * zoom / kNaturalZoom);
  record.width = static_cast<VmWord>(width * zoom / kNaturalZoom);
  record.zoom = static_cast<VmWord>(zoom);
  return record;
}

// The top element's extent holds [position, end).
bool Holds(ElemNode* top, int32_t position, int32_t end) {
  DocumentServices& documents = DocumentServices::Get();
  return top && documents.ElemStart(top) <= position && documents.ElemEnd(top) > end;
}

bool Inside(ElemNode* inner, ElemNode* outer) {
  DocumentServices& documents = DocumentServices::Get();
  return documents.ElemStart(inner) >= documents.ElemStart(outer) &&
         documents.ElemEnd(inner) <= documents.ElemEnd(outer);
}

ElemNode* TreeRoot(ElemNode* element) {
  DocumentServices& documents = DocumentServices::Get();
  while (ElemNode* parent = documents.ElemParent(element)) element = parent;
  return element;
}

// The document view for FindShownAncestor: the window's own, else its tree view's partner's when
// that shows the element's document.
DocView* ViewForShownAncestor(VmWord object, ElemNode* element) {
  ViewServices& views = ViewServices::Get();
  if (DocView* view = views.FindDocView(object)) return view;
  TreeView* tree = views.FindTreeView(object);
  if (!tree) return nullptr;
  DocView* partner = views.FindDocView(views.TreePartnerWindow(tree));
  if (!partner) return nullptr;
  DisplayNode* display = views.ViewDisplay(partner);
  SgmlDoc* document = display ? DisplayServices::Get().Document(display) : nullptr;
  if (!document || DocumentServices::Get().RootElement(document) != TreeRoot(element))
    return nullptr;
  return partner;
}

}  // namespace

ElemNode* FindShownAncestor(VmWord object, ElemNode* element) {
  DocView* view = ViewForShownAncestor(object, element);
  if (!view || !ViewServices::Get().ViewDisplay(view)) return nullptr;
  StyleSheet* sheet = ViewServices::Get().ViewStyleSheet(view);
  DocumentServices& documents = DocumentServices::Get();
  ElemNode* reached = element;
  for (ElemNode* each = element; each; each = documents.ElemParent(each)) {
    if (StyleServices::Get().GivesIcon(sheet, each)) return each;
    reached = each;
  }
  return reached;
}

uint32_t HostContext::RegisterOrigin(SgmlDoc* originDoc, ElemNode* originElem) {
  return originDoc && originElem ? handles_->RegisterTag(originDoc, originElem) : 0;
}

VmWord HostContext::LiveStyleSheet(VmWord word) {
  if (word <= 0 || static_cast<uintptr_t>(word) > std::numeric_limits<uint32_t>::max()) return 0;
  return handles_->LookupKind(static_cast<uint32_t>(word), HandleKind::kSsh) ? word : 0;
}

void HostContext::ReleaseStyleSheetWord(VmWord word) {
  if (LiveStyleSheet(word)) handles_->Unlock(static_cast<uint32_t>(word));
}

DocView* HostContext::OpenFormatterView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                                        DisplayNode* display, int32_t position, int force,
                                        VmWord callerValue) {
  ViewServices& views = ViewServices::Get();
  DisplayServices& displays = DisplayServices::Get();
  ElemNode* top = displays.TopElement(display);
  // Among the views of the first candidate's display, the last one listed wins.
  DocView* chosen = nullptr;
  DisplayNode* chosenDisplay = nullptr;
  for (DocView* view : views.DocViews()) {
    DisplayNode* shown = views.ViewDisplay(view);
    if (!shown || displays.TopElement(shown) != top || !views.AcceptsJumps(view) ||
        !IsShownKind(displays.Kind(shown)))
      continue;
    if (!chosen || shown == chosenDisplay) {
      chosen = view;
      chosenDisplay = shown;
    }
  }
  if (chosen) {
    views.BringToFront(chosen);
    if (force || !views.IsPosVisible(chosen, position)) views.GotoPos(chosen, position);
    return chosen;
  }
  ScopedHandle place(*handles_, handles_->RegisterTag(displays.Document(display), top));
  ScopedHandle origin(*handles_, RegisterOrigin(originDoc, originElem));
  VmShowPlaceRecord record{callerValue, position, 0, force, 0, 0, origin.Handle()};
  VmWord window = LiveWindow(RaiseEvent(object, VM_EV_SHOW_PLACE, place.Handle(),
                                        reinterpret_cast<VmWord>(&record)));
  place.Unlock();
  origin.Unlock();
  DocView* view = nullptr;
  if (window) {
    displays.AddUse(display);
    view = views.NewHostDocView(window, record.viewOptions);
    if (view)
      views.SetDisplayAt(view, display, position, (record.viewOptions & kHostViewLayout) ? 1 : 0);
  }
  ReleaseStyleSheetWord(record.styleSheet);
  return view;
}

DocView* HostContext::ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document,
                                int32_t position, int32_t length, int force) {
  return ShowRangeView(0, originDoc, originElem, document, position, length, force, 0);
}

int HostContext::ShowRangeInView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                                 SgmlDoc* document, int32_t position, int32_t length, int force,
                                 VmWord callerValue) {
  return ShowRangeView(object, originDoc, originElem, document, position, length, force,
                       callerValue)
             ? 1
             : 0;
}

DocView* HostContext::ShowRangeView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                                    SgmlDoc* document, int32_t position, int32_t length,
                                    int force, VmWord callerValue) {
  ViewServices& views = ViewServices::Get();
  DisplayServices& displays = DisplayServices::Get();
  const int32_t end = position + length;
  DisplayNode* node = nullptr;
  for (DisplayNode* display : displays.Displays()) {
    if (!IsShownKind(displays.Kind(display)) || displays.Document(display) != document) continue;
    if ((node = displays.FindCovering(display, position, end))) break;
  }
  // A view from the formatter or from the host's window is in front already.
  bool inFront = true;
  DocView* view = nullptr;
  if (node) {
    view = OpenFormatterView(object, originDoc, originElem, node, position, force, callerValue);
  } else {
    view = OpenHostViewForRange(object, originDoc, originElem, document, position, length, force,
                                callerValue);
  }
  if (!view) {
    view = FindViewHoldingRange(document, position, end);
    inFront = false;
  }
  if (!view) return nullptr;
  if (views.FirstVisiblePos(view) != position && (force || !views.IsPosVisible(view, position)))
    views.GotoPos(view, position);
  if (length != 0 && !(views.HostOptions(view) & kHostViewNoSelect))
    views.SelectRange(view, position, end);
  if (!inFront) views.BringToFront(view);
  return view;
}

DocView* HostContext::OpenHostViewForRange(VmWord object, SgmlDoc* originDoc,
                                           ElemNode* originElem, SgmlDoc* document,
                                           int32_t position, int32_t length, int force,
                                           VmWord callerValue) {
  DocumentServices& documents = DocumentServices::Get();
  ElemNode* place = nullptr;
  if (object) place = FindShownAncestor(object, documents.ElemSpanning(document, position,
                                                                       position + length));
  if (!place) place = documents.RootElement(document);
  ScopedHandle placeTag(*handles_, handles_->RegisterTag(document, place));
  ScopedHandle origin(*handles_, RegisterOrigin(originDoc, originElem));
  VmShowPlaceRecord record{callerValue, position, length, force, 0, 0, origin.Handle()};
  VmWord window = LiveWindow(RaiseEvent(object, VM_EV_SHOW_PLACE, placeTag.Handle(),
                                        reinterpret_cast<VmWord>(&record)));
  placeTag.Unlock();
  origin.Unlock();
  DocView* view = nullptr;
  if (window) {
    view = ViewServices::Get().OpenDocViewInWindow(window, document,
                                                   LiveStyleSheet(record.styleSheet), 0, 0, place,
                                                   position, record.viewOptions);
  }
  ReleaseStyleSheetWord(record.styleSheet);
  return view;
}

DocView* HostContext::FindViewHoldingRange(SgmlDoc* document, int32_t position, int32_t end) {
  ViewServices& views = ViewServices::Get();
  DisplayServices& displays = DisplayServices::Get();
  DocView* chosen = nullptr;
  ElemNode* chosenTop = nullptr;
  for (DocView* view : views.DocViews()) {
    DisplayNode* shown = views.ViewDisplay(view);
    if (!shown || displays.Document(shown) != document || !views.AcceptsJumps(view) ||
        !IsShownKind(displays.Kind(shown)))
      continue;
    ElemNode* top = displays.TopElement(shown);
    if (!Holds(top, position, end)) continue;
    // The innermost display wins, whatever the order of the views.
    if (!chosen || Inside(top, chosenTop)) {
      chosen = view;
      chosenTop = top;
    }
  }
  return chosen;
}

int HostContext::BringToTop(VmWord window) {
  if (RaiseEvent(window, VM_EV_BRING_TO_TOP, 0, 0) != 0) return 1;
  return EngineApp::BringToTop(window);
}

int HostContext::ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) {
  return ShowGraphic(0, document, entity, region);
}

int HostContext::ShowGraphic(VmWord object, SgmlDoc* document, ExtId* entity,
                             const GraphicRegion* region) {
  ViewServices& views = ViewServices::Get();
  GraphicServices& graphics = GraphicServices::Get();
  ScopedHandle hent(*handles_, handles_->RegisterEnt(entity));
  if (GraphicView* existing = views.FindGraphicViewOfEntity(entity)) {
    BringToTop(views.GraphicViewWindow(existing));
    if (region) views.ZoomToHotspot(existing, *region);
    return 1;
  }
  Graphic* graphic = graphics.AcquireInDoc(document, entity, 1);
  if (!graphic) {
    RaiseEvent(object, VM_EV_GRAPHIC_LOAD_FAILED, hent.Handle(), 0);
    return 0;
  }
  struct Release {
    Graphic* graphic;
    ~Release() { GraphicServices::Get().ReleaseUse(graphic); }
  } release{graphic};
  VmShowGraphicRecord record = GraphicRecord(graphic, region);
  VmWord window = LiveWindow(
      RaiseEvent(object, VM_EV_SHOW_GRAPHIC, hent.Handle(), reinterpret_cast<VmWord>(&record)));
  if (!window) return 0;
  ShowGraphicInHostWindow(window, graphic, entity, region, record);
  return 1;
}

void HostContext::ShowGraphicInHostWindow(VmWord window, Graphic* graphic, ExtId* entity,
                                          const GraphicRegion* region,
                                          const VmShowGraphicRecord& record) {
  HostWnd* engineWindow = windowMap_.FindOrCreate(window, kGraphicWindowFlags, 0);
  PlacedGraphic* placement = GraphicServices::Get().PlaceOnDevice(graphic, engineWindow);
  if (!placement) return;
  HostWnd* overview = nullptr;
  if (VmWord overviewWindow = LiveWindow(record.overview))
    overview = windowMap_.FindOrCreate(overviewWindow, kGraphicWindowFlags, 0);
  if (region) {
    CreateGraphicViewForRegion(placement, entity, record.viewFlags, *region, overview);
  } else {
    CreateGraphicView(placement, entity, static_cast<int32_t>(record.zoom),
                      static_cast<int32_t>(record.x), static_cast<int32_t>(record.y),
                      record.viewFlags, overview);
  }
}

GraphicView* CreateGraphicView(PlacedGraphic* placement, ExtId* entity, int32_t zoom, int32_t x,
                               int32_t y, VmWord hostFlags, HostWnd* overview) {
  ViewServices& views = ViewServices::Get();
  GraphicView* view = views.NewHostGraphicView(placement, entity, hostFlags);
  if (!view) return nullptr;
  views.ResetGraphicView(view, views.MapGraphicViewFlags(hostFlags),
                         zoom ? zoom : static_cast<int32_t>(kNaturalZoom), x, y);
  if (overview) views.AttachOverview(view, views.NewHostGraphicOverview(overview));
  return view;
}

GraphicView* CreateGraphicViewForRegion(PlacedGraphic* placement, ExtId* entity,
                                        VmWord hostFlags, const GraphicRegion& region,
                                        HostWnd* overview) {
  ViewServices& views = ViewServices::Get();
  GraphicView* view = views.NewHostGraphicView(placement, entity, hostFlags);
  if (!view) return nullptr;
  views.ZoomToHotspot(view, region);
  views.SetViewFlags(view, views.MapGraphicViewFlags(hostFlags));
  views.Invalidate(view);
  if (overview) views.AttachOverview(view, views.NewHostGraphicOverview(overview));
  return view;
}

}  // namespace vm
