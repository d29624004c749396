// Intrusive trees of nodes linked through parent, sibling and first-child links.
#include "core/TreeNode.h"

namespace vm {

namespace {

// The teardown work list of this thread: heads of detached sibling chains still to delete,
// linked through their parent link (a queued head has no live parent, so the link is free).
// It is a stack, so a node's children are deleted before the siblings that follow it.
thread_local TreeNode* pendingHeads = nullptr;
thread_local bool tearingDown = false;

}  // namespace

TreeNode::~TreeNode() {
  // Cut the link that leads here.
  if (links_.prev) {
    links_.prev->links_.next = nullptr;
  } else if (links_.parent && links_.parent->links_.firstChild == this) {
    links_.parent->links_.firstChild = nullptr;
  }
  if (!links_.firstChild && !links_.next) return;
  QueueOwned();
  if (tearingDown) return;  // an outer destructor on this thread deletes what was queued
  tearingDown = true;
  DrainQueue();
  tearingDown = false;
}

void TreeNode::QueueOwned() {
  // Siblings first, so the children (pushed last) are deleted before them.
  if (TreeNode* next = links_.next) {
    links_.next = nullptr;
    next->links_.prev = nullptr;
    Queue(next);
  }
  if (TreeNode* child = links_.firstChild) {
    links_.firstChild = nullptr;
    Queue(child);
  }
}

void TreeNode::Queue(TreeNode* head) {
  head->links_.parent = pendingHeads;
  pendingHeads = head;
}

void TreeNode::DrainQueue() {
  while (TreeNode* node = pendingHeads) {
    pendingHeads = node->links_.parent;
    node->links_.parent = nullptr;
    // Split the rest of the chain off, so the node is deleted alone and unlinked.
    if (TreeNode* next = node->links_.next) {
      node->links_.next = nullptr;
      next->links_.prev = nullptr;
      Queue(next);
    }
    delete node;  // its destructor queues its children on top
  }
}

void TreeNode::AppendChild(TreeNode* node) { TreeLinks<TreeNode>::AppendChild(this, node); }

void TreeNode::InsertAfter(TreeNode* node) { TreeLinks<TreeNode>::InsertAfter(this, node); }

void TreeNode::Unlink() { TreeLinks<TreeNode>::Unlink(this); }

void TreeNode::DeleteChildren() { delete links_.firstChild; }

}  // namespace vm
