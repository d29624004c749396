// Intrusive trees of nodes linked through parent, sibling and first-child links.
#include "core/TreeNode.h"

namespace vm {

namespace {

// The teardown work list of this thread: heads of detached sibling chains still to delete,
// linked through their parent_ field (a queued head has no live parent, so the field is free).
// It is a stack, so a node's children are deleted before the siblings that follow it.
thread_local TreeNode* pendingHeads = nullptr;
thread_local bool tearingDown = false;

}  // namespace

TreeNode::~TreeNode() {
  // Cut the link that leads here.
  if (prev_) {
    prev_->next_ = nullptr;
  } else if (parent_ && parent_->firstChild_ == this) {
    parent_->firstChild_ = nullptr;
  }
  if (!firstChild_ && !next_) return;
  QueueOwned();
  if (tearingDown) return;  // an outer destructor on this thread deletes what was queued
  tearingDown = true;
  DrainQueue();
  tearingDown = false;
}

void TreeNode::QueueOwned() {
  // Siblings first, so the children (pushed last) are deleted before them.
  if (TreeNode* next = next_) {
    next_ = nullptr;
    next->prev_ = nullptr;
    Queue(next);
  }
  if (TreeNode* child = firstChild_) {
    firstChild_ = nullptr;
    Queue(child);
  }
}

void TreeNode::Queue(TreeNode* head) {
  head->parent_ = pendingHeads;
  pendingHeads = head;
}

void TreeNode::DrainQueue() {
  while (TreeNode* node = pendingHeads) {
    pendingHeads = node->parent_;
    node->parent_ = nullptr;
    // Split the rest of the chain off, so the node is deleted alone and unlinked.
    if (TreeNode* next = node->next_) {
      node->next_ = nullptr;
      next->prev_ = nullptr;
      Queue(next);
    }
    delete node;  // its destructor queues its children on top
  }
}

void TreeNode::AppendChild(TreeNode* node) {
  node->Unlink();
  node->parent_ = this;
  if (!firstChild_) {
    firstChild_ = node;
    return;
  }
  TreeNode* last = firstChild_;
  while (last->next_) last = last->next_;
  last->next_ = node;
  node->prev_ = last;
}

void TreeNode::InsertAfter(TreeNode* node) {
  if (node == this) return;
  node->Unlink();
  node->parent_ = parent_;
  node->prev_ = this;
  node->next_ = next_;
  if (next_) next_->prev_ = node;
  next_ = node;
}

void TreeNode::Unlink() {
  if (prev_) {
    prev_->next_ = next_;
  } else if (parent_ && parent_->firstChild_ == this) {
    parent_->firstChild_ = next_;
  }
  if (next_) next_->prev_ = prev_;
  parent_ = nullptr;
  prev_ = nullptr;
  next_ = nullptr;
}

void TreeNode::DeleteChildren() { delete firstChild_; }

}  // namespace vm
