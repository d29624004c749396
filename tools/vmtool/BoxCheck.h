// The property every formatted document holds with an empty style sheet: in box order the text
// runs go forward without overlapping, and with the marks that stand for text they cover the
// formatted element's text exactly once, except what elements without content hold.
#pragma once

#include <optional>
#include <string>

namespace vm {
class ElemNode;
class LayoutBox;
class SgmlDoc;
}  // namespace vm

namespace vmtool {

// The first violation, described; none when the boxes from first on (and those of the
// sub-displays they make) hold the property for the element's text.
std::optional<std::string> CheckBoxCoverage(const vm::SgmlDoc& document, vm::ElemNode* element,
                                            vm::LayoutBox* first);

}  // namespace vmtool
