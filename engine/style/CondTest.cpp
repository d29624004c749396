// Boolean nodes of compiled conditions.
#include "style/CondTest.h"

#include "core/StrRoutines.h"

namespace vm {

// Evaluates the boolean tree of a condition for an element or an entity reference. Logic nodes ask
// their child tests and comparisons ask their operands, with the same context handed down, and
// each applies its own negate flag to the result. The base class answers false.
bool CondTest::EvalElement(SgmlDoc*, ElemNode*, DisplayNode*) { return false; }

bool CondTest::EvalEntity(Entity*, SgmlDoc*, ElemNode*, DisplayNode*) { return false; }

template <typename Eval>
bool CondLogic::Combine(Eval eval) {
  bool left = eval(*left_);
  bool isAnd = (flags_ & kAnd) != 0;
  // The left decides when it is true under OR or false under AND.
  if (left != isAnd) return left != Negated();
  // The left was true under AND or false under OR, so the right alone gives the result.
  return eval(*right_) != Negated();
}

bool CondLogic::EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) {
  return Combine([&](CondTest& test) { return test.EvalElement(document, element, display); });
}

bool CondLogic::EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                           DisplayNode* display) {
  return Combine(
      [&](CondTest& test) { return test.EvalEntity(entity, document, holder, display); });
}

// No value equals no value but differs from every text, even an empty one. Negation comes last, so
// it also inverts presence tests.
bool CondEqual::Compare(const char* left, const char* right) const {
  bool holds;
  if (!right_) {
    holds = left != nullptr;
  } else if (!left || !right) {
    holds = !left && !right;
  } else {
    holds = StrCmpI(left, right) == 0;
  }
  return holds != Negated();
}

bool CondEqual::EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) {
  const char* left = left_->EvalElement(document, element, display);
  const char* right = right_ ? right_->EvalElement(document, element, display) : nullptr;
  return Compare(left, right);
}

bool CondEqual::EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                           DisplayNode* display) {
  const char* left = left_->EvalEntity(entity, document, holder, display);
  const char* right = right_ ? right_->EvalEntity(entity, document, holder, display) : nullptr;
  return Compare(left, right);
}

}  // namespace vm
