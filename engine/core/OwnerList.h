// Intrusive doubly linked lists whose items know the list they are in.
#pragma once

namespace vm {

class OwnerList;

// Base of items that know their list. An item is in at most one list at a time; deleting a
// linked item takes it out of its list first.
class OwnerListItem {
 public:
  OwnerListItem() = default;
  OwnerListItem(const OwnerListItem&) = delete;
  OwnerListItem& operator=(const OwnerListItem&) = delete;
  virtual ~OwnerListItem();

  // Takes the item out of its list (relinking the neighbours and the list's ends) and clears its
  // owner and links. Does nothing for an item in no list.
  void Unlink();
  // Links `other` right after this item in this item's list (so it is appended when this item is
  // last). Does nothing when this item is in no list. `other` leaves any list it was in first.
  void InsertAfter(OwnerListItem* other);

  OwnerList* Owner() const { return owner_; }
  OwnerListItem* Prev() const { return prev_; }
  OwnerListItem* Next() const { return next_; }

 private:
  friend class OwnerList;
  void Forget();

  OwnerList* owner_ = nullptr;
  OwnerListItem* prev_ = nullptr;
  OwnerListItem* next_ = nullptr;
};

// A list of OwnerListItems. An owning list deletes its items when cleared or destroyed; a list
// that does not own them only lets go of them, leaving each with no owner and no links.
class OwnerList {
 public:
  explicit OwnerList(bool ownsItems);
  OwnerList(const OwnerList&) = delete;
  OwnerList& operator=(const OwnerList&) = delete;
  virtual ~OwnerList();

  // Link the item at the end or the front; an item still in a list leaves it first.
  void Append(OwnerListItem* item);
  void Prepend(OwnerListItem* item);
  // Unlink the first or last item (owner and links cleared); none when the list is empty.
  OwnerListItem* PopFirst();
  OwnerListItem* PopLast();
  void Clear();

  OwnerListItem* First() const { return first_; }
  OwnerListItem* Last() const { return last_; }
  bool IsEmpty() const { return first_ == nullptr; }
  bool OwnsItems() const { return ownsItems_; }

 private:
  friend class OwnerListItem;

  bool ownsItems_;
  OwnerListItem* first_ = nullptr;
  OwnerListItem* last_ = nullptr;
};

}  // namespace vm
