// Intrusive singly linked lists that own their items.
#include "core/SList.h"

namespace vm {

SList::~SList() { DeleteAll(); }

void SList::Push(SListItem* item) {
  // The old first item must be saved in next_ before first_ changes, or the rest of the chain is
  // lost.
  item->next_ = first_;
  first_ = item;
}

void SList::InsertAfter(SListItem* at, SListItem* item) {
  if (!at) {
    Push(item);
    return;
  }
  item->next_ = at->next_;
  at->next_ = item;
}

SListItem* SList::RemoveAfter(SListItem* previous) {
  if (!previous) return PopFirst();
  SListItem* item = previous->next_;
  if (item) {
    previous->next_ = item->next_;
    item->next_ = nullptr;
  }
  return item;
}

SListItem* SList::PopFirst() {
  SListItem* item = first_;
  if (item) {
    first_ = item->next_;
    item->next_ = nullptr;
  }
  return item;
}

SListItem* SList::Remove(SListItem* item) {
  // `link` is the address of the pointer that leads to the current item, first_ or some next_, so
  // unlinking the first item needs no case of its own.
  for (SListItem** link = &first_; *link; link = &(*link)->next_) {
    if (*link == item) {
      *link = item->next_;
      item->next_ = nullptr;
      return item;
    }
  }
  return nullptr;
}

SListItem* SList::Detach() {
  SListItem* chain = first_;
  first_ = nullptr;
  return chain;
}

// Each item is unlinked before it is deleted, so its next_ is never read after the delete.
void SList::DeleteAll() {
  while (SListItem* item = PopFirst()) delete item;
}

}  // namespace vm
