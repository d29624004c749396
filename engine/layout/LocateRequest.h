// A view's search for display items: which items match, and the callback each matching item
// reports its place to.
#pragma once

#include <cstdint>
#include <functional>

namespace vm {

class ElemNode;
class ExtId;

// Where a matching item stands: its cursor shape, text range, and its rectangle with the top at
// the baseline less the item's ascent.
struct LocateHit {
  int cursorShape = 0;
  int32_t start = 0;
  int32_t length = 0;
  int x = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct LocateRequest {
  // 0 every item; 1 items with text inside [from, to); 2 items whose box owns the element, or
  // with an entity instead, items showing that entity's picture; 3 anchor marks of the object
  // (a web anchor).
  enum Kind : int { kAny = 0, kTextInRange = 1, kOwnedElement = 2, kAnchor = 3 };

  int kind = kAny;
  int32_t from = 0;
  int32_t to = 0;
  ElemNode* element = nullptr;
  const ExtId* entity = nullptr;
  void* object = nullptr;
  // Its answer is the match's answer; a non-zero one ends a line's search.
  std::function<int(const LocateHit&)> callback;
};

}  // namespace vm
