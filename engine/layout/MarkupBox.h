// Markers of the document's markup: start and end tags (when a display shows tags) and
// processing instructions, shown or hidden. In copied text a tag is atomic and an instruction
// gives the part of it inside the range.
#pragma once

#include <string>

#include "layout/LayoutBox.h"

namespace vm {

class TextMark;

class StartTagBox : public LayoutBox {
 public:
  StartTagBox(ElemNode* element, CharFormat* format);

  int LineKind() override { return 0; }
  void* RefObject() override { return element_; }
  // '<name a="v">' with the specified attributes; nothing for a range that ends at the tag.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;

  ElemNode* Element() const { return element_; }
  std::string Text() const;

 private:
  ElemNode* element_;
};

class EndTagBox : public LayoutBox {
 public:
  EndTagBox(ElemNode* element, CharFormat* format);

  int LineKind() override { return 0; }
  int IsGenerated() override { return 1; }
  void* RefObject() override { return element_; }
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

  int LineKind() override { return 0; }
  // '<?' + the part of the instruction inside the range + '>'; nothing when no part is.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;

  TextMark* Mark() const { return mark_; }

 private:
  TextMark* mark_;
};

// An instruction not shown: no extent and no text of its own.
class HiddenProcInstrBox : public LayoutBox {
 public:
  HiddenProcInstrBox(TextMark* mark, CharFormat* format);

  TextMark* Mark() const { return mark_; }

 private:
  TextMark* mark_;
};

}  // namespace vm
