// The recording fakes of the engine's neighbours.
#include "support/FakeServices.h"

#include "core/CoreContext.h"
#include "core/EngineContext.h"
#include "core/NavHistory.h"
#include "graphics/GraphicRegion.h"
#include "sys/Resource.h"
#include "view/WindowMap.h"
#include "wnd/Cursor.h"

namespace vm::test {

namespace {

// Implements the engine's neighbouring services over plain fake objects and the world that keeps
// them. The world's constructor installs the service objects and its destructor withdraws them. In
// between, a call turns its handle into a fake with FakeOf, reads or changes its fields, and
// usually adds a line to the world's log. Tests build the objects with the New functions, which
// hand back raw pointers while the world's stores keep ownership, and then compare the log text.
std::string Num(int64_t value) { return std::to_string(value); }

// Moves the item into its store and returns a raw pointer. The pointer stays good when the vector
// grows, because only the unique_ptrs move, not the objects they own.
template <typename T>
T* Keep(std::vector<std::unique_ptr<T>>& store, std::unique_ptr<T> item) {
  store.push_back(std::move(item));
  return store.back().get();
}

}  // namespace

// Documents.

ExtId* FakeDocuments::DocumentId(SgmlDoc* doc) {
  FakeId* id = FakeOf<FakeDoc>(doc)->id;
  return id ? id->Handle() : nullptr;
}

ElemNode* FakeDocuments::RootElement(SgmlDoc* doc) { return FakeOf<FakeDoc>(doc)->root->Handle(); }

// The narrowest element that holds the range wins. With elements 0 to 100, 10 to 40 and 12 to 20,
// the range 13 to 15 gives the last one and 15 to 30 gives the middle one. On equal widths the
// first in the list stays.
ElemNode* FakeDocuments::ElemSpanning(SgmlDoc* doc, int32_t start, int32_t end) {
  FakeElem* found = nullptr;
  for (FakeElem* elem : FakeOf<FakeDoc>(doc)->elements) {
    if (elem->start <= start && elem->end >= end &&
        (!found || elem->end - elem->start < found->end - found->start))
      found = elem;
  }
  return found ? found->Handle() : nullptr;
}

ElemNode* FakeDocuments::ElemParent(ElemNode* elem) {
  FakeElem* parent = FakeOf<FakeElem>(elem)->parent;
  return parent ? parent->Handle() : nullptr;
}

// A null id equals nothing, not even another null. Two id objects with the same name count as the
// same id.
bool FakeDocuments::SameId(ExtId* a, ExtId* b) {
  return a && b && FakeOf<FakeId>(a)->name == FakeOf<FakeId>(b)->name;
}

SgmlDoc* FakeDocuments::LoadDocument(ExtId* id) {
  world_.Log("load " + world_.NameOf(id));
  for (auto& doc : world_.docs) {
    if (doc->id && SameId(doc->id->Handle(), id)) {
      // A load that finds its document adds a use, which ReleaseDoc takes off again; a failed load
      // changes no count.
      ++doc->uses;
      return doc->Handle();
    }
  }
  return nullptr;
}

// Displays.

std::vector<DisplayNode*> FakeDisplays::Displays() {
  std::vector<DisplayNode*> all;
  for (auto& display : world_.displays)
    if (display->listed) all.push_back(display->Handle());
  return all;
}

SgmlDoc* FakeDisplays::Document(DisplayNode* node) {
  return FakeOf<FakeDisplay>(node)->doc->Handle();
}

ElemNode* FakeDisplays::TopElement(DisplayNode* node) {
  return FakeOf<FakeDisplay>(node)->top->Handle();
}

// Both ends are inclusive: a top element from 0 to 50 covers 10 to 50 but not 10 to 51. The node
// itself is the answer, as no deeper nodes are searched.
DisplayNode* FakeDisplays::FindCovering(DisplayNode* node, int32_t start, int32_t end) {
  FakeElem* top = FakeOf<FakeDisplay>(node)->top;
  return top->start <= start && top->end >= end ? node : nullptr;
}

// The third argument is an end position, not a length. The first display of the document that
// covers the range is taken, without looking for a tighter one or at the `listed` flag.
DisplayNode* FakeDisplays::FindNodeForDocRange(SgmlDoc* doc, int32_t start, int32_t end) {
  for (auto& display : world_.displays) {
    if (display->doc->Handle() != doc) continue;
    if (DisplayNode* node = FindCovering(display->Handle(), start, end)) return node;
  }
  return nullptr;
}

// Views.

std::vector<DocView*> FakeViews::DocViews() {
  std::vector<DocView*> all;
  for (auto& view : world_.views) all.push_back(view->Handle());
  return all;
}

DisplayNode* FakeViews::ViewDisplay(DocView* view) {
  FakeDisplay* display = FakeOf<FakeView>(view)->display;
  // A view made by NewHostDocView or OpenDocViewInWindow has no display until SetDisplayAt gives
  // it one.
  return display ? display->Handle() : nullptr;
}

bool FakeViews::IsPosVisible(DocView* view, int32_t position) {
  FakeView* fake = FakeOf<FakeView>(view);
  // The visible range is half open: with firstVisible 100 and visibleLength 100, position 199 is
  // visible and 200 is not.
  return position >= fake->firstVisible && position < fake->firstVisible + fake->visibleLength;
}

void FakeViews::GotoPos(DocView* view, int32_t position) {
  FakeView* fake = FakeOf<FakeView>(view);
  world_.Log("goto " + fake->name + " " + Num(position));
  // Recording needs the view's flag, a display, and a document with an id; without a current
  // engine context it is skipped quietly.
  if (fake->recordsPlaces && fake->display && fake->display->doc->id) {
    if (auto* context = CurrentEngineContext())
      context->GetNavHistory()->Record(fake->display->doc->id->Handle(), fake->firstVisible);
  }
  // Must come after the recording, which stores the position being left and would otherwise store
  // the new one.
  fake->firstVisible = position;
}

void FakeViews::SelectRange(DocView* view, int32_t from, int32_t to) {
  world_.Log("select " + world_.NameOf(view) + " " + Num(from) + " " + Num(to));
}

void FakeViews::BringToFront(DocView* view) { world_.Log("front " + world_.NameOf(view)); }

DocView* FakeViews::FindDocViewOfDisplay(DisplayNode* display, int32_t position) {
  for (auto& view : world_.views) {
    // Position -1 accepts a view wherever it is scrolled; other positions must lie in the visible
    // range.
    if (view->display && view->display->Handle() == display &&
        (position == -1 || IsPosVisible(view->Handle(), position)))
      return view->Handle();
  }
  return nullptr;
}

DocView* FakeViews::FindDocView(VmWord window) {
  for (auto& view : world_.views)
    if (window && view->window == window) return view->Handle();
  return nullptr;
}

TreeView* FakeViews::FindTreeView(VmWord window) {
  for (auto& tree : world_.treeViews)
    if (window && tree.first == window) return reinterpret_cast<TreeView*>(&tree);
  return nullptr;
}

VmWord FakeViews::TreePartnerWindow(TreeView* tree) {
  return reinterpret_cast<std::pair<VmWord, VmWord>*>(tree)->second;
}

DocView* FakeViews::NewHostDocView(VmWord window, VmWord options) {
  world_.Log("host-view " + Num(options));
  FakeView* view = world_.NewView("H", nullptr, window);
  view->hostOptions = options;
  // Marks the view as not yet positioned; SetDisplayAt replaces the value along with the display.
  view->firstVisible = -1;
  return view->Handle();
}

// Unlike GotoPos, this sets the position without recording the place left in the history. The
// layout argument is merely logged.
void FakeViews::SetDisplayAt(DocView* view, DisplayNode* display, int32_t position, int layout) {
  FakeView* fake = FakeOf<FakeView>(view);
  fake->display = FakeOf<FakeDisplay>(display);
  fake->firstVisible = position;
  world_.Log("attach " + world_.NameOf(display) + " " + Num(position) + " " + Num(layout));
}

DocView* FakeViews::OpenDocViewInWindow(VmWord window, SgmlDoc* doc, VmWord styleSheet,
                                        VmWord navigator, VmWord partner, ElemNode* elem,
                                        int32_t position, VmWord options) {
  world_.Log("open-view " + world_.NameOf(doc) + " ssh " + Num(styleSheet) + " " +
             Num(navigator) + " " + Num(partner) + " " + world_.NameOf(elem) + " " +
             Num(position) + " " + Num(options));
  // The document, style sheet and element go into the log alone. The new view has no display, so a
  // lookup by display will not find it, though one by window will.
  FakeView* view = world_.NewView("O", nullptr, window);
  view->hostOptions = options;
  view->firstVisible = position;
  return view->Handle();
}

GraphicView* FakeViews::FindGraphicViewOfEntity(ExtId* entity) {
  for (auto& view : world_.graphicViews)
    if (view->entity->Handle() == entity) return view->Handle();
  return nullptr;
}

VmWord FakeViews::GraphicViewWindow(GraphicView* view) {
  return FakeOf<FakeGraphicView>(view)->window;
}

void FakeViews::ZoomToHotspot(GraphicView* view, const GraphicRegion& region) {
  world_.Log("zoom " + world_.NameOf(view) + " " + Num(region.x) + " " + Num(region.y) + " " +
             Num(region.w) + " " + Num(region.h) + " " + Num(region.zoom));
}

GraphicView* FakeViews::NewHostGraphicView(PlacedGraphic*, ExtId* entity, VmWord hostFlags) {
  world_.Log("graphic-view " + world_.NameOf(entity) + " " + Num(hostFlags));
  // The new view's window is 0 until a test sets it.
  return world_.NewGraphicView("GV", FakeOf<FakeId>(entity), 0)->Handle();
}

GraphicOverview* FakeViews::NewHostGraphicOverview(HostWnd* window) {
  world_.Log("overview " + Num(window->Window()));
  // The window's own address serves as the overview's handle, so it is fit for passing around and
  // comparing, not for use as an overview.
  return reinterpret_cast<GraphicOverview*>(window);
}

unsigned FakeViews::MapGraphicViewFlags(VmWord hostFlags) {
  // Keeps the host's bits and sets one more: 0x5 becomes 0x1000005, which lets a test tell mapped
  // flags from raw ones.
  return static_cast<unsigned>(hostFlags) | 0x1000000;
}

void FakeViews::ResetGraphicView(GraphicView* view, unsigned flags, int32_t zoom, int32_t x,
                                 int32_t y) {
  world_.Log("reset " + world_.NameOf(view) + " " + Num(flags) + " " + Num(zoom) + " " + Num(x) +
             " " + Num(y));
}

void FakeViews::SetViewFlags(GraphicView* view, unsigned flags) {
  world_.Log("flags " + world_.NameOf(view) + " " + Num(flags));
}

void FakeViews::AttachOverview(GraphicView* view, GraphicOverview*) {
  world_.Log("attach-overview " + world_.NameOf(view));
}

void FakeViews::Invalidate(GraphicView* view) { world_.Log("invalidate " + world_.NameOf(view)); }

int FakeViews::HandleMessage(HostWnd* window, unsigned message, VmWord, VmWord, VmWord* result) {
  world_.Log("message " + Num(window->Window()) + " " + Num(message));
  // The test's handler decides the answer, so it must be set before a message is sent.
  int answer = world_.windowHandler(message);
  // The result is written for answer 0 alone; with other answers the caller's value stays as it
  // was.
  if (answer == 0) *result = 7;
  return answer;
}

void FakeViews::RepaintWithPalette(HostWnd* window, int) {
  world_.Log("repaint " + Num(window->Window()));
}

int FakeViews::ShowNoteDlgForAnchor(VmWord, WebAnchor* anchor, int) {
  world_.Log("note-dialog " + world_.NameOf(anchor));
  return 1;
}

int FakeViews::ShowLinkDlgForAnchor(VmWord, WebAnchor* anchor) {
  world_.Log("link-dialog " + world_.NameOf(anchor));
  return 1;
}

int FakeViews::RunListDlg(VmWord, ChoiceList* choices) {
  world_.Log("list-dialog " + choices->Caption());
  // No dialog runs. The list goes to the world, where a test can reach it after the call has
  // returned.
  world_.listDialogs.emplace_back(choices);
  return 1;
}

void FakeViews::CloseDlgs(const void* anchorOrWeb) {
  world_.Log("close-dialogs " + world_.NameOf(anchorOrWeb));
}

void FakeViews::RefreshDlgsOfWeb(Web* web) { world_.Log("refresh-dialogs " + world_.NameOf(web)); }

VmWord FakeViews::DialogWindow(DialogController* dialog) {
  return FakeOf<FakeDialog>(dialog)->window;
}

int FakeViews::DialogKind(DialogController* dialog) { return FakeOf<FakeDialog>(dialog)->kind; }

// Graphics.

Graphic* FakeGraphics::AcquireInDoc(SgmlDoc*, ExtId* entity, int) {
  world_.Log("acquire " + world_.NameOf(entity));
  // The first entry for the entity wins, and a hit counts a use. The log line is written before
  // the search, so failed acquisitions show up too.
  for (auto& [id, graphic] : world_.graphicOf) {
    if (id->Handle() == entity) {
      ++graphic->uses;
      return graphic->Handle();
    }
  }
  return nullptr;
}

PlacedGraphic* FakeGraphics::PlaceOnDevice(Graphic* graphic, HostWnd* window) {
  world_.Log("place " + Num(window->Window()));
  // The graphic's address doubles as its placement, so the result identifies the graphic but is
  // not a real PlacedGraphic. Clearing canPlace makes placement fail after it has been logged.
  return world_.canPlace ? reinterpret_cast<PlacedGraphic*>(graphic) : nullptr;
}

Graphic* FakeGraphics::Loaded(const char* reader) {
  world_.Log(reader);
  // Taken during the reader call, because the caller may change the cursor again once the reader
  // returns.
  world_.waitCursorAtLoad.push_back(wnd::GetCursor() == sys::WaitCursor());
  return nullptr;
}

Graphic* FakeGraphics::LoadWmfGraphic(OutputDevice*, ExtId*) { return Loaded("wmf"); }
Graphic* FakeGraphics::LoadRasterGraphic(OutputDevice*, ExtId*, ExtId*) {
  return Loaded("raster");
}
Graphic* FakeGraphics::LoadCgmGraphic(OutputDevice*, ExtId*) { return Loaded("cgm"); }
Graphic* FakeGraphics::LoadXpmGraphic(OutputDevice*, ExtId*, ExtId*) { return Loaded("xpm"); }
Graphic* FakeGraphics::LoadXbmGraphic(OutputDevice*, ExtId*, ExtId*) { return Loaded("xbm"); }
Graphic* FakeGraphics::XpmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) {
  return Loaded("xpm-element");
}
Graphic* FakeGraphics::XbmGraphicFromElement(OutputDevice*, ElemNode*, ExtId*) {
  return Loaded("xbm-element");
}

