// Intrusive doubly linked lists that own their nodes.
#pragma once

namespace vm {

// Base of nodes kept in a NodeList. A node does not know its list, so it cannot take itself
// out: remove it through the list before deleting it.
class ListNode {
 public:
  ListNode() = default;
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;
  virtual ~ListNode() = default;

  ListNode* Prev() const { return prev_; }
  ListNode* Next() const { return next_; }

 private:
  friend class NodeList;
  ListNode* prev_ = nullptr;
  ListNode* next_ = nullptr;
};

// A doubly linked list that always owns its nodes; destroying it deletes them. A node is in at
// most one list at a time, and the nodes handed to Append and the inserts must be in none.
class NodeList {
 public:
  NodeList() = default;
  NodeList(const NodeList&) = delete;
  NodeList& operator=(const NodeList&) = delete;
  virtual ~NodeList();

  void Append(ListNode* node);
  void Prepend(ListNode* node);
  // `at` is a node of this list.
  void InsertBefore(ListNode* at, ListNode* node);
  void InsertAfter(ListNode* at, ListNode* node);
  // Unlinks a node of this list and clears its links; it is not deleted.
  void Remove(ListNode* node);
  // Unlink the first or last node (links cleared); none when the list is empty.
  ListNode* PopFirst();
  ListNode* PopLast();
  // Move every node of `other` to this list's end or front, leaving `other` empty.
  void AppendAll(NodeList& other);
  void PrependAll(NodeList& other);
  void DeleteAll();

  ListNode* First() const { return first_; }
  ListNode* Last() const { return last_; }
  bool IsEmpty() const { return first_ == nullptr; }

 protected:
  // A list that keeps something per node (an index) watches itself: it hears of each node just
  // linked and just unlinked, and of DeleteAll before and after it deletes. The whole-list moves
  // then go node by node. A plain list pays one test of a flag.
  void SetWatched(bool watched) { watched_ = watched; }
  virtual void NodeLinked(ListNode* node) { (void)node; }
  virtual void NodeUnlinked(ListNode* node) { (void)node; }
  virtual void ClearingAll() {}
  virtual void ClearedAll() {}

 private:
  ListNode* first_ = nullptr;
  ListNode* last_ = nullptr;
  bool watched_ = false;
};

}  // namespace vm
