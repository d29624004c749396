// The views' factory: the engine windows and the host document, tree and graphic views.
#include "view/ViewFactory.h"

#include "view/ChoiceList.h"
#include "view/DocView.h"
#include "view/HostDocView.h"
#include "view/HostGraphicView.h"
#include "view/HostTreeView.h"
#include "view/HostWnd.h"
#include "view/OpenDocView.h"
#include "view/ViewHost.h"
#include "view/ViewList.h"
#include "view/WindowMap.h"
#include "wnd/Window.h"
#include "layout/DeviceRenderer.h"
#include "layout/Hotspot.h"
#include "layout/PlacedGraphic.h"
#include "layout/WebAnchor.h"
#include "sgml/resources/ExtId.h"

namespace vm {

namespace {

// Finds, opens and serves views through the current view host, keeping no state of its own.
// Document views come from the host's view list, tree and graphic views from a scan of its window
// registry; the host is looked up anew on each call, and without one the searches come back empty.
// The opening methods check or resolve the target window before they construct a view, and a
// graphic view or overview first displaces the view already there. Message handling and palette
// repaint are passed straight on to the window.
class ScreenViews final : public ViewFactory {
 public:
  std::vector<DocView*> DocViews() override {
    std::vector<DocView*> views;
    ViewHost* host = CurrentViewHost();
    // Copies the list into a vector, so the result does not follow later changes to it. The cast
    // is unchecked and relies on the list holding nothing but document views.
    if (ViewList* list = host ? host->DocViewList() : nullptr)
      for (OwnerListItem* item = list->First(); item; item = item->Next())
        views.push_back(static_cast<DocView*>(item));
    return views;
  }
  DocView* FindDocViewOfDisplay(DisplayNode* display, int32_t position) override {
    // A position of -1 skips the visibility test, so the first view of the display is taken
    // whatever range it shows.
    for (DocView* view : DocViews())
      if (view->Display() == display && (position == -1 || view->IsPosVisible(position))) return view;
    return nullptr;
  }
  DocView* FindDocView(VmWord window) override {
    ViewHost* host = CurrentViewHost();
    WindowMap* windows = host ? host->WindowRegistry() : nullptr;
    View* view = windows ? FindViewOfKind(*windows, window, static_cast<int>(ViewKind::kDocument)) : nullptr;
    // Nothing checks this cast at run time: it holds only as long as every view that reports
    // kDocument is a DocView.
    return static_cast<DocView*>(view);
  }
  TreeView* FindTreeView(VmWord window) override {
    WindowMap* windows = Windows();
    View* view = windows ? FindViewOfKind(*windows, window, static_cast<int>(ViewKind::kTree)) : nullptr;
    return dynamic_cast<TreeView*>(view);
  }
  std::vector<TreeView*> TreeViews() override {
    std::vector<TreeView*> trees;
    if (WindowMap* windows = Windows())
      for (HostWnd* record : windows->All())
        if (auto* tree = dynamic_cast<TreeView*>(record->Client())) trees.push_back(tree);
    return trees;
  }
  TreeView* OpenTreeViewInWindow(VmWord window, SgmlDoc* document, ElemNode* element, VmWord mode,
                                 VmWord hostFlags) override {
    if (!wnd::IsWindow(window)) return nullptr;
    auto* tree = new HostTreeView(window, document, element, mode, hostFlags);
    // The window's record owns the view; without one there is nothing to show it on.
    if (!tree->Device()) {
      // Gives up the one use a tree view starts with, which deletes it; a plain delete would
      // bypass the count.
      tree->Release();
      return nullptr;
    }
    // Asks for the first paint, as attaching a view does not itself invalidate the window.
    tree->Surface()->Invalidate();
    return tree;
  }
  DocView* NewHostDocView(VmWord window, VmWord options) override {
    return wnd::IsWindow(window) ? new HostDocView(window, options) : nullptr;
  }
  DocView* OpenDocViewInWindow(VmWord window, SgmlDoc* document, StyleSheet* sheet,
                               Navigator* navigator, VmWord partner, ElemNode* element,
                               int32_t position, VmWord options) override {
    DocViewOpening opening;
    opening.document = document;
    opening.sheet = sheet;
    opening.navigator = navigator;
    opening.partner = partner;
    opening.startElement = element;
    opening.position = position;
    opening.hostFlags = options;
    // The vm:: is needed: inside the class the plain name finds this method, which hides the free
    // function of the same name.
    return vm::OpenDocViewInWindow(window, opening);
  }
  GraphicView* FindGraphicViewOfEntity(ExtId* entity) override {
    WindowMap* windows = Windows();
    if (!windows || !entity) return nullptr;
    for (HostWnd* record : windows->All()) {
      // The kind has to be tested before the unchecked cast below; it also skips windows that show
      // no graphic view.
      if (record->ClientKind() != static_cast<int>(ViewKind::kGraphic)) continue;
      auto* view = static_cast<GraphicView*>(record->Client());
      ExtId* shown = view->Entity();
      // The same object matches at once; otherwise Equals decides, so a view opened with a
      // different ExtId object for an equal entity is found too.
      if (shown && (shown == entity || shown->Equals(*entity))) return view;
    }
    return nullptr;
  }
  void DropWebHighlights(WebFace* web, WebAnchor* anchor) override {
    WindowMap* windows = Windows();
    if (!windows) return;
    for (HostWnd* record : windows->All()) {
      if (record->ClientKind() != static_cast<int>(ViewKind::kGraphic)) continue;
      auto* view = static_cast<GraphicView*>(record->Client());
      const Hotspot* hilite = view->Hilite();
      WebAnchor* named = hilite ? hilite->Anchor() : nullptr;
      // With an anchor given, only a highlight from that very anchor is dropped; without one,
      // every highlight whose anchor belongs to the web goes. A view with no highlight, or one
      // without an anchor, is left alone.
      if (named && (anchor ? named == anchor : named->Web() == web)) view->SetHiliteSpot(nullptr, true);
    }
  }
  GraphicView* NewHostGraphicView(PlacedGraphic* placement, ExtId* entity,
                                  VmWord hostFlags) override {
    // The placement decides the window: if no registered window holds it among its renderers, no
    // view is made.
    HostWnd* window = WindowOfPlacement(placement);
    if (!window) return nullptr;
    // The window shows one view: the one there goes first.
    if (window->Client()) window->DetachClient();
    auto* view = new HostGraphicView(window, placement, entity, hostFlags);
    view->SetHostFlags(hostFlags);
    return view;
  }
  GraphicOverview* NewHostGraphicOverview(HostWnd* window) override {
    if (!window) return nullptr;
    if (window->Client()) window->DetachClient();
    return new HostGraphicOverview(window, 0);
  }
  unsigned MapGraphicViewFlags(VmWord hostFlags) override {
    return vm::MapGraphicViewFlags(hostFlags);
  }
  int HandleMessage(HostWnd* window, unsigned message, VmWord wordParam, VmWord longParam,
                    VmWord* result) override {
    // Window is used without a test, so the caller must pass a live one; the result is the
    // window's own answer.
    return window->HandleMessage(message, static_cast<uintptr_t>(wordParam), longParam, result);
  }
  void RepaintWithPalette(HostWnd* window, int flag) override {
    window->RepaintWithPalette(flag != 0);
  }

