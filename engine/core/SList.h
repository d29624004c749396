// Intrusive singly linked lists that own their items.
#pragma once

namespace vm {

// Base of items kept in an SList.
class SListItem {
 public:
  SListItem() = default;
  SListItem(const SListItem&) = delete;
  SListItem& operator=(const SListItem&) = delete;
  virtual ~SListItem() = default;

  SListItem* Next() const { return next_; }

 private:
  friend class SList;
  SListItem* next_ = nullptr;
};

// A singly linked list, newest first, that owns its items; destroying it deletes them.
class SList {
 public:
  SList() = default;
  SList(const SList&) = delete;
  SList& operator=(const SList&) = delete;
  virtual ~SList();

  // Links the item at the front.
  void Push(SListItem* item);
  // Links the item right after `at`, an item of this list; at the front when `at` is none.
  void InsertAfter(SListItem* at, SListItem* item);
  // Unlinks the item after `previous` (the first item when none) and answers it; none at the end.
  SListItem* RemoveAfter(SListItem* previous);
  // Unlinks the first item (its next cleared); none when the list is empty.
  SListItem* PopFirst();
  // Unlinks the item when it is in this list (next cleared) and answers it, else none.
  SListItem* Remove(SListItem* item);
  // Hands over the whole chain, still linked through Next, and leaves the list empty.
  SListItem* Detach();
  void DeleteAll();

  SListItem* First() const { return first_; }
  bool IsEmpty() const { return first_ == nullptr; }

 private:
  SListItem* first_ = nullptr;
};

}  // namespace vm
