// A set of places in a document's text: search hits, marks and selections, with the set
// operations the query language combines its terms with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/NodeList.h"
#include "search/RangeIndex.h"
#include "search/RangeItem.h"
#include "search/RangeListWatcher.h"

namespace vm {

// Owns its items; they are deleted through the list.
class RangeList : public NodeList {
 public:
  RangeList() = default;
  ~RangeList() override;

  RangeItem* FirstItem() const { return static_cast<RangeItem*>(First()); }
  RangeItem* LastItem() const { return static_cast<RangeItem*>(Last()); }
  int Count() const;

  // The index of the items in order, made at the first lookup and kept with every change after.
  const RangeIndex& Index() const;
  // The watcher hears of every change until it is taken away; it must go before the list does.
  void AddWatcher(RangeListWatcher* watcher);
  void RemoveWatcher(RangeListWatcher* watcher);

 protected:
  void NodeLinked(ListNode* node) override;
  void NodeUnlinked(ListNode* node) override;
  void ClearingAll() override;
  void ClearedAll() override;

 private:
  void Rewatch() { SetWatched(index_ || !watchers_.empty()); }

  mutable std::unique_ptr<RangeIndex> index_;
  std::vector<RangeListWatcher*> watchers_;
  bool clearing_ = false;
};

// Append without any order check.
void RangeListAdd(RangeList& list, int32_t start, int32_t end);
void RangeListAddElem(RangeList& list, ElemNode* element);
// Inserts [start, end) in order: 1, or 0 when it overlaps an item (the list is unchanged). The
// place is looked up in the list's index: the first item starting after `start`, as a walk from
// the first item would find it.
int RangeListInsert(RangeList& list, int32_t start, int32_t end);
// The last item whose End is at most `position` (a walk back from the last item finds it); else
// the first item; none only for an empty list. Looked up in the list's index.
RangeItem* RangeListFindBefore(const RangeList& list, int32_t position);

// The set operations expect both lists in order of Start and always leave `other` empty.
// Union: an item of `other` joins unless it overlaps an item it does not cover; the items it
// covers leave. Two overlap-free lists give an overlap-free list.
void RangeListUnion(RangeList& list, RangeList& other);
// Keeps the items of `list` that equal, lie inside, or contain an item of `other`.
void RangeListIntersect(RangeList& list, RangeList& other);
void RangeListInside(RangeList& list, RangeList& other);
void RangeListContaining(RangeList& list, RangeList& other);

}  // namespace vm
