// A view that answers nothing: for tests that only need a view's identity on the current level.
#pragma once

#include "layout/LayoutView.h"

namespace vm::test {

class StubLayoutView : public LayoutView {
 public:
  VmWord Window() override { return 0; }
  SgmlDoc* Document() override { return nullptr; }
  DisplayNode* Display() override { return nullptr; }
  void DrawBackground(int, int, int, int) override {}
  PlacedGraphic* RendererForKey(Graphic*, const void*) override { return nullptr; }
  bool ParkEmbedded(PlacedGraphic*, const void*) override { return false; }
  void RepaintRange(int32_t, int32_t) override {}
  void PlaceLines(int, intptr_t) override {}
  void Relayout() override {}
  void ReleaseDisplay() override {}
  void RebindDisplay() override {}
  void DropDeletedDisplay() override {}
  vm::Navigator* Navigator() override { return nullptr; }
  void GotoPos(int32_t) override {}
  // Lives as long as its test keeps it.
  void AddRef() override {}
  void Release() override {}
  LayoutBox* CurrentNavEntry() override { return nullptr; }
  void SetCurrentNavEntry(LayoutBox*) override {}
  void Jump(ElemNode*, ElemNode*, int32_t) override {}
  int ActivateLink(SgmlDoc*, ElemNode*) override { return 0; }
  int ActivateLinkElement(ElemNode*, const LinkRule*) override { return 0; }
  void OpenReference(SgmlDoc*, ElemNode*, SgmlDoc*, int32_t, int32_t) override {}
  void ShowDocPosition(SgmlDoc*, int32_t, int32_t) override {}
};

}  // namespace vm::test
