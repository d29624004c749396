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

// A list of OwnerListItems. What it does with its items when cleared or destroyed is its type:
// an OwningList deletes them, a BorrowingList lets go of them (each left with no owner and no
// links), a CountedList gives back the use it holds of each.
class OwnerList {
 public:
  OwnerList(const OwnerList&) = delete;
  OwnerList& operator=(const OwnerList&) = delete;
  // Lets go of whatever is left; the derived list has dealt with its items before.
  virtual ~OwnerList();

  // Link the item at the end or the front; an item still in a list leaves it first.
  void Append(OwnerListItem* item);
  void Prepend(OwnerListItem* item);
  // Unlink the first or last item (owner and links cleared); none when the list is empty.
  OwnerListItem* PopFirst();
  OwnerListItem* PopLast();
  // Takes every item out, as the list's type says.
  virtual void Clear() = 0;

  OwnerListItem* First() const { return first_; }
  OwnerListItem* Last() const { return last_; }
  bool IsEmpty() const { return first_ == nullptr; }

 protected:
  OwnerList() = default;
  void LetGoAll();

 private:
  friend class OwnerListItem;

  OwnerListItem* first_ = nullptr;
  OwnerListItem* last_ = nullptr;
};

// Deletes its items when cleared or destroyed.
class OwningList : public OwnerList {
 public:
  OwningList() = default;
  ~OwningList() override;
  void Clear() override;
};

// Only links its items: clearing or destroying it lets go of them.
class BorrowingList : public OwnerList {
 public:
  BorrowingList() = default;
  ~BorrowingList() override;
  void Clear() override { LetGoAll(); }
};

}  // namespace vm
