// An intrusive list that holds one use of each of its counted items.
#pragma once

#include "core/CountedRef.h"
#include "core/OwnerList.h"

namespace vm {

// T derives from OwnerListItem and RefCounted. The list holds one use of every item: an item
// leaves with Drop, Clear or the list's end, which give that use back, so the item goes then
// unless someone else still holds it. Items enter only through Add, so the list never counts a
// use it was not given; MoveToEnd and MoveToFront reorder items already listed.
template <typename T>
class CountedList : public OwnerList {
 public:
  CountedList() = default;
  ~CountedList() override { CountedList::Clear(); }

  void Add(CountedRef<T> item) { OwnerList::Append(item.Detach()); }
  void AddFront(CountedRef<T> item) { OwnerList::Prepend(item.Detach()); }
  void MoveToEnd(T* listed) { OwnerList::Append(listed); }
  void MoveToFront(T* listed) { OwnerList::Prepend(listed); }
  void Drop(T* listed) {
    listed->Unlink();
    listed->Release();
  }
  void Clear() override {
    while (OwnerListItem* item = First()) Drop(static_cast<T*>(item));
  }

  T* FirstItem() const { return static_cast<T*>(First()); }
  T* LastItem() const { return static_cast<T*>(Last()); }
  bool Holds(const T* item) const { return item && item->Owner() == this; }
  int Count() const {
    int count = 0;
    for (OwnerListItem* item = First(); item; item = item->Next()) ++count;
    return count;
  }

 private:
  // Hidden: an item linked without Add would be released without a use.
  using OwnerList::Append;
  using OwnerList::Prepend;
};

}  // namespace vm
