// The links of an intrusive tree node and the operations that keep them consistent.
#pragma once

namespace vm {

// Parent, sibling and first-child links of a node of type Node, which keeps them as its member
// `links_` and makes TreeLinks<Node> its friend. TreeNode uses them, and so does the element node,
// which has no virtual functions and so cannot be a TreeNode.
template <typename Node>
class TreeLinks {
 public:
  Node* parent = nullptr;
  Node* prev = nullptr;
  Node* next = nullptr;
  Node* firstChild = nullptr;

  // Makes `node` the last child of `self` (the first when there is none).
  static void AppendChild(Node* self, Node* node) {
    Unlink(node);
    Of(node).parent = self;
    if (!Of(self).firstChild) {
      Of(self).firstChild = node;
      return;
    }
    Node* last = Of(self).firstChild;
    while (Of(last).next) last = Of(last).next;
    Of(last).next = node;
    Of(node).prev = last;
  }

  // Links `node`, which has no links yet, as the child of `self` after `last`, which must be its
  // last child, or as its first child when `last` is none: a tree being built in order appends
  // without looking for the end.
  static void AppendNew(Node* self, Node* last, Node* node) {
    Of(node).parent = self;
    if (last) {
      Of(last).next = node;
      Of(node).prev = last;
    } else {
      Of(self).firstChild = node;
    }
  }

  // Links `node` as the next sibling of `self`, with the same parent.
  static void InsertAfter(Node* self, Node* node) {
    if (node == self) return;
    Unlink(node);
    TreeLinks& links = Of(self);
    Of(node).parent = links.parent;
    Of(node).prev = self;
    Of(node).next = links.next;
    if (links.next) Of(links.next).prev = node;
    links.next = node;
  }

  // Takes `self` out of its sibling chain (moving its parent's first child when it was first)
  // and clears its parent and sibling links. Its children stay with it.
  static void Unlink(Node* self) {
    TreeLinks& links = Of(self);
    if (links.prev) {
      Of(links.prev).next = links.next;
    } else if (links.parent && Of(links.parent).firstChild == self) {
      Of(links.parent).firstChild = links.next;
    }
    if (links.next) Of(links.next).prev = links.prev;
    links.parent = nullptr;
    links.prev = nullptr;
    links.next = nullptr;
  }

 private:
  static TreeLinks& Of(Node* node) { return node->links_; }
};

}  // namespace vm
