// Intrusive trees of nodes linked through parent, sibling and first-child links.
#pragma once

#include "core/TreeLinks.h"

namespace vm {

// A tree node. A node owns its children and, as the head of a sibling chain, every sibling that
// follows it: deleting a node deletes its subtree and the rest of its chain. To delete one node
// of a chain alone, Unlink it first.
//
// Destruction never recurses, so trees of any depth and chains of any length can be deleted:
// one destructor on the thread drains a work list, and the destructors of the nodes it deletes
// only add their children to that list. Each node's own destructor body therefore still sees its
// children, but it is already unlinked from its parent and siblings when it runs.
class TreeNode {
 public:
  TreeNode() = default;
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;
  virtual ~TreeNode();

  // Makes `node` the last child (the first when there is none), with this node as its parent.
  void AppendChild(TreeNode* node);
  // Links `node` as this node's next sibling, with the same parent.
  void InsertAfter(TreeNode* node);
  // Takes the node out of its sibling chain (moving its parent's first child when it was first)
  // and clears its parent and sibling links. Its children stay with it.
  void Unlink();
  // Deletes every child.
  void DeleteChildren();

  TreeNode* Parent() const { return links_.parent; }
  TreeNode* PrevSibling() const { return links_.prev; }
  TreeNode* NextSibling() const { return links_.next; }
  TreeNode* FirstChild() const { return links_.firstChild; }

 private:
  // Detaches this node's child chain and following chain and queues them on the thread's
  // teardown work list.
  void QueueOwned();
  static void Queue(TreeNode* head);
  static void DrainQueue();

  TreeLinks<TreeNode> links_;
  friend class TreeLinks<TreeNode>;
};

}  // namespace vm
