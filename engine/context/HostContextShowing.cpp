// The host context's ways of showing places and graphics: the host first (VM_EV_SHOW_PLACE,
// VM_EV_SHOW_GRAPHIC, VM_EV_BRING_TO_TOP, VM_EV_GRAPHIC_LOAD_FAILED), then the engine's own views.
#include "context/HostContext.h"

#include <cstddef>

#include "context/HandleRegistry.h"
#include "layout/Graphic.h"
#include "graphics/GraphicFactory.h"
#include "layout/GraphicRegion.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayNode.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/StyleSheet.h"
#include "view/DocView.h"
#include "view/GraphicView.h"
#include "view/TreeView.h"
#include "view/ViewFactory.h"
#include "wnd/Window.h"

namespace vm {

// The records are arrays of words to the host: the order is the interface.
static_assert(sizeof(VmShowPlaceRecord) == 7 * sizeof(VmWord));
// Counted from 0, the style sheet is word 4 and the origin word 6. The records below are also
// filled by position, so moving a field would put values in the wrong words without a compile
// error.
static_assert(offsetof(VmShowPlaceRecord, styleSheet) == 4 * sizeof(VmWord));
static_assert(offsetof(VmShowPlaceRecord, origin) == 6 * sizeof(VmWord));
static_assert(sizeof(VmShowGraphicRecord) == 7 * sizeof(VmWord));
static_assert(offsetof(VmShowGraphicRecord, zoom) == 3 * sizeof(VmWord));
// The overview window is the last word; like the zoom, it is read back after the host has had the
// record.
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

// The searches below skip displays of any other kind, so those are never offered as the place to
// show a range.
bool IsShownKind(DisplayKind kind) {
  return kind == DisplayKind::kNode || kind == DisplayKind::kDocument;
}

// The zoom that keeps size x zoom / 256 within the limits; a zero size (a bad file) has no
// meaningful zoom and leaves it as it is.
int64_t ClampZoom(int64_t size, int64_t zoom) {
  if (size <= 0) return zoom;
  // Size 64 at zoom 16 gives 4, below 8, so the zoom becomes 8 x 256 / 64 = 32. Size 32768 at zoom
  // 256 is over 16384 and gets 128. The sums are in 64 bits because size times zoom can pass 32.
  int64_t zoomed = size * zoom / kNaturalZoom;
  // At least 1: for sizes above 2048 the division gives 0, which elsewhere stands for "no zoom
  // given".
  if (zoomed < kMinZoomedSize) return std::max<int64_t>(1, kMinZoomedSize * kNaturalZoom / size);
  if (zoomed > kMaxZoomedSize) return std::max<int64_t>(1, kMaxZoomedSize * kNaturalZoom / size);
  return zoom;
}

// Fills the size and zoom offered to the host. Without a region, or with a region of zoom 0, the
// natural size goes out and the zoom stays 0.
VmShowGraphicRecord GraphicRecord(Graphic* graphic, const GraphicRegion* region) {
  int64_t width = graphic->NaturalWidth();
  int64_t height = graphic->NaturalHeight();
  VmShowGraphicRecord record{};
  if (!region || region->zoom == 0) {
    record.height = static_cast<VmWord>(height);
    record.width = static_cast<VmWord>(width);
    return record;
  }
  int64_t zoom = ClampZoom(width, region->zoom);
  // One zoom serves both sides, so the height's check starts from the width's result. A 64 x 32
  // graphic at zoom 16 goes to 32 for the width, then to 64 for the height, and is offered as 16 x
  // 8.
  zoom = ClampZoom(height, zoom);
  record.height = static_cast<VmWord>(height * zoom / kNaturalZoom);
  record.width = static_cast<VmWord>(width * zoom / kNaturalZoom);
  record.zoom = static_cast<VmWord>(zoom);
  return record;
}

// The top element's extent holds [position, end).
bool Holds(const ElemNode* top, int32_t position, int32_t end) {
  return top && int64_t{top->Start()} <= position && int64_t{top->End()} > end;
}

// Equal extents count as inside, which lets a later view replace an earlier one of the same extent
// in FindViewHoldingRange.
bool Inside(const ElemNode* inner, const ElemNode* outer) {
  return inner->Start() >= outer->Start() && inner->End() <= outer->End();
}

// Needs a non-null element; an element without a parent is its own root.
ElemNode* TreeRoot(ElemNode* element) {
  while (ElemNode* parent = element->Parent()) element = parent;
  return element;
}

// The document view for FindShownAncestor: the window's own, else its tree view's partner's when
// that shows the element's document.
DocView* ViewForShownAncestor(ViewFactory& views, VmWord object, ElemNode* element) {
  if (DocView* view = views.FindDocView(object)) return view;
  TreeView* tree = views.FindTreeView(object);
  if (!tree) return nullptr;
  DocView* partner = views.FindDocView(tree->PartnerWindow());
  if (!partner) return nullptr;
  DisplayNode* display = partner->Display();
  SgmlDoc* document = display ? display->Document() : nullptr;
  // The partner may show another document by now, and its style sheet says nothing about this
  // element. Comparing roots tells whether both belong to the same tree.
  if (!document || document->Root() != TreeRoot(element)) return nullptr;
  return partner;
}

}  // namespace

