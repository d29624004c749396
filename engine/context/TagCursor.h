// The object behind an HTAG: an element of a document (none: the document's root).
//
// Stand-in: it names the element only; the web code's tag cursor will also walk the tree.
#pragma once

namespace vm {

class ElemNode;
class SgmlDoc;

class TagCursor {
 public:
  TagCursor(SgmlDoc* document, ElemNode* element) : document_(document), element_(element) {}
  TagCursor(const TagCursor&) = delete;
  TagCursor& operator=(const TagCursor&) = delete;

  SgmlDoc* Document() const { return document_; }
  ElemNode* Element() const { return element_; }

 private:
  SgmlDoc* document_;
  ElemNode* element_;
};

}  // namespace vm
