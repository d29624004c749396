#include "search/RangeList.h"

#include <algorithm>
#include <climits>

namespace vm {

RangeList::~RangeList() {
  // The items go with the list; neither the index nor the watchers hear of them.
  watchers_.clear();
  index_.reset();
  SetWatched(false);
}

const RangeIndex& RangeList::Index() const {
  if (!index_) {
    index_ = std::make_unique<RangeIndex>(*this);
    const_cast<RangeList*>(this)->Rewatch();
  }
  return *index_;
}

void RangeList::AddWatcher(RangeListWatcher* watcher) {
  watchers_.push_back(watcher);
  Rewatch();
}

void RangeList::RemoveWatcher(RangeListWatcher* watcher) {
  std::erase(watchers_, watcher);
  Rewatch();
}

void RangeList::NodeLinked(ListNode* node) {
  auto* item = static_cast<RangeItem*>(node);
  if (index_) index_->Linked(item);
  for (RangeListWatcher* watcher : watchers_) watcher->Linked(*item);
}

void RangeList::NodeUnlinked(ListNode* node) {
  if (clearing_) return;
  auto* item = static_cast<RangeItem*>(node);
  if (index_) index_->Unlinked(item);
  for (RangeListWatcher* watcher : watchers_) watcher->Unlinked(*item);
}

void RangeList::ClearingAll() {
  // Made again at the next lookup: cheaper than taking every item out of it.
  index_.reset();
  for (RangeListWatcher* watcher : watchers_) watcher->Cleared();
  clearing_ = true;
}

void RangeList::ClearedAll() {
  clearing_ = false;
  Rewatch();
}

int RangeList::Count() const {
  int count = 0;
  for (RangeItem* item = FirstItem(); item; item = item->NextItem()) ++count;
  return count;
}

void RangeListAdd(RangeList& list, int32_t start, int32_t end) {
  list.Append(new TextSpan(start, end));
}

void RangeListAddElem(RangeList& list, ElemNode* element) { list.Append(new ElemRange(element)); }

int RangeListInsert(RangeList& list, int32_t start, int32_t end) {
  RangeItem* last = list.LastItem();
  if (!last || start >= last->End()) {
    list.Append(new TextSpan(start, end));
    return 1;
  }
  RangeItem* first = list.FirstItem();
  if (end <= first->Start()) {
    list.Prepend(new TextSpan(start, end));
    return 1;
  }
  // The first item starting after `start`; none when `start` lies in the last item.
  RangeItem* item = list.Index().FirstStartingAfter(start);
  if (!item || item->Start() < end) return 0;
  RangeItem* prev = item->PrevItem();
  if (prev && prev->End() > start) return 0;
  list.InsertBefore(item, new TextSpan(start, end));
  return 1;
}

RangeItem* RangeListFindBefore(const RangeList& list, int32_t position) {
  if (list.IsEmpty()) return nullptr;
  RangeItem* item = list.Index().LastEndingBy(position);
  return item ? item : list.FirstItem();
}

void RangeListUnion(RangeList& list, RangeList& other) {
  // `next` is the first item starting at or after the current candidate's start; `reach` the
  // furthest end of the items before it (element ranges may nest, so not always the last
  // one's). Candidates come in order of Start, so both only move forward.
  RangeItem* next = list.FirstItem();
  int32_t reach = INT32_MIN;
  while (auto* candidate = static_cast<RangeItem*>(other.PopFirst())) {
    const int32_t start = candidate->Start();
    const int32_t end = candidate->End();
    while (next && next->Start() < start) {
      reach = std::max(reach, next->End());
      next = next->NextItem();
    }
    // An item that starts before the candidate and ends after its start holds it or overlaps
    // it partly.
    bool keep = reach <= start;
    // The items the candidate overlaps from here on must all lie within it.
    RangeItem* after = next;
    while (keep && after && after->Start() < end) {
      if (after->End() > end || after->Equals(*candidate)) keep = false;
      after = after->NextItem();
    }
    if (!keep) {
      delete candidate;
      continue;
    }
    while (next != after) {
      RangeItem* covered = next;
      next = next->NextItem();
      list.Remove(covered);
      delete covered;
    }
    if (next) {
      list.InsertBefore(next, candidate);
    } else {
      list.Append(candidate);
    }
    reach = std::max(reach, end);
  }
}

namespace {

// Keeps the items of `list` for which `test(item, some item of other)` holds, then empties
// `other`.
template <typename Test>
void KeepMatching(RangeList& list, RangeList& other, Test test) {
  RangeItem* item = list.FirstItem();
  while (item) {
    RangeItem* following = item->NextItem();
    bool found = false;
    for (RangeItem* o = other.FirstItem(); o && !found; o = o->NextItem()) found = test(*item, *o);
    if (!found) {
      list.Remove(item);
      delete item;
    }
    item = following;
  }
  other.DeleteAll();
}

}  // namespace

void RangeListIntersect(RangeList& list, RangeList& other) {
  KeepMatching(list, other, [](const RangeItem& x, const RangeItem& y) { return x.Equals(y); });
}

void RangeListInside(RangeList& list, RangeList& other) {
  KeepMatching(list, other, [](const RangeItem& x, const RangeItem& y) { return x.IsInside(y); });
}

void RangeListContaining(RangeList& list, RangeList& other) {
  KeepMatching(list, other, [](const RangeItem& x, const RangeItem& y) { return y.IsInside(x); });
}

}  // namespace vm
