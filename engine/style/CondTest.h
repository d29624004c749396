// The boolean nodes of a compiled condition: AND/OR of two conditions, and the comparison (or
// presence test) of operands. Each answers for an element or for an entity reference.
#pragma once

#include <cstdint>
#include <memory>

#include "core/SmallBlockPool.h"
#include "style/CondOperand.h"

namespace vm {

class CondTest : public PooledObject {
 public:
  enum Flag : uint8_t { kNegate = 0x01, kAnd = 0x02 };

  CondTest() = default;
  CondTest(const CondTest&) = delete;
  CondTest& operator=(const CondTest&) = delete;
  virtual ~CondTest() = default;

  virtual bool EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display);
  virtual bool EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                          DisplayNode* display);

  uint8_t Flags() const { return flags_; }
  void Negate() { flags_ ^= kNegate; }

 protected:
  bool Negated() const { return (flags_ & kNegate) != 0; }

  uint8_t flags_ = 0;
};

// left AND right, or left OR right; the right is evaluated only when the left does not decide.
class CondLogic final : public CondTest {
 public:
  CondLogic(std::unique_ptr<CondTest> left, std::unique_ptr<CondTest> right, bool isAnd)
      : left_(std::move(left)), right_(std::move(right)) {
    if (isAnd) flags_ |= kAnd;
  }
  bool EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) override;
  bool EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                  DisplayNode* display) override;

 private:
  template <typename Eval>
  bool Combine(Eval eval);

  std::unique_ptr<CondTest> left_;
  std::unique_ptr<CondTest> right_;
};

// Without a right operand, whether the left has a value; with one, whether both have none or
// both have equal values (case-blind).
class CondEqual final : public CondTest {
 public:
  CondEqual(std::unique_ptr<CondOperand> left, std::unique_ptr<CondOperand> right)
      : left_(std::move(left)), right_(std::move(right)) {}
  bool EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) override;
  bool EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                  DisplayNode* display) override;

 private:
  bool Compare(const char* left, const char* right) const;

  std::unique_ptr<CondOperand> left_;
  std::unique_ptr<CondOperand> right_;
};

}  // namespace vm
