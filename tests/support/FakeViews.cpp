// A recording fake of the views: the fake views and graphic views, and the views' factory.
#include "support/FakeViews.h"

#include <string>

#include "context/EngineContext.h"
#include "context/NavHistory.h"
#include "layout/GraphicRegion.h"
#include "sgml/model/SgmlDoc.h"
#include "support/FakeWorld.h"
#include "view/ChoiceList.h"
#include "view/WindowMap.h"

namespace vm::test {

namespace {

// Stands in for the engine's document and graphic views by writing operations to the world's log
// as text and changing only a few fields. FakeViews makes and finds views in the vectors of
// FakeWorld, which owns them, so the pointers it returns are borrowed. A view made by the factory
// starts without a display: SetDisplayAt attaches a fake one, while Show links a display node and
// keeps that node's list of views in step. Lookups such as FindDocView leave no line in the log.
std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

void FakeView::GotoPos(int32_t position) {
  world_.Log("goto " + name + " " + Num(position));
  // The history gets the place being left, so this must run before firstVisible is overwritten: at
  // 100, GotoPos(250) records 100 and then stores 250.
  if (recordsPlaces && display && display->doc->Entity()) {
    if (auto* context = CurrentEngineContext())
      context->GetNavHistory()->Record(display->doc->Entity(), firstVisible);
  }
  firstVisible = position;
}

void FakeView::SelectRange(int32_t from, int32_t to) {
  world_.Log("select " + name + " " + Num(from) + " " + Num(to));
}

void FakeView::BringToFront() { world_.Log("front " + name); }

vm::StyleSheet* FakeView::StyleSheet() { return &world_.styleSheet; }

// The cast is unchecked, so the node must be a FakeDisplay or null; other display nodes go through
// Show.
void FakeView::SetDisplayAt(DisplayNode* shown, int32_t position, bool layout) {
  display = static_cast<FakeDisplay*>(shown);
  firstVisible = position;
  world_.Log("attach " + world_.NameOf(shown) + " " + Num(position) + " " + Num(layout));
}

void FakeView::DrawBackground(int left, int top, int right, int bottom) {
  world_.Log("background " + name + " " + Num(left) + " " + Num(top) + " " + Num(right) + " " + Num(bottom));
}

SgmlDoc* FakeView::Document() {
  return display ? display->doc : shown ? shown->Document() : nullptr;
}

void FakeView::Relayout() { world_.Log("relayout " + name); }
void FakeView::ReleaseDisplay() { world_.Log("release " + name); }
// Forgets the node without calling RemoveView on it, so neither Show nor the destructor calls into
// it later. Clearing listed hides the view from DocViews and FindDocViewOfDisplay, but FindDocView
// still finds it by window.
void FakeView::DropDeletedDisplay() {
  world_.Log("remove-view " + name);
  listed = false;
  shown = nullptr;
}

// Leaves the old node before joining the new one, so the view is registered through here with one
// node at a time; null only detaches.
void FakeView::Show(DisplayNode* display) {
  if (shown) shown->RemoveView(this);
  shown = display;
  if (shown) shown->AddView(this);
}

FakeView::~FakeView() {
  if (shown) shown->RemoveView(this);
}
void FakeView::RebindDisplay() { world_.Log("rebind " + name); }

void FakeView::RepaintRange(int32_t from, int32_t to) {
  world_.Log("repaint " + name + " " + Num(from) + " " + Num(to));
}

// The object arrives as an address in an integer and is only compared by NameOf, so 0 is logged as
// "-".
void FakeView::PlaceLines(int code, intptr_t object) {
  world_.Log("place " + name + " " + Num(code) + " " + world_.NameOf(reinterpret_cast<const void*>(object)));
}

PlacedGraphic* FakeView::RendererForKey(Graphic* graphic, const void*) { return RendererFor(graphic, nullptr); }

bool FakeView::ParkEmbedded(PlacedGraphic* renderer, const void*) {
  auto* placement = static_cast<FakePlacement*>(renderer);
  world_.Log("park " + name + " " + world_.NameOf(placement->graphic));
  return keepsParked;
}

PlacedGraphic* FakeView::RendererFor(Graphic* graphic, const Format*) {
  world_.Log("renderer " + name + " " + world_.NameOf(graphic));
  for (auto& fake : world_.graphics) {
    // A refused placement and an unknown graphic both give null, and the call is logged either
    // way. The placement is part of the fake graphic and lives as long as it does.
    if (fake.get() == graphic) return world_.canPlace ? &fake->placement : nullptr;
  }
  return nullptr;
}

void FakeGraphicView::ZoomToHotspot(const GraphicRegion& region) {
  world_.Log("zoom " + name + " " + Num(region.x) + " " + Num(region.y) + " " + Num(region.w) +
             " " + Num(region.h) + " " + Num(region.zoom));
}

void FakeGraphicView::Reset(unsigned flags, int32_t zoom, int32_t x, int32_t y) {
  world_.Log("reset " + name + " " + Num(flags) + " " + Num(zoom) + " " + Num(x) + " " + Num(y));
}

void FakeGraphicView::SetViewFlags(unsigned flags) {
  world_.Log("flags " + name + " " + Num(flags));
}

void FakeGraphicView::AttachOverview(GraphicOverview*) { world_.Log("attach-overview " + name); }

void FakeGraphicView::Invalidate() { world_.Log("invalidate " + name); }

FakeViews::~FakeViews() { world_.FactoryGone(); }

std::vector<DocView*> FakeViews::DocViews() {
  std::vector<DocView*> all;
  for (auto& view : world_.views)
    if (view->listed) all.push_back(view.get());
  return all;
}

DocView* FakeViews::FindDocViewOfDisplay(DisplayNode* display, int32_t position) {
  for (auto& view : world_.views) {
    // Position -1 accepts a view wherever it stands; any other value must be visible in it.
    if (view->listed && view->Display() && view->Display() == display &&
        (position == -1 || view->IsPosVisible(position)))
      return view.get();
  }
  return nullptr;
}

// Window 0 matches nothing, since views made without a window carry 0 too.
DocView* FakeViews::FindDocView(VmWord window) {
  for (auto& view : world_.views)
    if (window && view->window == window) return view.get();
  return nullptr;
}

TreeView* FakeViews::FindTreeView(VmWord window) {
  for (auto& tree : world_.treeViews)
    if (window && tree->window == window) return tree.get();
  return nullptr;
}

std::vector<TreeView*> FakeViews::TreeViews() {
  std::vector<TreeView*> all;
  for (auto& tree : world_.treeViews) all.push_back(tree.get());
  return all;
}

DocView* FakeViews::NewHostDocView(VmWord window, VmWord options) {
  world_.Log("host-view " + Num(options));
  FakeView* view = world_.NewView("H", nullptr, window);
  view->hostOptions = options;
  view->firstVisible = -1;
  return view;
}

DocView* FakeViews::OpenDocViewInWindow(VmWord window, SgmlDoc* document, StyleSheet* sheet,
                                        Navigator* navigator, VmWord partner, ElemNode* element,
                                        int32_t position, VmWord options) {
  // The world's sheet by name; any other is the one the context chose itself.
  const char* sheetName = !sheet ? "none" : sheet == &world_.styleSheet ? "world" : "chosen";
  // With the world's sheet, a navigator, partner 5, no element, position 40 and options 2, a
  // document named "a" logs "open-view a ssh world nav 5 - 40 2".
  world_.Log("open-view " + world_.NameOf(document) + " ssh " + sheetName + " " +
             (navigator ? "nav " : "") + Num(partner) + " " + world_.NameOf(element) + " " +
             Num(position) + " " + Num(options));
  FakeView* view = world_.NewView("O", nullptr, window);
  view->hostOptions = options;
  view->firstVisible = position;
  return view;
}

// Compares identifiers by address, unlike FakeWebs::FindWeb, so an equal but separate ExtId is not
// found.
GraphicView* FakeViews::FindGraphicViewOfEntity(ExtId* entity) {
  for (auto& view : world_.graphicViews)
    if (view->entity == entity) return view.get();
  return nullptr;
}

GraphicView* FakeViews::NewHostGraphicView(PlacedGraphic*, ExtId* entity, VmWord hostFlags) {
  world_.Log("graphic-view " + world_.NameOf(entity) + " " + Num(hostFlags));
  return world_.NewGraphicView("GV", entity, 0);
}

GraphicOverview* FakeViews::NewHostGraphicOverview(HostWnd* window) {
  world_.Log("overview " + Num(window->Window()));
  world_.overviews.push_back(std::make_unique<FakeOverview>(window->Window()));
  return world_.overviews.back().get();
}

// The added bit tells mapped flags from the host's own: 3 becomes 0x1000003, which SetViewFlags
// logs in decimal as 16777219.
unsigned FakeViews::MapGraphicViewFlags(VmWord hostFlags) {
  return static_cast<unsigned>(hostFlags) | 0x1000000;
}

int FakeViews::HandleMessage(HostWnd* window, unsigned message, VmWord, VmWord, VmWord* result) {
  world_.Log("message " + Num(window->Window()) + " " + Num(message));
  int answer = world_.windowHandler(message);
  // The result is written only for a handled message; otherwise the caller's value stays as it
  // was.
  if (answer == 0) *result = 7;
  return answer;
}

void FakeViews::RepaintWithPalette(HostWnd* window, int) {
  world_.Log("repaint " + Num(window->Window()));
}

}  // namespace vm::test
