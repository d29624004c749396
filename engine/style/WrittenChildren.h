// The children of an element of a style sheet or navigator file as its author wrote them. An
// element the file's DTD does not declare (a misspelt property, say) takes in whatever follows it
// up to its parent's end, since nothing ends it sooner: its children are read as its siblings,
// so the mistake costs only that element. The parser has told of it (undeclared element).
#pragma once

#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"

namespace vm {

// Undeclared in a document that has declarations: its document element has a model. Without
// one (no DTD at all) every type would look undeclared, and nothing is taken apart.
inline bool IsUndeclared(const ElemNode& element) {
  if (!element.Type() || element.Type()->Model()) return false;
  const ElemNode* root = &element;
  while (root->Parent()) root = root->Parent();
  return root->Type() && root->Type()->Model();
}

// Calls visit(child) for each child of `element` in order, an undeclared child's own children
// (in the same way) standing in its place.
template <typename Visit>
void ForEachWrittenChild(const ElemNode* element, Visit&& visit) {
  for (const ElemNode* child = element->FirstChild(); child; child = child->NextSibling()) {
    if (IsUndeclared(*child))
      ForEachWrittenChild(child, visit);
    else
      visit(child);
  }
}

}  // namespace vm
