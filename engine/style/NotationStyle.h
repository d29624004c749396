// The rule of a data entity's notation: what a style editor finds for an entity of a notation
// inside an element. (Entity-reference marks look their rule up by the entity's name instead.)
#pragma once

namespace vm {

class ElemNode;
class Notation;
class Style;
class StyleSheet;

// The list "#" + the notation's name, matched from the element that holds the reference; none
// without such a list or a matching rule.
Style* FindNotationStyle(const StyleSheet& sheet, const ElemNode* element,
                         const Notation& notation);

}  // namespace vm