 private:
  static WindowMap* Windows() {
    ViewHost* host = CurrentViewHost();
    return host ? host->WindowRegistry() : nullptr;
  }
  // The engine window whose renderers hold the placement.
  static HostWnd* WindowOfPlacement(PlacedGraphic* placement) {
    // The registry lists renderers, not placements, so the placement must also be a
    // DeviceRenderer. One that is not, or a null one, belongs to no window.
    auto* renderer = dynamic_cast<DeviceRenderer*>(placement);
    WindowMap* windows = Windows();
    if (!renderer || !windows) return nullptr;
    // Compares by identity across the renderer lists of all windows, so the cost grows with the
    // total number of renderers.
    for (HostWnd* record : windows->All())
      for (OwnerListItem* item = record->FirstRenderer(); item; item = item->Next())
        if (item == renderer) return record;
    return nullptr;
  }
};

}  // namespace

// Built on the virtual DocViews(), so a factory that supplies only the list gets this search with
// it. The first match in list order wins, and -1 accepts any visible range.
DocView* ViewFactory::FindDocViewOfDocument(SgmlDoc* document, int32_t position) {
  for (DocView* view : DocViews())
    if (view->Document() == document && (position == -1 || view->IsPosVisible(position)))
      return view;
  return nullptr;
}

std::unique_ptr<ViewFactory> NewViewFactory() { return std::make_unique<ScreenViews>(); }

}  // namespace vm
