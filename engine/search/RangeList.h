// A set of places in a document's text: search hits, marks and selections, with the set
// operations the query language combines its terms with.
#pragma once

#include <cstdint>

#include "core/NodeList.h"
#include "search/RangeItem.h"

namespace vm {

// Owns its items; they are deleted through the list.
class RangeList : public NodeList {
 public:
  RangeItem* FirstItem() const { return static_cast<RangeItem*>(First()); }
  RangeItem* LastItem() const { return static_cast<RangeItem*>(Last()); }
  int Count() const;
};

// Append without any order check.
void RangeListAdd(RangeList& list, int32_t start, int32_t end);
void RangeListAddElem(RangeList& list, ElemNode* element);
// Inserts [start, end) in order: 1, or 0 when it overlaps an item (the list is unchanged).
int RangeListInsert(RangeList& list, int32_t start, int32_t end);
// From the last item backwards, the first whose End is at most `position`; else the first item;
// none only for an empty list.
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
