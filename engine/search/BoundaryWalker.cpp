/*
 * Walks the starts and ends of the elements within a scope element in rising order, giving each
 * position once. Next repeats Step until the position grows; Step goes down through Descend or up
 * through Climb, depending on the state the last step left. The scope's own start is not reported,
 * since the constructor moves past it. After the scope's end, the walk answers one position beyond
 * it.
 */
#include "search/BoundaryWalker.h"

#include "sgml/model/ElemNode.h"

namespace vm {

namespace {
int32_t StartOf(const ElemNode* e) { return static_cast<int32_t>(e->Start()); }
int32_t EndOf(const ElemNode* e) { return static_cast<int32_t>(e->End()); }
}  // namespace

BoundaryWalker::BoundaryWalker(const ElemNode* scope) : scope_(scope), element_(scope) {
  current_ = StartOf(scope);
  Next();
}

int32_t BoundaryWalker::Next() {
  // Empty elements report the same position as their start and end: give it once.
  const int32_t last = current_;
  int32_t position;
  do {
    position = Step();
  } while (position <= last && state_ != State::kDone);
  current_ = position;
  return current_;
}

int32_t BoundaryWalker::SeekTo(int32_t position) {
  while (current_ < position && state_ != State::kDone) Next();
  return current_;
}

// Children that start where their parent does are passed through without a stop, as that position
// is already given. For 10..30 with a first child 15..20 the answer is 15; with a childless first
// child 10..20 it is 20.
int32_t BoundaryWalker::Descend(const ElemNode* element) {
  while (const ElemNode* child = element->FirstChild()) {
    if (child->Start() != element->Start()) {
      element_ = child;
      state_ = State::kAtStart;
      return StartOf(child);
    }
    element = child;
  }
  element_ = element;
  state_ = State::kAtEnd;
  return EndOf(element);
}

// From `from`, the nearest ancestor below the scope that has a next sibling or ends later.
int32_t BoundaryWalker::Climb(const ElemNode* from) {
  for (const ElemNode* a = from; a && a != scope_; a = a->Parent()) {
    if (const ElemNode* sibling = a->NextSibling()) {
      // A sibling that starts where this element ends adds no new position, so its content is
      // entered at once.
      if (sibling->Start() == a->End()) return Descend(sibling);
      element_ = sibling;
      state_ = State::kAtStart;
      return StartOf(sibling);
    }
    const ElemNode* parent = a->Parent();
    // A parent ending at the same place is climbed past. Otherwise its end is reported, and
    // element_ stays on the child so that Step can resume from the parent.
    if (parent && parent->End() > a->End()) {
      element_ = a;
      state_ = State::kAtParentEnd;
      return EndOf(parent);
    }
  }
  state_ = State::kDone;
  return EndOf(scope_) + 1;
}

int32_t BoundaryWalker::Step() {
  switch (state_) {
    case State::kAtStart:
      return Descend(element_);
    case State::kAtEnd:
      return element_ == scope_ ? (state_ = State::kDone, EndOf(scope_) + 1) : Climb(element_);
    case State::kAtParentEnd:
      return Climb(element_->Parent());
    case State::kDone:
      break;
  }
  return EndOf(scope_) + 1;
}

}  // namespace vm
