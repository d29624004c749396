// What the engine context asks of the views: the document views and their displays, positions
// and selections; host document views; tree views; graphic views and overviews; the engine
// windows' message handling and palette repaint; and the engine's own dialogs.
//
// Views, dialogs and graphics are opaque here. The base answers "nothing there"; the view code
// installs the real implementation, tests install recording fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "api/Vellumat.h"
#include "core/ServiceSlot.h"

namespace vm {

class ChoiceList;
class DialogController;
class DisplayNode;
class DocView;
class ElemNode;
class ExtId;
class GraphicOverview;
class GraphicView;
class HostWnd;
class PlacedGraphic;
class SgmlDoc;
class StyleSheet;
class TreeView;
class Web;
class WebAnchor;
struct GraphicRegion;

// Host option bits of a view opened on a host window.
inline constexpr VmWord kHostViewLayout = 0x4000;     // lay out when the display is attached
inline constexpr VmWord kHostViewNoSelect = 0x1000;   // a jump does not select its range

class ViewServices : public ServiceSlot<ViewServices> {
 public:
  ViewServices() = default;
  ViewServices(const ViewServices&) = delete;
  ViewServices& operator=(const ViewServices&) = delete;
  virtual ~ViewServices() = default;

  // Document views, in the context's list order.
  virtual std::vector<DocView*> DocViews() { return {}; }
  virtual VmWord ViewWindow(DocView*) { return 0; }
  virtual DisplayNode* ViewDisplay(DocView*) { return nullptr; }
  virtual bool AcceptsJumps(DocView*) { return false; }
  virtual int32_t FirstVisiblePos(DocView*) { return 0; }
  virtual bool IsPosVisible(DocView*, int32_t) { return false; }
  // Makes the position visible (a view that records its places records the one it leaves).
  virtual void GotoPos(DocView*, int32_t) {}
  virtual void SelectRange(DocView*, int32_t /*from*/, int32_t /*to*/) {}
  virtual void BringToFront(DocView*) {}
  virtual StyleSheet* ViewStyleSheet(DocView*) { return nullptr; }
  // The options a view on a host window was opened with; 0 for the engine's own views.
  virtual VmWord HostOptions(DocView*) { return 0; }

  // The first view of the display whose visible range holds the position (any, for -1).
  virtual DocView* FindDocViewOfDisplay(DisplayNode*, int32_t /*position*/) { return nullptr; }
  // The document view or tree view attached to a host window.
  virtual DocView* FindDocView(VmWord /*window*/) { return nullptr; }
  virtual TreeView* FindTreeView(VmWord /*window*/) { return nullptr; }
  virtual VmWord TreePartnerWindow(TreeView*) { return 0; }
  // A document view on a host window that reports to the host.
  virtual DocView* NewHostDocView(VmWord /*window*/, VmWord /*options*/) { return nullptr; }
  // Attaches the display at the position; with layout set it lays out and repaints.
  virtual void SetDisplayAt(DocView*, DisplayNode*, int32_t /*position*/, int /*layout*/) {}
  // A document view in a host window as the open-view export makes it.
  virtual DocView* OpenDocViewInWindow(VmWord /*window*/, SgmlDoc*, VmWord /*styleSheet*/,
                                       VmWord /*navigator*/, VmWord /*partner*/, ElemNode*,
                                       int32_t /*position*/, VmWord /*options*/) {
    return nullptr;
  }

  // Graphic views.
  virtual GraphicView* FindGraphicViewOfEntity(ExtId*) { return nullptr; }
  virtual VmWord GraphicViewWindow(GraphicView*) { return 0; }
  virtual void ZoomToHotspot(GraphicView*, const GraphicRegion&) {}
  virtual GraphicView* NewHostGraphicView(PlacedGraphic*, ExtId*, VmWord /*hostFlags*/) {
    return nullptr;
  }
  virtual GraphicOverview* NewHostGraphicOverview(HostWnd*) { return nullptr; }
  virtual unsigned MapGraphicViewFlags(VmWord hostFlags) {
    return static_cast<unsigned>(hostFlags);
  }
  virtual void ResetGraphicView(GraphicView*, unsigned /*flags*/, int32_t /*zoom*/,
                                int32_t /*x*/, int32_t /*y*/) {}
  virtual void SetViewFlags(GraphicView*, unsigned) {}
  virtual void AttachOverview(GraphicView*, GraphicOverview*) {}
  virtual void Invalidate(GraphicView*) {}

  // The engine window's handling of a message: 0 when it handled it and set the result.
  virtual int HandleMessage(HostWnd*, unsigned /*message*/, VmWord /*wordParam*/,
                            VmWord /*longParam*/, VmWord* /*result*/) {
    return 1;
  }
  virtual void RepaintWithPalette(HostWnd*, int /*flag*/) {}

  // The engine's own dialogs.
  virtual int ShowNoteDlgForAnchor(VmWord /*owner*/, WebAnchor*, int /*flag*/) { return 0; }
  virtual int ShowLinkDlgForAnchor(VmWord /*owner*/, WebAnchor*) { return 0; }
  // Runs a list dialog on the choices; the dialog takes the list.
  virtual int RunListDlg(VmWord owner, ChoiceList* choices);
  virtual void CloseDlgs(const void* /*anchorOrWeb*/) {}
  virtual void RefreshDlgsOfWeb(Web*) {}
  virtual VmWord DialogWindow(DialogController*) { return 0; }
  // The dialog's kind: 0 input, 1 list, 2 note, 3 link, 4 print, 5 printer set-up.
  virtual int DialogKind(DialogController*) { return 0; }
};

}  // namespace vm
