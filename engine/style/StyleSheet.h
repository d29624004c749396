// A style sheet: the styles by element name, with their formats, conditions and icons.
//
// Declared with what the engine context asks of a style sheet; the style model completes the
// class.
#pragma once

namespace vm {

class ElemNode;

class StyleSheet {
 public:
  virtual ~StyleSheet() = default;

  // Whether the sheet shows the element behind an icon: a style matching it names an icon, or
  // a qualified style of that style names one and its condition holds for the element.
  virtual bool ShowsAsIcon(ElemNode* element) = 0;
};

}  // namespace vm
