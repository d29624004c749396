// A recording fake of the views' factory: the world's views, engine windows and the engine's own
// dialogs.
#pragma once

#include <memory>
#include <vector>

#include "view/ViewFactory.h"

namespace vm::test {

// Declares the view factory that a FakeWorld installs in an engine context. Lookups search the
// world's vectors, and the New and Open methods add fakes to them, so callers get borrowed
// pointers and the factory itself owns no view. The context may own the factory while it is
// installed, and the destructor then reports back to the world.
class FakeWorld;

class FakeViews final : public ViewFactory {
 public:
  explicit FakeViews(FakeWorld& world) : world_(world) {}
  ~FakeViews() override;
  std::vector<DocView*> DocViews() override;
  DocView* FindDocViewOfDisplay(DisplayNode* display, int32_t position) override;
  DocView* FindDocView(VmWord window) override;
  TreeView* FindTreeView(VmWord window) override;
  std::vector<TreeView*> TreeViews() override;
  DocView* NewHostDocView(VmWord window, VmWord options) override;
  DocView* OpenDocViewInWindow(VmWord window, SgmlDoc* document, StyleSheet* sheet,
                               Navigator* navigator, VmWord partner, ElemNode* element,
                               int32_t position, VmWord options) override;
  GraphicView* FindGraphicViewOfEntity(ExtId* entity) override;
  GraphicView* NewHostGraphicView(PlacedGraphic* placement, ExtId* entity,
                                  VmWord hostFlags) override;
  GraphicOverview* NewHostGraphicOverview(HostWnd* window) override;
  unsigned MapGraphicViewFlags(VmWord hostFlags) override;
  int HandleMessage(HostWnd* window, unsigned message, VmWord wordParam, VmWord longParam,
                    VmWord* result) override;
  void RepaintWithPalette(HostWnd* window, int flag) override;

 private:
  // Must outlive the factory, whose destructor still calls FactoryGone on it.
  FakeWorld& world_;
};

}  // namespace vm::test
