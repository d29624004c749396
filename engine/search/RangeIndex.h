// An index over a range list's items in list order, kept as items are linked and unlinked: the
// lookups that otherwise walk the list (the first item starting after a position, the last one
// ending by a position) answer in logarithmic time, with the walk's answers whatever the order.
#pragma once

#include <cstdint>

namespace vm {

class RangeItem;
class RangeList;

// A treap in list order; each node also holds the greatest Start and the least End below it.
struct RangeIndexNode {
  RangeIndexNode* left = nullptr;
  RangeIndexNode* right = nullptr;
  RangeIndexNode* parent = nullptr;
  RangeItem* item = nullptr;
  uint32_t priority = 0;
  // The item's extent when it was linked (an element's range is read then).
  int32_t start = 0;
  int32_t end = 0;
  int32_t maxStart = 0;
  int32_t minEnd = 0;
};

class RangeIndex {
 public:
  // Indexes the list's items as they stand.
  explicit RangeIndex(const RangeList& list);
  RangeIndex(const RangeIndex&) = delete;
  RangeIndex& operator=(const RangeIndex&) = delete;
  // Unhooks every item still indexed.
  ~RangeIndex();

  // The item was just linked into the list; its neighbours tell its place.
  void Linked(RangeItem* item);
  // The item was just unlinked from the list.
  void Unlinked(RangeItem* item);

  // In list order, the first item whose Start is after `position`; none when no item's is.
  RangeItem* FirstStartingAfter(int32_t position) const;
  // In list order, the last item whose End is at most `position`; none when no item's is.
  RangeItem* LastEndingBy(int32_t position) const;

 private:
  RangeIndexNode* NewNode(RangeItem* item);
  uint32_t NextPriority();
  static void Update(RangeIndexNode* node);
  // Turns `node` above its parent, keeping the order.
  void RotateUp(RangeIndexNode* node);
  void FreeTree(RangeIndexNode* node);

  RangeIndexNode* root_ = nullptr;
  uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace vm
