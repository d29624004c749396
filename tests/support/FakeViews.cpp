// A recording fake of the views, engine windows and the engine's own dialogs.
#include "support/FakeViews.h"

#include <string>

#include "context/EngineContext.h"
#include "context/NavHistory.h"
#include "graphics/GraphicRegion.h"
#include "support/FakeWorld.h"
#include "view/ChoiceList.h"
#include "view/WindowMap.h"

namespace vm::test {

namespace {

std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

std::vector<DocView*> FakeViews::DocViews() {
  std::vector<DocView*> all;
  for (auto& view : world_.views) all.push_back(view->Handle());
  return all;
}

DisplayNode* FakeViews::ViewDisplay(DocView* view) {
  FakeDisplay* display = FakeOf<FakeView>(view)->display;
  return display ? display->Handle() : nullptr;
}

bool FakeViews::IsPosVisible(DocView* view, int32_t position) {
  FakeView* fake = FakeOf<FakeView>(view);
  return position >= fake->firstVisible && position < fake->firstVisible + fake->visibleLength;
}

void FakeViews::GotoPos(DocView* view, int32_t position) {
  FakeView* fake = FakeOf<FakeView>(view);
  world_.Log("goto " + fake->name + " " + Num(position));
  if (fake->recordsPlaces && fake->display && fake->display->doc->id) {
    if (auto* context = CurrentEngineContext())
      context->GetNavHistory()->Record(fake->display->doc->id->Handle(), fake->firstVisible);
  }
  fake->firstVisible = position;
}

void FakeViews::SelectRange(DocView* view, int32_t from, int32_t to) {
  world_.Log("select " + world_.NameOf(view) + " " + Num(from) + " " + Num(to));
}

void FakeViews::BringToFront(DocView* view) { world_.Log("front " + world_.NameOf(view)); }

DocView* FakeViews::FindDocViewOfDisplay(DisplayNode* display, int32_t position) {
  for (auto& view : world_.views) {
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
  view->firstVisible = -1;
  return view->Handle();
}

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
  return world_.NewGraphicView("GV", FakeOf<FakeId>(entity), 0)->Handle();
}

GraphicOverview* FakeViews::NewHostGraphicOverview(HostWnd* window) {
  world_.Log("overview " + Num(window->Window()));
  return reinterpret_cast<GraphicOverview*>(window);
}

unsigned FakeViews::MapGraphicViewFlags(VmWord hostFlags) {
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
  int answer = world_.windowHandler(message);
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

}  // namespace vm::test
