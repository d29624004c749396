// The element-tree view: the structure of a document drawn as a tree of boxes, one per element
// with its type's name, children in a column to the right of their parent, siblings one below
// the other. The user opens and closes branches (the collapsed mark lives in the element nodes,
// so every tree view of a document shares it), drags the picture, scrolls it and selects an
// element, whose text the engine then shows.
//
// The view lives while it has uses: its window holds one, a click holds one more while the
// selection may re-enter the engine. Walks of the tree keep an explicit stack: trees of any
// depth are drawn, measured and hit-tested without recursion.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "view/View.h"

namespace vm {

class ElemNode;
class FontEntry;
class SgmlDoc;

class TreeView : public View {
 public:
  // Bits of ScrollBarsShown().
  static constexpr uint8_t kHBarShown = 0x01;
  static constexpr uint8_t kVBarShown = 0x02;
  // Room between boxes, and the margin of the root box.
  static constexpr int kGap = 8;
  static constexpr int kMargin = 5;
  // Scroll step of a line and of a wheel line.
  static constexpr int kLineStep = 10;

  // One use, one use of the document; the surface's default font sets the geometry. Without a
  // surface the view has no device and shows nothing.
  TreeView(ViewSurface* surface, SgmlDoc* document);
  ~TreeView() override;

  void AddRef();
  // Deletes the view at its last use.
  void Release();

  // The window of the document view the tree goes with, or 0 (none is named yet).
  virtual VmWord PartnerWindow() { return 0; }
  virtual SgmlDoc* Document() { return document_; }
  // Leaves the window: the tree shows nothing there any more.
  virtual void DetachFromWindow();

  void OnPaint() override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y, int shift) override;
  void OnLButtonUp(int x, int y) override;
  void OnKey(unsigned virtualKey) override;
  void OnScroll(bool horizontal, int code, int thumb) override;
  void OnWheel(int lines, int ctrl, int x, int y) override;
  void OnAutoScroll(int dx, int dy) override;
  void OnDeviceGone() override;
  int Kind() override { return static_cast<int>(ViewKind::kTree); }
  // The selection is shown through the engine's views.
  virtual void OnSelect(ElemNode* element);

  // Opens the path to the element, selects it and, when its box is not wholly in the window,
  // centres it.
  void ShowElement(ElemNode* element);
  // The element whose box holds the window point (edges included), with the point relative to
  // the box's corner; none over empty space.
  struct Hit {
    ElemNode* element = nullptr;
    int x = 0;
    int y = 0;
  };
  Hit NodeAt(int x, int y);
  // The tree's extent anew, margins included.
  void Measure();

  ElemNode* Selected() const { return selected_; }
  int32_t TreeWidth() const { return treeWidth_; }
  int32_t TreeHeight() const { return treeHeight_; }
  int BoxWidth() const { return boxWidth_; }
  int BoxHeight() const { return boxHeight_; }
  int32_t ScrollX() const { return scrollX_; }
  int32_t ScrollY() const { return scrollY_; }
  uint8_t ScrollBarsShown() const { return scrollBars_; }
  bool Panning() const { return panning_; }

 protected:
  // Repaints the whole window.
  void Repaint();

 private:
  struct Place;
  // The device's extent as the view's.
  void ReadExtent();
  void DrawTree();
  void DrawBox(ElemNode* element, int x, int y);
  void UpdateBars();
  int HitKindAt(int x, int y);

  uint16_t uses_ = 1;
  SgmlDoc* document_;
  FontEntry* font_ = nullptr;
  ElemNode* selected_ = nullptr;
  int32_t treeHeight_ = 0;
  int32_t treeWidth_ = 0;
  int viewHeight_ = 0;
  int viewWidth_ = 0;
  int boxWidth_ = 0;
  int boxHeight_ = 0;
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  bool panning_ = false;
  bool dragging_ = false;
  int dragX_ = 0;
  int dragY_ = 0;
  uint8_t scrollBars_ = 0;
};

}  // namespace vm
