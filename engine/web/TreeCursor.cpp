// The tree cursor's moves, queries and text.
#include "web/TreeCursor.h"

#include <algorithm>
#include <cstring>

#include "core/PagedText.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"

namespace vm {
namespace {

// Steps a cursor through an element tree in which text between children has no node of its own: a
// gap is found by comparing the end of one node with the start of the next, or with the parent's
// bounds. The place is four links: on a node current_ is set, on a gap it is null and the
// neighbours tell which gap. The moves pick a target from these links and store it through SetNode
// or SetGap. The text queries take the plain range from GetRange, or walk the node's subtree
// through TextOut, which counts or copies with the same code.
ElemNode* LastChild(const ElemNode* node) {
  ElemNode* child = node->FirstChild();
  if (!child) return nullptr;
  while (ElemNode* next = child->NextSibling()) child = next;
  return child;
}

bool HasLeadingGap(const ElemNode* node) {
  const ElemNode* first = node->FirstChild();
  return first && node->Start() < first->Start();
}

bool TextBetween(const ElemNode* before, const ElemNode* after) {
  return before->End() < after->Start();
}

// Copies or counts the structured text of a node: runs of the document's text and entity
// references written as "&name;", cut at the room left.
class TextOut {
 public:
  TextOut(const SgmlDoc& document, char* buffer, int64_t room)
      : document_(document), buffer_(buffer), room_(room) {}

  // Counting adds the full length, while copying is cut at the room left. With room 15 and 10
  // already written, a run 100 to 120 is cut to 100 to 105.
  void Run(int64_t from, int64_t to) {
    if (to <= from) return;
    if (!buffer_) {
      written_ += to - from;
      return;
    }
    to = std::min(to, from + (room_ - written_));
    // Checked again because a full buffer brings the end back to the start.
    if (to <= from || !document_.Text()) return;
    document_.Text()->CopyText(buffer_ + written_, static_cast<int32_t>(from),
                               static_cast<int32_t>(to), true);
    written_ += to - from;
  }
  void Put(const char* text, size_t length) {
    int64_t count = static_cast<int64_t>(length);
    if (buffer_) {
      // Never negative, since both writers stop at the room. A reference may be cut in its middle:
      // with 3 characters left, "&amp;" becomes "&am".
      count = std::min(count, room_ - written_);
      std::memcpy(buffer_ + written_, text, static_cast<size_t>(count));
    }
    written_ += count;
  }
  int64_t Written() const { return written_; }

