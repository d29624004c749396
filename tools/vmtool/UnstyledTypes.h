// The element types of a document that a style sheet gives no style: an element without a style
// is a block, so one missing inline style breaks sentences apart wherever that type is used.
#pragma once

#include <string>

namespace vm {
class ElemNode;
class StyleSheet;
}  // namespace vm

namespace vmtool {

// One line per type whose elements matched no style, "NAME COUNT", sorted by name; empty when
// every element of the subtree matched one.
std::string UnstyledTypes(vm::ElemNode* root, const vm::StyleSheet& sheet);

}  // namespace vmtool