int FakeGraphics::AnimateHotspotOutlines() {
  // Recorded before the queue is checked, so calls that find no step are counted as well.
  world_.animationContexts.push_back(CurrentContext());
  if (world_.animationSteps.empty()) return 1;
  // Moved out and popped before it runs, so a step can queue more steps or call the animation
  // again without running itself twice.
  auto step = std::move(world_.animationSteps.front());
  world_.animationSteps.pop_front();
  return step();
}

// Webs.

Web* FakeWebs::AnchorWeb(WebAnchor* anchor) {
  FakeWeb* web = FakeOf<FakeAnchor>(anchor)->web;
  return web ? web->Handle() : nullptr;
}

std::vector<WebAnchor*> FakeWebs::CollectLinkEnds(Web*, WebAnchor* anchor) {
  std::vector<WebAnchor*> ends;
  // The ends come from the list the test filled in, in that order; links made through AddLink do
  // not appear here.
  for (FakeAnchor* end : FakeOf<FakeAnchor>(anchor)->linkEnds) ends.push_back(end->Handle());
  return ends;
}

void FakeWebs::LocateAnchor(WebAnchor* anchor, DocView* view) {
  world_.Log("locate " + world_.NameOf(anchor) + " " + world_.NameOf(view));
}

WebAnchor* FakeWebs::AddTextAnchor(Web* web, SgmlDoc* doc, int32_t start, int32_t length) {
  world_.Log("text-anchor " + world_.NameOf(web) + " " + world_.NameOf(doc) + " " + Num(start) +
             " " + Num(length));
  // The name comes from the start position, so an anchor at 25 is logged as "T25" and two anchors
  // at the same start share a name.
  return world_.NewAnchor("T" + Num(start), FakeOf<FakeWeb>(web))->Handle();
}

