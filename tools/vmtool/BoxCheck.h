// The property every formatted document holds: in box order the text runs go forward without
// overlapping, and with the marks that stand for text they cover the formatted element's text
// exactly once, except what elements without content hold (any number of times) and what
// elements the sheet may hide hold (once or not at all).
#pragma once

#include <optional>
#include <string>

namespace vm {
class ElemNode;
class LayoutBox;
class DisplayNode;
class SgmlDoc;
class StyleSheet;
}  // namespace vm

namespace vmtool {

// The first violation, described; none when the boxes from first on (and those of the
// sub-displays they make) hold the property for the element's text. The sheet (none for an
// empty one) and the display answer which elements may be hidden.
std::optional<std::string> CheckBoxCoverage(vm::SgmlDoc& document, vm::ElemNode* element,
                                            vm::LayoutBox* first, vm::StyleSheet* sheet,
                                            vm::DisplayNode* display);

}  // namespace vmtool
