#include "search/RangeIndex.h"

#include <algorithm>
#include <vector>

#include "search/RangeList.h"

namespace vm {

namespace {

// Nodes built from a list in order are filled to this, leaving room for items put between.
constexpr int kBuildFill = RangeIndexNode::kWidth * 3 / 4;
// A node with fewer entries than this joins a neighbour that can take them.
constexpr int kLowFill = RangeIndexNode::kWidth / 4;

void Summary(const RangeIndexNode& node, int32_t& maxStart, int32_t& minEnd) {
  maxStart = node.maxStart[0];
  minEnd = node.minEnd[0];
  for (int i = 1; i < node.count; ++i) {
    maxStart = std::max(maxStart, node.maxStart[i]);
    minEnd = std::min(minEnd, node.minEnd[i]);
  }
}

}  // namespace

RangeIndex::RangeIndex(const RangeList& list) {
  // Leaves of consecutive items, then each level of consecutive nodes, up to a single root.
  std::vector<Node*> level;
  for (RangeItem* item = list.FirstItem(); item; item = item->NextItem()) {
    if (level.empty() || level.back()->count == kBuildFill) level.push_back(new Node);
    Node* leaf = level.back();
    const int slot = leaf->count++;
    leaf->entries[slot].item = item;
    leaf->maxStart[slot] = item->Start();
    leaf->minEnd[slot] = item->End();
    item->indexNode_ = leaf;
  }
  while (level.size() > 1) {
    std::vector<Node*> above;
    for (Node* child : level) {
      if (above.empty() || above.back()->count == kBuildFill) {
        above.push_back(new Node);
        above.back()->leaf = false;
      }
      Node* node = above.back();
      const int slot = node->count++;
      node->entries[slot].child = child;
      Summary(*child, node->maxStart[slot], node->minEnd[slot]);
      child->parent = node;
    }
    level = std::move(above);
  }
  root_ = level.empty() ? nullptr : level.front();
}

RangeIndex::~RangeIndex() { FreeTree(root_); }

void RangeIndex::FreeTree(Node* node) {
  if (!node) return;
  for (int i = 0; i < node->count; ++i) {
    if (node->leaf)
      node->entries[i].item->indexNode_ = nullptr;
    else
      FreeTree(node->entries[i].child);
  }
  delete node;
}

int RangeIndex::SlotOf(const Node* parent, const Node* child) {
  int slot = 0;
  while (parent->entries[slot].child != child) ++slot;
  return slot;
}

int RangeIndex::SlotOfItem(const Node* leaf, const RangeItem* item) {
  int slot = 0;
  while (leaf->entries[slot].item != item) ++slot;
  return slot;
}

void RangeIndex::Adopt(Node* node, int slot) {
  if (node->leaf)
    node->entries[slot].item->indexNode_ = node;
  else
    node->entries[slot].child->parent = node;
}

void RangeIndex::Refresh(Node* node) {
  while (Node* parent = node->parent) {
    const int slot = SlotOf(parent, node);
    int32_t maxStart = 0;
    int32_t minEnd = 0;
    Summary(*node, maxStart, minEnd);
    if (parent->maxStart[slot] == maxStart && parent->minEnd[slot] == minEnd) return;
    parent->maxStart[slot] = maxStart;
    parent->minEnd[slot] = minEnd;
    node = parent;
  }
}

void RangeIndex::Insert(Node* node, int slot, Node::Entry entry, int32_t maxStart, int32_t minEnd, bool atEnd) {
  Node* into = node;
  Node* right = nullptr;
  if (node->count == Node::kWidth) {
    // Split: the upper half moves to a new node just after this one; appending at the end, none
    // does and the new node starts with the new entry.
    right = new Node;
    right->leaf = node->leaf;
    const int keep = atEnd ? Node::kWidth : Node::kWidth / 2;
    right->count = Node::kWidth - keep;
    std::copy(node->entries + keep, node->entries + Node::kWidth, right->entries);
    std::copy(node->maxStart + keep, node->maxStart + Node::kWidth, right->maxStart);
    std::copy(node->minEnd + keep, node->minEnd + Node::kWidth, right->minEnd);
    node->count = keep;
    for (int i = 0; i < right->count; ++i) Adopt(right, i);
    if (slot >= keep) {
      into = right;
      slot -= keep;
    }
  }
  std::copy_backward(into->entries + slot, into->entries + into->count, into->entries + into->count + 1);
  std::copy_backward(into->maxStart + slot, into->maxStart + into->count, into->maxStart + into->count + 1);
  std::copy_backward(into->minEnd + slot, into->minEnd + into->count, into->minEnd + into->count + 1);
  into->entries[slot] = entry;
  into->maxStart[slot] = maxStart;
  into->minEnd[slot] = minEnd;
  ++into->count;
  Adopt(into, slot);
  if (!right) {
    Refresh(into);
    return;
  }
  Node::Entry linked;
  linked.child = right;
  int32_t rightMaxStart = 0;
  int32_t rightMinEnd = 0;
  Summary(*right, rightMaxStart, rightMinEnd);
  if (Node* parent = node->parent) {
    Insert(parent, SlotOf(parent, node) + 1, linked, rightMaxStart, rightMinEnd, atEnd);
    // The split node kept fewer entries than its parent last heard of.
    Refresh(node);
    return;
  }
  // The root split: a new root above both.
  auto* root = new Node;
  root->leaf = false;
  root->count = 2;
  root->entries[0].child = node;
  Summary(*node, root->maxStart[0], root->minEnd[0]);
  root->entries[1] = linked;
  root->maxStart[1] = rightMaxStart;
  root->minEnd[1] = rightMinEnd;
  node->parent = right->parent = root;
  root_ = root;
}

void RangeIndex::Erase(Node* node, int slot) {
  std::copy(node->entries + slot + 1, node->entries + node->count, node->entries + slot);
  std::copy(node->maxStart + slot + 1, node->maxStart + node->count, node->maxStart + slot);
  std::copy(node->minEnd + slot + 1, node->minEnd + node->count, node->minEnd + slot);
  --node->count;
  Node* parent = node->parent;
  if (!parent) {
    if (node->count == 0) {
      delete node;
      root_ = nullptr;
      return;
    }
    // A root left with one node below gives way to it.
    while (!root_->leaf && root_->count == 1) {
      Node* child = root_->entries[0].child;
      child->parent = nullptr;
      delete root_;
      root_ = child;
    }
    return;
  }
  if (node->count == 0) {
    Erase(parent, SlotOf(parent, node));
    delete node;
    return;
  }
  if (node->count < kLowFill) {
    // A node thinned out by removals joins the neighbour before it (else the one after) when
    // the neighbour can take its entries and still leave room.
    const int at = SlotOf(parent, node);
    const bool before = at > 0;
    Node* neighbour = before ? parent->entries[at - 1].child : at + 1 < parent->count ? parent->entries[at + 1].child : nullptr;
    if (neighbour && neighbour->count + node->count <= kBuildFill) {
      const int moved = node->count;
      int first = neighbour->count;
      if (!before) {
        std::copy_backward(neighbour->entries, neighbour->entries + neighbour->count, neighbour->entries + neighbour->count + moved);
        std::copy_backward(neighbour->maxStart, neighbour->maxStart + neighbour->count, neighbour->maxStart + neighbour->count + moved);
        std::copy_backward(neighbour->minEnd, neighbour->minEnd + neighbour->count, neighbour->minEnd + neighbour->count + moved);
        first = 0;
      }
      std::copy(node->entries, node->entries + moved, neighbour->entries + first);
      std::copy(node->maxStart, node->maxStart + moved, neighbour->maxStart + first);
      std::copy(node->minEnd, node->minEnd + moved, neighbour->minEnd + first);
      neighbour->count += moved;
      for (int i = first; i < first + moved; ++i) Adopt(neighbour, i);
      node->count = 0;
      Refresh(neighbour);
      Erase(parent, at);
      delete node;
      return;
    }
  }
  Refresh(node);
}

void RangeIndex::Linked(RangeItem* item) {
  Node::Entry entry;
  entry.item = item;
  const int32_t start = item->Start();
  const int32_t end = item->End();
  if (!root_) {
    root_ = new Node;
    root_->count = 1;
    root_->entries[0] = entry;
    root_->maxStart[0] = start;
    root_->minEnd[0] = end;
    item->indexNode_ = root_;
    return;
  }
  // Just after the previous item in order, else first of all.
  Node* leaf = root_;
  int slot = 0;
  if (const RangeItem* prev = item->PrevItem()) {
    leaf = prev->indexNode_;
    slot = SlotOfItem(leaf, prev) + 1;
  } else {
    while (!leaf->leaf) leaf = leaf->entries[0].child;
  }
  Insert(leaf, slot, entry, start, end, !item->NextItem());
}

void RangeIndex::Unlinked(RangeItem* item) {
  Node* leaf = item->indexNode_;
  if (!leaf) return;
  Erase(leaf, SlotOfItem(leaf, item));
  item->indexNode_ = nullptr;
}

namespace {

// A node below is read whole next: its lines fetched at once rather than one after the other.
void Prefetch(const RangeIndexNode* node) {
  const char* bytes = reinterpret_cast<const char*>(node);
  for (size_t offset = 0; offset < sizeof(RangeIndexNode); offset += 64) __builtin_prefetch(bytes + offset);
}

}  // namespace

RangeItem* RangeIndex::FirstStartingAfter(int32_t position) const {
  for (const Node* node = root_; node;) {
    int slot = 0;
    while (slot < node->count && node->maxStart[slot] <= position) ++slot;
    if (slot == node->count) return nullptr;
    if (node->leaf) {
      // The caller reads the item and the one before it next: both fetched at once rather than
      // one after the other.
      if (slot > 0) __builtin_prefetch(node->entries[slot - 1].item);
      __builtin_prefetch(node->entries[slot].item);
      return node->entries[slot].item;
    }
    node = node->entries[slot].child;
    Prefetch(node);
  }
  return nullptr;
}

RangeItem* RangeIndex::LastEndingBy(int32_t position) const {
  for (const Node* node = root_; node;) {
    int slot = node->count - 1;
    while (slot >= 0 && node->minEnd[slot] > position) --slot;
    if (slot < 0) return nullptr;
    if (node->leaf) return node->entries[slot].item;
    node = node->entries[slot].child;
  }
  return nullptr;
}

}  // namespace vm