WebAnchor* FakeWebs::AddGraphicAnchor(Web* web, ExtId* entity, int32_t left, int32_t top,
                                      int32_t width, int32_t height, int32_t zoom) {
  world_.Log("graphic-anchor " + world_.NameOf(web) + " " + world_.NameOf(entity) + " " +
             Num(left) + " " + Num(top) + " " + Num(width) + " " + Num(height) + " " + Num(zoom));
  // Named by the left edge alone: left 40 gives "G40" whatever the other measures are.
  return world_.NewAnchor("G" + Num(left), FakeOf<FakeWeb>(web))->Handle();
}

// Logs the link without touching either anchor's linkEnds or linkCount.
void FakeWebs::AddLink(Web* web, WebAnchor* a, WebAnchor* b, int notify) {
  world_.Log("link " + world_.NameOf(web) + " " + world_.NameOf(a) + " " + world_.NameOf(b) +
             " " + Num(notify));
}

// The world.

FakeWorld::FakeWorld() {
  // The services get addresses of this world's own members, so the world must outlive their use.
  // Each service has one installed object, so two worlds at once would interfere with each other.
  DocumentServices::Install(&documents);
  StyleServices::Install(&styles);
  DisplayServices::Install(&displayTree);
  ViewServices::Install(&viewLayer);
  GraphicServices::Install(&graphicLayer);
  WebServices::Install(&webLayer);
}

