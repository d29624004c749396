// The element boundaries inside a scope element, in increasing order.
#pragma once

#include <cstdint>

namespace vm {

class ElemNode;

// Steps through the positions at which an element of the scope's subtree starts or ends,
// without repeats and leaving out the scope's own start; after the last it gives the scope's
// end plus one. Walks the tree without recursion.
class BoundaryWalker {
 public:
  explicit BoundaryWalker(const ElemNode* scope);

  int32_t Current() const { return current_; }
  int32_t Next();
  // Moves forward to the first boundary at or after `position` and answers it.
  int32_t SeekTo(int32_t position);
  bool IsBoundary(int32_t position) { return SeekTo(position) == position; }

 private:
  enum class State { kAtStart, kAtEnd, kAtParentEnd, kDone };
  int32_t Step();
  int32_t Descend(const ElemNode* element);
  int32_t Climb(const ElemNode* from);

  const ElemNode* scope_;
  const ElemNode* element_;
  State state_ = State::kAtStart;
  int32_t current_;
};

}  // namespace vm