 private:
  const SgmlDoc& document_;
  char* buffer_;  // none: only count
  int64_t room_;
  int64_t written_ = 0;
};

void PutReference(TextOut& out, const Entity& entity) {
  const char* name = entity.GetName();
  out.Put("&", 1);
  out.Put(name, std::strlen(name));
  out.Put(";", 1);
}

// The node's text in its structured form, walked by parent and sibling links.
void WriteStructured(TextOut& out, const ElemNode* top) {
  const ElemNode* node = top;
  bool entering = true;
  for (;;) {
    if (entering) {
      const ElemNode* first = node->FirstChild();
      // Tested before the children, so a node with an entity gives only its reference and nothing
      // below it is walked.
      if (Entity* entity = node->GetEntity()) {
        PutReference(out, *entity);
      } else if (node->Flags() & kNodeNoContent) {
        // an empty element has no text
      } else if (!first) {
        out.Run(node->Start(), node->End());
      } else {
        out.Run(node->Start(), first->Start());
        node = first;
        continue;
      }
    }
    // Leaves before the siblings are looked at, so text after the top node stays out.
    if (node == top) return;
    const ElemNode* parent = node->Parent();
    const ElemNode* next = node->NextSibling();
    // Text behind a finished node reaches to the next sibling, or to the parent's end after the
    // last child. For a parent 0 to 20 with children 5 to 9 and 12 to 15, these runs are 9 to 12
    // and 15 to 20.
    out.Run(node->End(), next ? next->Start() : parent->End());
    if (next) {
      node = next;
      entering = true;
    } else {
      node = parent;
      // The parent's children are done; entering it again would walk them forever.
      entering = false;
    }
  }
}

}  // namespace

TreeCursor::TreeCursor(SgmlDoc* document, ElemNode* node)
    : document_(CountedRef<SgmlDoc>::Share(document)) {
  if (!document) return;
  if (node) {
    SetNode(node);
  } else {
    // The other three links keep their null defaults, so MoveUp fails from here.
    current_ = document->Root();
  }
}

void TreeCursor::CopyFrom(const TreeCursor& other) {
  document_ = CountedRef<SgmlDoc>::Share(other.document_.Get());
  parent_ = other.parent_;
  previous_ = other.previous_;
  next_ = other.next_;
  current_ = other.current_;
}

void TreeCursor::Assign(const TreeCursor& other) {
  if (other.document_.Get() != document_.Get()) return;
  parent_ = other.parent_;
  previous_ = other.previous_;
  next_ = other.next_;
  current_ = other.current_;
}

void TreeCursor::SetNode(ElemNode* node) {
  current_ = node;
  parent_ = node ? node->Parent() : nullptr;
  previous_ = node ? node->PrevSibling() : nullptr;
  next_ = node ? node->NextSibling() : nullptr;
}

// A null previous means the gap before the first child, a null next the one after the last;
// callers give at least one of them. The arguments are copies, so current_ can be passed although
// it is cleared first.
void TreeCursor::SetGap(ElemNode* parent, ElemNode* previous, ElemNode* next) {
  current_ = nullptr;
  parent_ = parent;
  previous_ = previous;
  next_ = next;
}

// The node must have a child, otherwise SetNode would get null and clear the place.
void TreeCursor::SetFirstInside(ElemNode* node) {
  ElemNode* first = node->FirstChild();
  if (HasLeadingGap(node)) {
    SetGap(node, nullptr, first);
  } else {
    SetNode(first);
  }
}

void TreeCursor::SetAfter(ElemNode* parent, ElemNode* node, ElemNode* after) {
  if (TextBetween(node, after)) {
    SetGap(parent, node, after);
  } else {
    SetNode(after);
  }
}

bool TreeCursor::SamePlace(const TreeCursor& other) const {
  return document_.Get() == other.document_.Get() && parent_ == other.parent_ &&
         previous_ == other.previous_ && next_ == other.next_ && current_ == other.current_;
}

bool TreeCursor::MoveUp() {
  if (!parent_) return false;
  SetNode(parent_);
  return true;
}

bool TreeCursor::MoveDown() {
  if (!current_ || !current_->FirstChild()) return false;
  SetFirstInside(current_);
  return true;
}

bool TreeCursor::MovePrev() {
  // From a gap the neighbour is the next stop; a leading gap has none and the move fails.
  if (!current_) {
    if (!previous_) return false;
    SetNode(previous_);
    return true;
  }
  if (ElemNode* before = current_->PrevSibling()) {
    if (TextBetween(before, current_)) {
      SetGap(parent_, before, current_);
    } else {
      SetNode(before);
    }
    return true;
  }
  // Before a first child only the parent's leading text can be a place, and only when the parent
  // starts earlier.
  if (!parent_ || parent_->Start() >= current_->Start()) return false;
  SetGap(parent_, nullptr, current_);
  return true;
}

bool TreeCursor::MoveNext() {
  if (!current_) {
    if (!next_) return false;
    SetNode(next_);
    return true;
  }
  if (ElemNode* after = current_->NextSibling()) {
    SetAfter(parent_, current_, after);
    return true;
  }
  if (!parent_ || current_->End() >= parent_->End()) return false;
  SetGap(parent_, current_, nullptr);
  return true;
}

void TreeCursor::MoveToRoot() {
  if (document_) SetNode(document_->Root());
}

void TreeCursor::MoveFirstSibling() {
  // A set parent has at least one child, the current node or a neighbour of the gap, as
  // SetFirstInside needs.
  if (parent_) SetFirstInside(parent_);
}

void TreeCursor::MoveLastSibling() {
  if (!parent_) return;
  ElemNode* last = LastChild(parent_);
  if (last->End() < parent_->End()) {
    SetGap(parent_, last, nullptr);
  } else {
    SetNode(last);
  }
}

void TreeCursor::SetLastInside(ElemNode* node) {
  for (;;) {
    ElemNode* last = LastChild(node);
    if (last->End() < node->End()) {
      SetGap(node, last, nullptr);
      return;
    }
    // Goes down only into a child that has children itself, so LastChild finds one on each turn.
    if (!last->FirstChild()) {
      SetNode(last);
      return;
    }
    node = last;
  }
}

void TreeCursor::MoveLastDescendant() {
  if (current_ && current_->FirstChild()) SetLastInside(current_);
}

// Visits a node before its contents, then what follows it. A leaf's own text is part of the leaf
// and not a separate gap.
bool TreeCursor::MoveNextInDocument() {
  if (current_) {
    if (current_->FirstChild()) {
      SetFirstInside(current_);
      return true;
    }
    if (ElemNode* after = current_->NextSibling()) {
      SetAfter(parent_, current_, after);
      return true;
    }
    if (parent_ && current_->End() < parent_->End()) {
      SetGap(parent_, current_, nullptr);
      return true;
    }
  } else if (next_) {
    SetNode(next_);
    return true;
  }
  // Climb until an ancestor has something after it.
  for (ElemNode* q = parent_; q && q->Parent(); q = q->Parent()) {
    ElemNode* up = q->Parent();
    if (ElemNode* r = q->NextSibling()) {
      SetAfter(up, q, r);
      return true;
    }
    if (q->End() < up->End()) {
      SetGap(up, q, nullptr);
      return true;
    }
  }
  return false;
}

// Undoes MoveNextInDocument: a place comes after everything inside the sibling before it, and a
// parent comes before its first place.
bool TreeCursor::MovePrevInDocument() {
  ElemNode* before = current_ ? current_->PrevSibling() : previous_;
  if (!before) {
    if (!parent_) return false;
    if (current_ && parent_->Start() < current_->Start()) {
      SetGap(parent_, nullptr, current_);
    } else {
      SetNode(parent_);
    }
    return true;
  }
  // On a gap, or when the sibling touches this node, no text lies between, so the step goes to the
  // last place inside that sibling.
  if (!current_ || before->End() >= current_->Start()) {
    if (before->FirstChild()) {
      SetLastInside(before);
    } else {
      SetNode(before);
    }
    return true;
  }
  SetGap(parent_, before, current_);
  return true;
}

bool TreeCursor::IsInside(const TreeCursor& other) const {
  if (!other.current_) return false;
  // Starting at the parent keeps a node from being inside itself and works for gaps too.
  for (const ElemNode* up = parent_; up; up = up->Parent()) {
    if (up == other.current_) return true;
  }
  return false;
}

const char* TreeCursor::NodeName() const {
  return current_ ? current_->TypeNameText() : "#PNODE";
}

int TreeCursor::AttrCount() const {
  return current_ ? static_cast<int>(current_->Type()->Attrs().Count()) : 0;
}

const char* TreeCursor::AttrName(int index) const {
  // A negative index is refused before the cast, which would turn it into a huge one.
  if (!current_ || index < 0) return nullptr;
  AttrDef* def = current_->Type()->Attrs().GetAt(static_cast<size_t>(index));
  return def ? def->NameText() : nullptr;
}

const char* TreeCursor::AttrValue(const char* name) const {
  return current_ && name ? current_->GetAttr(name) : nullptr;
}

void TreeCursor::GetRange(int64_t& start, int64_t& end) const {
  if (current_) {
    start = current_->Start();
    end = current_->End();
    return;
  }
  // A cursor that stands nowhere gets the empty range at 0.
  if ((!previous_ && !next_) || !parent_) {
    start = end = 0;
    return;
  }
  // A gap between a node ending at 40 and one starting at 46 is 40 to 46; a missing neighbour is
  // replaced by the parent's bound.
  start = previous_ ? previous_->End() : parent_->Start();
  end = next_ ? next_->Start() : parent_->End();
}

int64_t TreeCursor::StartOffset() const {
  int64_t start = 0;
  int64_t end = 0;
  GetRange(start, end);
  return start;
}

int64_t TreeCursor::TextLength(bool raw) const {
  if (!raw && current_ && document_) {
    // Without a buffer the room is not used. A node 10 to 30 whose child 15 to 18 is the entity
    // "amp" counts 5 + 5 + 12 = 22, against 20 raw.
    TextOut counter(*document_, nullptr, 0);
    WriteStructured(counter, current_);
    return counter.Written();
  }
  int64_t start = 0;
  int64_t end = 0;
  GetRange(start, end);
  return end - start;
}

int64_t TreeCursor::CopyText(bool raw, char* buffer, int64_t size) const {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  if (!document_) return 0;
  // One character is kept back for the NUL, so Written() is at most size - 1 and the last store
  // stays inside the buffer.
  TextOut out(*document_, buffer, size - 1);
  if (!raw && current_) {
    WriteStructured(out, current_);
  } else {
    int64_t start = 0;
    int64_t end = 0;
    GetRange(start, end);
    out.Run(start, end);
  }
  buffer[out.Written()] = '\0';
  return out.Written();
}

}  // namespace vm
