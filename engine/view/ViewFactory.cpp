// The views' factory while the views are not built.
#include "view/ViewFactory.h"

#include <cassert>

#include "view/ChoiceList.h"

namespace vm {

namespace {

class NoViews final : public ViewFactory {
 public:
  std::vector<DocView*> DocViews() override { return {}; }
  DocView* FindDocViewOfDisplay(DisplayNode*, int32_t) override { return nullptr; }
  DocView* FindDocView(VmWord) override { return nullptr; }
  TreeView* FindTreeView(VmWord) override { return nullptr; }
  DocView* NewHostDocView(VmWord, VmWord) override { return Missing<DocView>(); }
  DocView* OpenDocViewInWindow(VmWord, SgmlDoc*, VmWord, VmWord, VmWord, ElemNode*, int32_t,
                               VmWord) override {
    return Missing<DocView>();
  }
  GraphicView* FindGraphicViewOfEntity(ExtId*) override { return nullptr; }
  GraphicView* NewHostGraphicView(PlacedGraphic*, ExtId*, VmWord) override {
    return Missing<GraphicView>();
  }
  GraphicOverview* NewHostGraphicOverview(HostWnd*) override {
    return Missing<GraphicOverview>();
  }
  unsigned MapGraphicViewFlags(VmWord hostFlags) override {
    return static_cast<unsigned>(hostFlags);
  }
  int HandleMessage(HostWnd*, unsigned, VmWord, VmWord, VmWord*) override { return 1; }
  void RepaintWithPalette(HostWnd*, int) override {}
  int ShowNoteDlgForAnchor(VmWord, WebAnchor*, int) override { return MissingDialog(); }
  int ShowLinkDlgForAnchor(VmWord, WebAnchor*) override { return MissingDialog(); }
  int RunListDlg(VmWord, std::unique_ptr<ChoiceList>) override { return MissingDialog(); }
  void CloseDlgs(const void*) override {}
  void RefreshDlgsOfWeb(Web*) override {}

 private:
  template <typename View>
  static View* Missing() {
    assert(!"no views are built: a view was asked for");
    return nullptr;
  }
  static int MissingDialog() {
    assert(!"no views are built: a dialog was asked for");
    return 0;
  }
};

}  // namespace

std::unique_ptr<ViewFactory> NewViewFactory() { return std::make_unique<NoViews>(); }

}  // namespace vm