// Climbs from the element to the nearest one that the view's style sheet shows as an icon. If
// there is none, or no style sheet, the result is the topmost ancestor; without a view or a
// display it is null.
ElemNode* HostContext::FindShownAncestor(VmWord object, ElemNode* element) {
  DocView* view = ViewForShownAncestor(Views(), object, element);
  if (!view || !view->Display()) return nullptr;
  StyleSheet* sheet = view->StyleSheet();
  // Conditions of qualified styles read the element's document.
  SgmlDoc* document = view->Display()->Document();
  ElemNode* reached = element;
  for (ElemNode* each = element; each; each = each->Parent()) {
    if (sheet && sheet->GivesIcon(document, each)) return each;
    reached = each;
  }
  return reached;
}

// Both parts are needed to name an origin; otherwise the host gets 0.
uint32_t HostContext::RegisterOrigin(SgmlDoc* originDoc, ElemNode* originElem) {
  return originDoc && originElem ? handles_->RegisterTag(originDoc, originElem) : 0;
}

// The word comes from the host, so it counts only if the registry knows it as a style sheet
// handle; anything else becomes 0.
VmWord HostContext::LiveStyleSheet(VmWord word) {
  return handles_->LookupSshHandle(HandleFromWord(word)) ? word : 0;
}

void HostContext::ReleaseStyleSheetWord(VmWord word) {
  if (LiveStyleSheet(word)) handles_->Unlock(HandleFromWord(word));
}

// Shows a display the formatter already has. A view on the same top element is reused if there is
// one; otherwise the host is asked for a window and a new view is put on the display. Returns null
// if the host gives no live window.
DocView* HostContext::OpenFormatterView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                                        DisplayNode* display, int32_t position, int force,
                                        VmWord callerValue) {
  ElemNode* top = display->Element();
  // Among the views of the first candidate's display, the last one listed wins.
  DocView* chosen = nullptr;
  DisplayNode* chosenDisplay = nullptr;
  for (DocView* view : Views().DocViews()) {
    DisplayNode* shown = view->Display();
    if (!shown || shown->Element() != top || !view->AcceptsJumps() ||
        !IsShownKind(shown->Kind()))
      continue;
    // The first match fixes the display, and later views replace it only on that same display.
    // With views on A, B and A in that order, the third is chosen.
    if (!chosen || shown == chosenDisplay) {
      chosen = view;
      chosenDisplay = shown;
    }
  }
  if (chosen) {
    chosen->BringToFront();
    // A position already on screen is left where it is, to spare the reader a jump, unless force
    // is set.
    if (force || !chosen->IsPosVisible(position)) chosen->GotoPos(position);
    return chosen;
  }
  ScopedHandle place(*handles_, handles_->RegisterTag(display->Document(), top));
  ScopedHandle origin(*handles_, RegisterOrigin(originDoc, originElem));
  // Filled by position: the length is 0 here, and the two zeros before the origin are for the host
  // to fill in.
  VmShowPlaceRecord record{callerValue, position, 0, force, 0, 0, origin.Handle()};
  VmWord window = LiveWindow(RaiseEvent(object, VM_EV_SHOW_PLACE, place.Handle(),
                                        reinterpret_cast<VmWord>(&record)));
  place.Unlock();
  origin.Unlock();
  DocView* view = nullptr;
  if (window) {
    display->AddRef();
    // The view options are read after the event, because the host writes them into the record
    // while answering.
    view = Views().NewHostDocView(window, record.viewOptions);
    const bool layout = (record.viewOptions & VM_VIEW_REPORT_START) != 0;
    if (view) view->SetDisplayAt(display, position, layout);
  }
  // Done whether or not a window came back, since the host may have set the style sheet word in
  // either case.
  ReleaseStyleSheetWord(record.styleSheet);
  return view;
}

