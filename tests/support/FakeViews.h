// A recording fake of the views, engine windows and the engine's own dialogs.
#pragma once

#include <vector>

#include "support/FakeObjects.h"
#include "view/ViewServices.h"

namespace vm::test {

class FakeWorld;

class FakeViews : public ViewServices {
 public:
  explicit FakeViews(FakeWorld& world) : world_(world) {}
  std::vector<DocView*> DocViews() override;
  VmWord ViewWindow(DocView* view) override { return FakeOf<FakeView>(view)->window; }
  DisplayNode* ViewDisplay(DocView* view) override;
  bool AcceptsJumps(DocView* view) override { return FakeOf<FakeView>(view)->acceptsJumps; }
  int32_t FirstVisiblePos(DocView* view) override { return FakeOf<FakeView>(view)->firstVisible; }
  bool IsPosVisible(DocView* view, int32_t position) override;
  void GotoPos(DocView* view, int32_t position) override;
  void SelectRange(DocView* view, int32_t from, int32_t to) override;
  void BringToFront(DocView* view) override;
  StyleSheet* ViewStyleSheet(DocView*) override { return nullptr; }
  VmWord HostOptions(DocView* view) override { return FakeOf<FakeView>(view)->hostOptions; }
  DocView* FindDocViewOfDisplay(DisplayNode* display, int32_t position) override;
  DocView* FindDocView(VmWord window) override;
  TreeView* FindTreeView(VmWord window) override;
  VmWord TreePartnerWindow(TreeView* tree) override;
  DocView* NewHostDocView(VmWord window, VmWord options) override;
  void SetDisplayAt(DocView* view, DisplayNode* display, int32_t position, int layout) override;
  DocView* OpenDocViewInWindow(VmWord window, SgmlDoc* doc, VmWord styleSheet, VmWord navigator,
                               VmWord partner, ElemNode* elem, int32_t position,
                               VmWord options) override;
  GraphicView* FindGraphicViewOfEntity(ExtId* entity) override;
  VmWord GraphicViewWindow(GraphicView* view) override;
  void ZoomToHotspot(GraphicView* view, const GraphicRegion& region) override;
  GraphicView* NewHostGraphicView(PlacedGraphic* placement, ExtId* entity,
                                  VmWord hostFlags) override;
  GraphicOverview* NewHostGraphicOverview(HostWnd* window) override;
  unsigned MapGraphicViewFlags(VmWord hostFlags) override;
  void ResetGraphicView(GraphicView* view, unsigned flags, int32_t zoom, int32_t x,
                        int32_t y) override;
  void SetViewFlags(GraphicView* view, unsigned flags) override;
  void AttachOverview(GraphicView* view, GraphicOverview* overview) override;
  void Invalidate(GraphicView* view) override;
  int HandleMessage(HostWnd* window, unsigned message, VmWord wordParam, VmWord longParam,
                    VmWord* result) override;
  void RepaintWithPalette(HostWnd* window, int flag) override;
  int ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, int flag) override;
  int ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor) override;
  int RunListDlg(VmWord owner, ChoiceList* choices) override;
  void CloseDlgs(const void* anchorOrWeb) override;
  void RefreshDlgsOfWeb(Web* web) override;
  VmWord DialogWindow(DialogController* dialog) override;
  int DialogKind(DialogController* dialog) override;

 private:
  FakeWorld& world_;
};

}  // namespace vm::test
