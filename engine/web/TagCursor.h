// The object behind an HTAG: a tree cursor of its own class, owned by its handle entry.
#pragma once

#include "web/TreeCursor.h"

namespace vm {

class TagCursor : public TreeCursor {
 public:
  // On the node, or on the document's root element for none.
  TagCursor(SgmlDoc* document, ElemNode* node) : TreeCursor(document, node) {}
  TagCursor(const TagCursor& other) : TreeCursor(other) {}
  explicit TagCursor(const TreeCursor& other) : TreeCursor(other) {}
};

}  // namespace vm
