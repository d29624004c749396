// An index over a range list's items in list order, kept as items are linked and unlinked: the
// lookups that otherwise walk the list (the first item starting after a position, the last one
// ending by a position) answer in logarithmic time, with the walk's answers whatever the order.
#pragma once

#include <cstdint>

namespace vm {

class RangeItem;
class RangeList;

// A node of a wide tree in list order: a leaf holds a run of consecutive items, an inner node a
// run of consecutive nodes. Beside each entry it keeps the greatest Start and the least End at
// or below it, in arrays of their own, so a lookup reads a few cache lines a level and a list of
// 100,000 ranges is four levels deep.
struct RangeIndexNode {
  static constexpr int kWidth = 32;
  union Entry {
    RangeItem* item;
    RangeIndexNode* child;
  };
  RangeIndexNode* parent = nullptr;
  bool leaf = true;
  int count = 0;
  // For an item: its extent when it was linked (an element's range is read then).
  int32_t maxStart[kWidth];
  int32_t minEnd[kWidth];
  Entry entries[kWidth];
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
  using Node = RangeIndexNode;
  // Puts the entry at `slot` of `node`, splitting the node when it is full. `atEnd`: the entry
  // goes after every other of the list, so a full node keeps its entries and the new one starts
  // the next (lists appended in order leave their nodes full).
  void Insert(Node* node, int slot, Node::Entry entry, int32_t maxStart, int32_t minEnd, bool atEnd);
  // Takes the entry at `slot` out of `node`; a node left empty or small goes.
  void Erase(Node* node, int slot);
  // The entry's owner is now `node`.
  static void Adopt(Node* node, int slot);
  // After `node` changed: its summary in the nodes above, up to the first that does not change.
  void Refresh(Node* node);
  static int SlotOf(const Node* parent, const Node* child);
  static int SlotOfItem(const Node* leaf, const RangeItem* item);
  void FreeTree(Node* node);

  Node* root_ = nullptr;
};

}  // namespace vm
