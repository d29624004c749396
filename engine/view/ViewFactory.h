// The views as the engine context reaches them beyond the members of one view: the lists of
// document and graphic views, the views it opens on host windows, the engine windows' message
// handling and palette repaint. (The engine's own dialogs are the context's.)
//
// The engine context holds one, made by NewViewFactory; tests put fakes in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "api/Vellumat.h"

namespace vm {

class ChoiceList;
class DisplayNode;
class DocView;
class ElemNode;
class ExtId;
class GraphicOverview;
class GraphicView;
class HostWnd;
class PlacedGraphic;
class Navigator;
class SgmlDoc;
class StyleSheet;
class TreeView;
class Web;
class WebAnchor;
class WebFace;

class ViewFactory {
 public:
  virtual ~ViewFactory() = default;

  // Document views, in the context's list order.
  virtual std::vector<DocView*> DocViews() = 0;
  // The first document view of the display whose visible range holds the position (any, for
  // -1), or none.
  virtual DocView* FindDocViewOfDisplay(DisplayNode* display, int32_t position) = 0;
  // The document view or tree view attached to a host window, or none.
  virtual DocView* FindDocView(VmWord window) = 0;
  virtual TreeView* FindTreeView(VmWord window) = 0;
  // Tree views, in the context's list order. The base knows none.
  virtual std::vector<TreeView*> TreeViews() { return {}; }
  // A tree view of the document on a host window, showing the element when one is given, with
  // the host's mode and flag word; none for a window that is no live window. The base makes
  // none.
  virtual TreeView* OpenTreeViewInWindow(VmWord window, SgmlDoc* document, ElemNode* element,
                                         VmWord mode, VmWord hostFlags) {
    (void)window, (void)document, (void)element, (void)mode, (void)hostFlags;
    return nullptr;
  }
  // A new document view on a host window that reports to the host, or none.
  virtual DocView* NewHostDocView(VmWord window, VmWord options) = 0;
  // A document view in a host window as the open-view export makes it, or none. The caller has
  // chosen the style sheet and the navigator (none: a plain display); the element is where the
  // view starts.
  virtual DocView* OpenDocViewInWindow(VmWord window, SgmlDoc* document, StyleSheet* sheet,
                                       Navigator* navigator, VmWord partner, ElemNode* element,
                                       int32_t position, VmWord options) = 0;
  // The first document view of the document whose visible range holds the position (any, for
  // -1), or none.
  virtual DocView* FindDocViewOfDocument(SgmlDoc* document, int32_t position);

  // The graphic view that shows the entity, or none.
  virtual GraphicView* FindGraphicViewOfEntity(ExtId* entity) = 0;
  // A new graphic view on the placement's host window, or none.
  virtual GraphicView* NewHostGraphicView(PlacedGraphic* placement, ExtId* entity,
                                          VmWord hostFlags) = 0;
  // A new overview on a host window, or none.
  virtual GraphicOverview* NewHostGraphicOverview(HostWnd* window) = 0;
  // The view's own flags for a host flag word.
  virtual unsigned MapGraphicViewFlags(VmWord hostFlags) = 0;
  // The anchor (none: every anchor of the web) is going: graphic views drop a highlight copied
  // from one of its hotspots. The base has no views.
  virtual void DropWebHighlights(WebFace* web, WebAnchor* anchor) { (void)web, (void)anchor; }

  // The engine window's handling of a message: 0 when it handled it and set the result.
  virtual int HandleMessage(HostWnd* window, unsigned message, VmWord wordParam, VmWord longParam,
                            VmWord* result) = 0;
  // Repaints the window with its palette realised, outside painting.
  virtual void RepaintWithPalette(HostWnd* window, int flag) = 0;
};

// The views' factory for a new engine context: engine windows handle their messages and repaint,
// and document, tree and graphic views open on host windows.
std::unique_ptr<ViewFactory> NewViewFactory();

}  // namespace vm
