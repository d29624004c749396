// Intrusive doubly linked lists that own their nodes.
#include "core/NodeList.h"

namespace vm {

// Links and unlinks nodes by rewriting the neighbours' pointers, or first_ or last_ where a
// neighbour is missing, and calls a watched list's hook only once the links are consistent. Pops
// and deletion go through Remove, so they report each node too. When this destructor runs the
// derived part is already gone, so its DeleteAll reaches only the base's empty hooks.
NodeList::~NodeList() { DeleteAll(); }

void NodeList::Append(ListNode* node) {
  node->prev_ = last_;
  node->next_ = nullptr;
  if (last_) {
    last_->next_ = node;
  } else {
    first_ = node;
  }
  last_ = node;
  if (watched_) NodeLinked(node);
}

void NodeList::Prepend(ListNode* node) {
  node->prev_ = nullptr;
  node->next_ = first_;
  if (first_) {
    first_->prev_ = node;
  } else {
    last_ = node;
  }
  first_ = node;
  if (watched_) NodeLinked(node);
}

void NodeList::InsertBefore(ListNode* at, ListNode* node) {
  node->prev_ = at->prev_;
  node->next_ = at;
  if (at->prev_) {
    at->prev_->next_ = node;
  } else {
    first_ = node;
  }
  at->prev_ = node;
  if (watched_) NodeLinked(node);
}

void NodeList::InsertAfter(ListNode* at, ListNode* node) {
  node->prev_ = at;
  node->next_ = at->next_;
  if (at->next_) {
    at->next_->prev_ = node;
  } else {
    last_ = node;
  }
  at->next_ = node;
  if (watched_) NodeLinked(node);
}

void NodeList::Remove(ListNode* node) {
  if (node->prev_) {
    node->prev_->next_ = node->next_;
  } else {
    first_ = node->next_;
  }
  if (node->next_) {
    node->next_->prev_ = node->prev_;
  } else {
    last_ = node->prev_;
  }
  // Cleared before the hook runs, so NodeUnlinked cannot learn the old neighbours from the node.
  node->prev_ = nullptr;
  node->next_ = nullptr;
  if (watched_) NodeUnlinked(node);
}

ListNode* NodeList::PopFirst() {
  ListNode* node = first_;
  if (node) Remove(node);
  return node;
}

ListNode* NodeList::PopLast() {
  ListNode* node = last_;
  if (node) Remove(node);
  return node;
}

void NodeList::AppendAll(NodeList& other) {
  if (&other == this || !other.first_) return;
  if (watched_ || other.watched_) {
    while (ListNode* node = other.PopFirst()) Append(node);
    return;
  }
  if (last_) {
    last_->next_ = other.first_;
    other.first_->prev_ = last_;
  } else {
    first_ = other.first_;
  }
  last_ = other.last_;
  other.first_ = nullptr;
  other.last_ = nullptr;
}

void NodeList::PrependAll(NodeList& other) {
  if (&other == this || !other.first_) return;
  // Taking the last node first keeps the order: moving A, B in front of C prepends B, then A,
  // giving A, B, C.
  if (watched_ || other.watched_) {
    while (ListNode* node = other.PopLast()) Prepend(node);
    return;
  }
  if (first_) {
    first_->prev_ = other.last_;
    other.last_->next_ = first_;
  } else {
    last_ = other.last_;
  }
  first_ = other.first_;
  other.first_ = nullptr;
  other.last_ = nullptr;
}

void NodeList::DeleteAll() {
  // Read once, so ClearingAll and ClearedAll stay paired even if the flag changes while nodes are
  // deleted.
  const bool watched = watched_;
  if (watched) ClearingAll();
  while (ListNode* node = PopFirst()) delete node;
  if (watched) ClearedAll();
}

}  // namespace vm