FakeWorld::~FakeWorld() {
  // The destructor's body runs before the members are destroyed, so the services are withdrawn
  // while their objects still exist.
  DocumentServices::Install(nullptr);
  StyleServices::Install(nullptr);
  DisplayServices::Install(nullptr);
  ViewServices::Install(nullptr);
  GraphicServices::Install(nullptr);
  WebServices::Install(nullptr);
}

FakeId* FakeWorld::NewId(const std::string& name) {
  auto id = std::make_unique<FakeId>();
  id->name = name;
  return Keep(ids, std::move(id));
}

FakeDoc* FakeWorld::NewDoc(const std::string& name, int32_t rootEnd) {
  auto doc = std::make_unique<FakeDoc>();
  doc->name = name;
  // The id gets the document's name, so both print alike in the log, and a second document of the
  // same name would match the same id in LoadDocument.
  doc->id = NewId(name);
  FakeDoc* kept = Keep(docs, std::move(doc));
  // Uses the kept pointer because the unique_ptr was moved from above. The root goes first into
  // the element list, so it wins in ElemSpanning over a child with the same extent.
  kept->root = NewElem(kept, name + ".root", 0, rootEnd, nullptr);
  return kept;
}

FakeElem* FakeWorld::NewElem(FakeDoc* doc, const std::string& name, int32_t start, int32_t end,
                             FakeElem* parent) {
  auto elem = std::make_unique<FakeElem>();
  elem->name = name;
  elem->start = start;
  elem->end = end;
  elem->parent = parent;
  FakeElem* kept = Keep(elems, std::move(elem));
  // Makes the element visible to ElemSpanning. The parent is not checked against the document or
  // the range, so a test has to pass matching ones.
  doc->elements.push_back(kept);
  return kept;
}

