// The items of a range list: a place in a document's text, [Start, End).
#pragma once

#include <cstdint>

#include "core/NodeList.h"

namespace vm {

class ElemNode;
struct RangeIndexNode;

class RangeItem : public ListNode {
 public:
  virtual int32_t Start() const { return -1; }
  virtual int32_t End() const { return -1; }
  // The element the range stands for; none for a plain text range.
  virtual ElemNode* Element() const { return nullptr; }
  bool Equals(const RangeItem& other) const {
    return Start() == other.Start() && End() == other.End();
  }
  // Whether this range lies within `other`. Of two nested elements with the same extent, the
  // inner one is inside the outer one and not the other way round.
  virtual bool IsInside(const RangeItem& other) const;

  RangeItem* PrevItem() const { return static_cast<RangeItem*>(Prev()); }
  RangeItem* NextItem() const { return static_cast<RangeItem*>(Next()); }

 private:
  friend class RangeIndex;
  // The leaf of its list's index that holds the item, while the list keeps one.
  RangeIndexNode* indexNode_ = nullptr;
};

// A plain text range: search hits, selections and marks.
class TextSpan : public RangeItem {
 public:
  TextSpan(int32_t start, int32_t end) : start_(start), end_(end) {}
  int32_t Start() const override { return start_; }
  int32_t End() const override { return end_; }

 private:
  int32_t start_;
  int32_t end_;
};

// The range of one element, read from the element at each call (the document owns the node).
class ElemRange : public RangeItem {
 public:
  explicit ElemRange(ElemNode* element) : element_(element) {}
  int32_t Start() const override;
  int32_t End() const override;
  ElemNode* Element() const override { return element_; }
  bool IsInside(const RangeItem& other) const override;

 private:
  ElemNode* element_;
};

}  // namespace vm
