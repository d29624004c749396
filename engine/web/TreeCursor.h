// A position in the element tree of one document: either an element node or a text gap, a run of
// character data between two sibling nodes, before the first child or after the last child of an
// element. Walks by siblings or in document order visit text gaps as positions of their own.
//
// The cursor holds one use of its document and stores node pointers, so the tree must not change
// while cursors stand on it. Every walk follows parent and sibling links, never recursion, so
// trees of any depth are safe.
#pragma once

#include <cstdint>

#include "core/CountedRef.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

class ElemNode;

class TreeCursor {
 public:
  // On the node, or on the document's root element for none. A cursor without a document
  // stands nowhere: every move fails.
  TreeCursor(SgmlDoc* document, ElemNode* node);
  TreeCursor(const TreeCursor& other) { CopyFrom(other); }
  TreeCursor& operator=(const TreeCursor&) = delete;
  virtual ~TreeCursor() = default;

  // A second cursor on the same document (one more use) at the same place.
  void CopyFrom(const TreeCursor& other);
  // The place of the other cursor when both stand on one document; otherwise nothing changes.
  void Assign(const TreeCursor& other);
  // On the node, with its parent and siblings.
  void SetNode(ElemNode* node);

  SgmlDoc* Document() const { return document_.Get(); }
  ElemNode* Parent() const { return parent_; }
  ElemNode* Previous() const { return previous_; }
  ElemNode* Next() const { return next_; }
  // The node at the place; none on a text gap.
  ElemNode* Current() const { return current_; }
  bool OnGap() const { return current_ == nullptr; }
  // Same document and the same four links.
  bool SamePlace(const TreeCursor& other) const;

  // Each answers false, with the cursor unchanged, when the move is impossible.
  bool MoveUp();
  bool MoveDown();
  bool MovePrev();
  bool MoveNext();
  bool MoveNextInDocument();
  bool MovePrevInDocument();
  void MoveToRoot();
  void MoveFirstSibling();
  void MoveLastSibling();
  // From a node with children to the last place inside it; nothing on a gap or a leaf.
  void MoveLastDescendant();

  // Whether the node at the other cursor is a proper ancestor of this place.
  bool IsInside(const TreeCursor& other) const;
  // The element type's name; "#PNODE" on a gap.
  const char* NodeName() const;
  // Declared attributes of the node's type (specified or not); 0 on a gap.
  int AttrCount() const;
  const char* AttrName(int index) const;
  // The specified value, else the declared default; none on a gap.
  const char* AttrValue(const char* name) const;
  // The text range of the place: a node's own, a gap's between its neighbours.
  void GetRange(int64_t& start, int64_t& end) const;
  int64_t StartOffset() const;
  // The structured length of a node (entity references as "&name;") unless raw; else, and on a
  // gap, the length of the range.
  int64_t TextLength(bool raw) const;
  // At most size - 1 characters and a NUL; nothing at all for a size below 1. Answers the
  // characters written.
  int64_t CopyText(bool raw, char* buffer, int64_t size) const;

 private:
  void SetGap(ElemNode* parent, ElemNode* previous, ElemNode* next);
  // On the node's first child, or on the text before it.
  void SetFirstInside(ElemNode* node);
  // On the sibling after the node, or on the text between them.
  void SetAfter(ElemNode* parent, ElemNode* node, ElemNode* after);
  // The last place inside a node with children: its trailing gap when text follows the last
  // child, else the last place inside that child when it has children, else the last child.
  void SetLastInside(ElemNode* node);

  CountedRef<SgmlDoc> document_;
  ElemNode* parent_ = nullptr;
  ElemNode* previous_ = nullptr;
  ElemNode* next_ = nullptr;
  ElemNode* current_ = nullptr;
};

}  // namespace vm