FakeDisplay* FakeWorld::NewDisplay(const std::string& name, FakeDoc* doc, FakeElem* top,
                                   int kind) {
  auto display = std::make_unique<FakeDisplay>();
  display->name = name;
  display->doc = doc;
  display->top = top;
  display->kind = kind;
  return Keep(displays, std::move(display));
}

FakeView* FakeWorld::NewView(const std::string& name, FakeDisplay* display, VmWord window) {
  auto view = std::make_unique<FakeView>();
  view->name = name;
  view->display = display;
  view->window = window;
  return Keep(views, std::move(view));
}

FakeGraphic* FakeWorld::NewGraphic(FakeId* entity, int32_t width, int32_t height) {
  auto graphic = std::make_unique<FakeGraphic>();
  graphic->width = width;
  graphic->height = height;
  FakeGraphic* kept = Keep(graphics, std::move(graphic));
  // This pair is what AcquireInDoc searches. A second graphic for the same entity is owned by the
  // world but not found, since the earlier pair comes first.
  graphicOf.emplace_back(entity, kept);
  return kept;
}

FakeGraphicView* FakeWorld::NewGraphicView(const std::string& name, FakeId* entity,
                                           VmWord window) {
  auto view = std::make_unique<FakeGraphicView>();
  view->name = name;
  view->entity = entity;
  view->window = window;
  return Keep(graphicViews, std::move(view));
}

