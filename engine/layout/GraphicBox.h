// An element shown collapsed as an icon of the style sheet: the element's own boxes go to a
// sub-display made for it, which activating the icon opens in a view of its own. Copying across
// the icon copies the element's content.
#pragma once

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "layout/LayoutBox.h"

namespace vm {

class DisplayNode;
class Graphic;

class GraphicBox : public LayoutBox {
 public:
  // Makes the sub-display under parent (none without a parent); takes its own use of the
  // icon's graphic (none: the sheet has no such icon).
  GraphicBox(ElemNode* element, CharFormat* format, DisplayNode* parent, Atom* iconName,
             vm::Graphic* graphic);
  ~GraphicBox() override;

  int32_t TextLength() override { return end_ - Position(); }
  // The built-in default icon stands in until the icon graphic is drawn.
  int Ascent() override;
  int Descent() override;
  int Width() override;
  void* Graphic() override { return subDisplay_; }
  void* RefObject() override { return element_; }
  // The sums and the concatenation over the sub-display's boxes.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;
  // The icon graphic through the view's renderer, else the box itself with the built-in icon.
  void EmitItems(NodeList& items) override;
  void Paint(int x, int y) override;
  void PaintSelection(PaintSpan* span) override;
  int CursorShape() override { return 11; }
  int MouseDown(int x, int y, MouseTrack& track) override;
  // Brings a view already showing the sub-display to the front, else opens one.
  void Activate(LayoutView* view, MouseTrack& track) override;
  // A reloaded icon graphic takes the place of the one held.
  int Notify(int x, int y, int kind, intptr_t argument) override;

  DisplayNode* SubDisplay() const { return subDisplay_; }
  Atom* IconName() const { return iconName_.Get(); }
  vm::Graphic* IconGraphic() const { return graphic_; }

 private:
  ElemNode* element_;
  int32_t end_;
  DisplayNode* subDisplay_;
  CountedRef<Atom> iconName_;
  vm::Graphic* graphic_;
};

}  // namespace vm
