// Markers of the document's markup: start and end tags (when a display shows tags) and
// processing instructions, shown or hidden. They are drawn in the device's default font as small
// outlined tags with a one-pixel shadow, so markup stands apart from the text. In copied text a
// tag is atomic and an instruction gives the part of it inside the range.
#pragma once

#include <string>

#include "layout/LayoutBox.h"

namespace vm {

class TextMark;

class StartTagBox : public LayoutBox {
 public:
  StartTagBox(ElemNode* element, CharFormat* format);

  int Ascent() override;
  int Descent() override;
  // The name, the point, and the attribute square when the type declares attributes.
  int Width() override;
  int LineKind() override { return 0; }
  void* RefObject() override { return element_; }
  void Paint(int x, int y) override;
  // The attribute square (edges included, relative to the box's top-left corner) shows the
  // pop-up cursor and takes the press.
  int CursorShapeAt(int x, int y) override;
  int MouseDown(int x, int y, MouseTrack& track) override;
  // Shows the element's attribute list.
  void Activate(LayoutView* view, MouseTrack& track) override;
  // '<name a="v">' with the specified attributes; nothing for a range that ends at the tag.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;

  ElemNode* Element() const { return element_; }
  std::string Text() const;
  bool HasAttrDefs() const;
  // The attribute square relative to the box's top-left corner, edges included.
  TrackRect AttrSquare();

 private:
  ElemNode* element_;
};

class EndTagBox : public LayoutBox {
 public:
  EndTagBox(ElemNode* element, CharFormat* format);

  int Ascent() override;
  int Descent() override;
  int Width() override;
  int LineKind() override { return 0; }
  int IsGenerated() override { return 1; }
  void* RefObject() override { return element_; }
  void Paint(int x, int y) override;
  // '</name>'; nothing for an EMPTY type or a range that starts at the element's end.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;

  ElemNode* Element() const { return element_; }
  std::string Text() const;
  bool DeclaredEmpty() const;

 private:
  ElemNode* element_;
};

class ProcInstrBox : public LayoutBox {
 public:
  ProcInstrBox(TextMark* mark, CharFormat* format);

  // The label "?" and the instruction's first characters (at most kLabelMax) in a hexagon.
  static constexpr int kLabelMax = 142;
  int Ascent() override;
  int Descent() override;
  int Width() override;
  int LineKind() override { return 0; }
  // The instruction's own item between the anchor marks inside it.
  void EmitItems(NodeList& items) override;
  void Paint(int x, int y) override;
  // '<?' + the part of the instruction inside the range + '>'; nothing when no part is.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;

  TextMark* Mark() const { return mark_; }
  std::string Label() const;

 private:
  TextMark* mark_;
};

// An instruction not shown: no extent and no text of its own.
class HiddenProcInstrBox : public LayoutBox {
 public:
  HiddenProcInstrBox(TextMark* mark, CharFormat* format);

  // Only the anchor marks inside the instruction show.
  void EmitItems(NodeList& items) override;

  TextMark* Mark() const { return mark_; }

 private:
  TextMark* mark_;
};

}  // namespace vm