FakeWeb* FakeWorld::NewWeb(const std::string& name) {
  auto web = std::make_unique<FakeWeb>();
  web->name = name;
  return Keep(webs, std::move(web));
}

FakeAnchor* FakeWorld::NewAnchor(const std::string& name, FakeWeb* web) {
  auto anchor = std::make_unique<FakeAnchor>();
  anchor->name = name;
  anchor->web = web;
  return Keep(anchors, std::move(anchor));
}

FakeDialog* FakeWorld::NewDialog(VmWord window, int kind) {
  auto dialog = std::make_unique<FakeDialog>();
  dialog->window = window;
  dialog->kind = kind;
  return Keep(dialogs, std::move(dialog));
}

// Gives "-" for null and "?" for an address in none of the searched stores. Graphics and dialogs
// are not searched, so they come out as "?".
std::string FakeWorld::NameOf(const void* opaque) const {
  if (!opaque) return "-";
  // Compares plain addresses and returns a pointer to the stored name, avoiding a copy for each
  // store tried.
  auto find = [opaque](const auto& store) -> const std::string* {
    for (const auto& item : store)
      if (static_cast<const void*>(item.get()) == opaque) return &item->name;
    return nullptr;
  };
  for (const std::string* name : {find(ids), find(docs), find(elems), find(displays),
                                  find(views), find(graphicViews), find(webs), find(anchors)})
    if (name) return *name;
  return "?";
}

std::string FakeWorld::LogText() const {
  std::string text;
  // The separator goes in front of a line once there is text, so two lines "load A" and "front V"
  // give "load A; front V" with nothing trailing, and an empty log gives an empty string.
  for (const std::string& line : log) text += (text.empty() ? "" : "; ") + line;
  return text;
}

}  // namespace vm::test
