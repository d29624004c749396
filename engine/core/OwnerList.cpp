// Intrusive doubly linked lists whose items know the list they are in.
#include "core/OwnerList.h"

namespace vm {

OwnerListItem::~OwnerListItem() { Unlink(); }

void OwnerListItem::Forget() {
  owner_ = nullptr;
  prev_ = nullptr;
  next_ = nullptr;
}

void OwnerListItem::Unlink() {
  if (!owner_) return;
  if (prev_) {
    prev_->next_ = next_;
  } else {
    owner_->first_ = next_;
  }
  if (next_) {
    next_->prev_ = prev_;
  } else {
    owner_->last_ = prev_;
  }
  Forget();
}

void OwnerListItem::InsertAfter(OwnerListItem* other) {
  if (!owner_ || other == this) return;
  other->Unlink();
  other->owner_ = owner_;
  other->prev_ = this;
  other->next_ = next_;
  if (next_) {
    next_->prev_ = other;
  } else {
    owner_->last_ = other;
  }
  next_ = other;
}

OwnerList::~OwnerList() { LetGoAll(); }

void OwnerList::Append(OwnerListItem* item) {
  item->Unlink();
  item->owner_ = this;
  item->prev_ = last_;
  if (last_) {
    last_->next_ = item;
  } else {
    first_ = item;
  }
  last_ = item;
}

void OwnerList::Prepend(OwnerListItem* item) {
  item->Unlink();
  item->owner_ = this;
  item->next_ = first_;
  if (first_) {
    first_->prev_ = item;
  } else {
    last_ = item;
  }
  first_ = item;
}

OwnerListItem* OwnerList::PopFirst() {
  OwnerListItem* item = first_;
  if (item) item->Unlink();
  return item;
}

OwnerListItem* OwnerList::PopLast() {
  OwnerListItem* item = last_;
  if (item) item->Unlink();
  return item;
}

void OwnerList::LetGoAll() {
  // Letting go must also clear each item's owner and links: an item that still named this list
  // would write into it (or into freed memory) when it is unlinked or deleted later.
  OwnerListItem* item = first_;
  first_ = nullptr;
  last_ = nullptr;
  while (item) {
    OwnerListItem* next = item->next_;
    item->Forget();
    item = next;
  }
}

OwningList::~OwningList() { OwningList::Clear(); }

void OwningList::Clear() {
  // Each item leaves the list before it is deleted: its destructor may call the host, which
  // must not find it through the list.
  while (OwnerListItem* item = PopFirst()) delete item;
}

BorrowingList::~BorrowingList() { LetGoAll(); }

}  // namespace vm