// The form without a calling window or caller value: both go to ShowRangeView as 0.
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

// Tries three sources in turn: a formatter display that covers the range, a new view in a window
// from the host, then an open view that holds the range. Whichever gives a view, scrolling and
// selecting are done here.
DocView* HostContext::ShowRangeView(VmWord object, SgmlDoc* originDoc, ElemNode* originElem,
                                    SgmlDoc* document, int32_t position, int32_t length,
                                    int force, VmWord callerValue) {
  const int32_t end = position + length;
  DisplayNode* node = nullptr;
  for (DisplayNode* display : Displays().Displays()) {
    if (!IsShownKind(display->Kind()) || display->Document() != document) continue;
    // The first display with a covering node ends the search, so the order of the list decides
    // between several.
    if ((node = display->FindCovering(position, end))) break;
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
    // Also reached when a covering display was found but the host gave no window for it. Such a
    // view may lie behind others, hence the flag.
    view = FindViewHoldingRange(document, position, end);
    inFront = false;
  }
  if (!view) return nullptr;
  // No scrolling if the position is already the first visible one. With position 500 visible and
  // 480 at the top, the view moves only under force.
  if (view->FirstVisiblePos() != position && (force || !view->IsPosVisible(position)))
    view->GotoPos(position);
  // A length of 0 is a plain place with nothing to select, and the host can switch selection off
  // for a view through its options.
  if (length != 0 && !(view->HostOptions() & VM_VIEW_NO_SELECT)) view->SelectRange(position, end);
  if (!inFront) view->BringToFront();
  return view;
}

// Asks the host for a window for a range that no formatter display covers, and opens a document
// view in it. Null means the host gave no live window or the view could not be opened.
DocView* HostContext::OpenHostViewForRange(VmWord object, SgmlDoc* originDoc,
                                           ElemNode* originElem, SgmlDoc* document,
                                           int32_t position, int32_t length, int force,
                                           VmWord callerValue) {
  ElemNode* place = nullptr;
  if (object)
    place = FindShownAncestor(object, document->ElemSpanning(position, position + length));
  // Without a calling window, or when that window shows no fitting ancestor, the whole document is
  // the place.
  if (!place) place = document->Root();
  ScopedHandle placeTag(*handles_, handles_->RegisterTag(document, place));
  ScopedHandle origin(*handles_, RegisterOrigin(originDoc, originElem));
  VmShowPlaceRecord record{callerValue, position, length, force, 0, 0, origin.Handle()};
  VmWord window = LiveWindow(RaiseEvent(object, VM_EV_SHOW_PLACE, placeTag.Handle(),
                                        reinterpret_cast<VmWord>(&record)));
  placeTag.Unlock();
  origin.Unlock();
  DocView* view = nullptr;
  if (window) {
    // The host's style sheet is passed on only if its handle is live; with 0 the choice is left to
    // ChooseStyleSheet.
    StyleSheet* sheet = ChooseStyleSheet(document, LiveStyleSheet(record.styleSheet));
    view = Views().OpenDocViewInWindow(window, document, sheet, nullptr, 0, place, position,
                                       record.viewOptions);
  }
  // Comes after the view is opened, because the sheet behind the handle is in use until then.
  ReleaseStyleSheetWord(record.styleSheet);
  return view;
}

// Looks through the open views of the document that accept jumps and whose top element holds the
// range. With tops at 0 to 1000 and 200 to 300, the range 220 to 240 goes to the second.
DocView* HostContext::FindViewHoldingRange(SgmlDoc* document, int32_t position, int32_t end) {
  DocView* chosen = nullptr;
  ElemNode* chosenTop = nullptr;
  for (DocView* view : Views().DocViews()) {
    DisplayNode* shown = view->Display();
    if (!shown || shown->Document() != document || !view->AcceptsJumps() ||
        !IsShownKind(shown->Kind()))
      continue;
    ElemNode* top = shown->Element();
    if (!Holds(top, position, end)) continue;
    // The innermost display wins, whatever the order of the views.
    if (!chosen || Inside(top, chosenTop)) {
      chosen = view;
      chosenTop = top;
    }
  }
  return chosen;
}

// A nonzero answer means the host raised the window itself, and the engine's own way is skipped.
int HostContext::BringToTop(VmWord window) {
  if (RaiseEvent(window, VM_EV_BRING_TO_TOP, 0, 0) != 0) return 1;
  return EngineApp::BringToTop(window);
}

int HostContext::ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) {
  return ShowGraphic(0, document, entity, region);
}

// Brings an open view of the entity forward, or loads the graphic and asks the host for a window.
// Returns 0 if the graphic does not load or the host gives no live window.
int HostContext::ShowGraphic(VmWord object, SgmlDoc* document, ExtId* entity,
                             const GraphicRegion* region) {
  // Registered up front because both the failure event and the show event below carry it.
  ScopedHandle hent(*handles_, handles_->RegisterEnt(entity));
  if (GraphicView* existing = Views().FindGraphicViewOfEntity(entity)) {
    BringToTop(existing->Window());
    // A view that is already open keeps its zoom and position unless a region asks for another.
    if (region) existing->ZoomToHotspot(*region);
    return 1;
  }
  Graphic* graphic = Graphics().AcquireInDoc(document, entity, true);
  if (!graphic) {
    RaiseEvent(object, VM_EV_GRAPHIC_LOAD_FAILED, hent.Handle(), 0);
    return 0;
  }
  // Gives back the use taken by AcquireInDoc on each way out below, also when the host declines or
  // an event throws.
  struct Release {
    Graphic* graphic;
    ~Release() { graphic->ReleaseUse(); }
  } release{graphic};
  VmShowGraphicRecord record = GraphicRecord(graphic, region);
  // The record goes out with the proposed size and comes back with the host's wishes, so it must
  // not be read for flags, position or overview before this call.
  VmWord window = LiveWindow(
      RaiseEvent(object, VM_EV_SHOW_GRAPHIC, hent.Handle(), reinterpret_cast<VmWord>(&record)));
  if (!window) return 0;
  ShowGraphicInHostWindow(window, graphic, entity, region, record);
  return 1;
}

// Places the graphic on the host's window and makes the view. A region overrides the zoom and
// position in the record; without one, the record's values are used.
void HostContext::ShowGraphicInHostWindow(VmWord window, Graphic* graphic, ExtId* entity,
                                          const GraphicRegion* region,
                                          const VmShowGraphicRecord& record) {
  HostWnd* engineWindow = windowMap_.FindOrCreate(window, kGraphicWindowFlags, 0);
  if (!engineWindow) return;
  PlacedGraphic* placement = graphic->PlaceOnDevice(engineWindow);
  if (!placement) return;
  HostWnd* overview = nullptr;
  // The overview is optional: a word that names no live window simply means a view without one.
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

// Makes the view at a given zoom and position. Zoom 0, which GraphicRecord leaves when there is no
// region, becomes 256, the natural size.
GraphicView* HostContext::CreateGraphicView(PlacedGraphic* placement, ExtId* entity, int32_t zoom,
                                            int32_t x, int32_t y, VmWord hostFlags,
                                            HostWnd* overview) {
  ViewFactory& views = Views();
  GraphicView* view = views.NewHostGraphicView(placement, entity, hostFlags);
  if (!view) return nullptr;
  view->Reset(views.MapGraphicViewFlags(hostFlags),
              zoom ? zoom : static_cast<int32_t>(kNaturalZoom), x, y);
  if (overview) view->AttachOverview(views.NewHostGraphicOverview(overview));
  return view;
}

// The region sets zoom and position here. The repaint is asked for last, so that it shows the new
// zoom and the new flags together.
GraphicView* HostContext::CreateGraphicViewForRegion(PlacedGraphic* placement, ExtId* entity,
                                                     VmWord hostFlags, const GraphicRegion& region,
                                                     HostWnd* overview) {
  ViewFactory& views = Views();
  GraphicView* view = views.NewHostGraphicView(placement, entity, hostFlags);
  if (!view) return nullptr;
  view->ZoomToHotspot(region);
  view->SetViewFlags(views.MapGraphicViewFlags(hostFlags));
  view->Invalidate();
  if (overview) view->AttachOverview(views.NewHostGraphicOverview(overview));
  return view;
}

}  // namespace vm
