#include "search/RangeIndex.h"

#include <algorithm>
#include <vector>

#include "search/RangeList.h"

namespace vm {

RangeIndex::RangeIndex(const RangeList& list) {
  // The treap of the items in order with fresh priorities, built along its right spine.
  std::vector<RangeIndexNode*> spine;
  for (RangeItem* item = list.FirstItem(); item; item = item->NextItem()) {
    RangeIndexNode* node = NewNode(item);
    RangeIndexNode* below = nullptr;
    while (!spine.empty() && spine.back()->priority < node->priority) {
      below = spine.back();
      spine.pop_back();
    }
    node->left = below;
    if (below) below->parent = node;
    if (!spine.empty()) {
      spine.back()->right = node;
      node->parent = spine.back();
    }
    spine.push_back(node);
  }
  root_ = spine.empty() ? nullptr : spine.front();
  // Children before parents: a node's subtree is finished when the walk leaves it upwards.
  std::vector<RangeIndexNode*> order;
  if (root_) order.push_back(root_);
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i]->left) order.push_back(order[i]->left);
    if (order[i]->right) order.push_back(order[i]->right);
  }
  for (auto node = order.rbegin(); node != order.rend(); ++node) Update(*node);
}

RangeIndex::~RangeIndex() {
  // Rotating each left child up leaves a chain to free without a stack.
  RangeIndexNode* node = root_;
  while (node) {
    if (RangeIndexNode* left = node->left) {
      node->left = left->right;
      left->right = node;
      node = left;
      continue;
    }
    RangeIndexNode* right = node->right;
    node->item->indexNode_ = nullptr;
    delete node;
    node = right;
  }
}

uint32_t RangeIndex::NextPriority() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

RangeIndexNode* RangeIndex::NewNode(RangeItem* item) {
  auto* node = new RangeIndexNode;
  node->item = item;
  node->priority = NextPriority();
  node->start = node->maxStart = item->Start();
  node->end = node->minEnd = item->End();
  item->indexNode_ = node;
  return node;
}

void RangeIndex::Update(RangeIndexNode* node) {
  node->maxStart = node->start;
  node->minEnd = node->end;
  for (const RangeIndexNode* child : {node->left, node->right}) {
    if (!child) continue;
    node->maxStart = std::max(node->maxStart, child->maxStart);
    node->minEnd = std::min(node->minEnd, child->minEnd);
  }
}

void RangeIndex::RotateUp(RangeIndexNode* node) {
  RangeIndexNode* parent = node->parent;
  RangeIndexNode* grand = parent->parent;
  if (node == parent->left) {
    parent->left = node->right;
    if (node->right) node->right->parent = parent;
    node->right = parent;
  } else {
    parent->right = node->left;
    if (node->left) node->left->parent = parent;
    node->left = parent;
  }
  parent->parent = node;
  node->parent = grand;
  if (!grand)
    root_ = node;
  else if (grand->left == parent)
    grand->left = node;
  else
    grand->right = node;
  Update(parent);
  Update(node);
}

void RangeIndex::Linked(RangeItem* item) {
  RangeIndexNode* node = NewNode(item);
  RangeItem* prev = item->PrevItem();
  if (!root_) {
    root_ = node;
    return;
  }
  // Just after the previous item in order: its right child, else the leftmost below that.
  RangeIndexNode* at = prev ? prev->indexNode_ : nullptr;
  if (at && !at->right) {
    at->right = node;
  } else {
    at = at ? at->right : root_;
    while (at->left) at = at->left;
    at->left = node;
  }
  node->parent = at;
  for (RangeIndexNode* up = at; up; up = up->parent) Update(up);
  while (node->parent && node->parent->priority < node->priority) RotateUp(node);
}

void RangeIndex::Unlinked(RangeItem* item) {
  RangeIndexNode* node = item->indexNode_;
  if (!node) return;
  while (node->left && node->right) RotateUp(node->left->priority > node->right->priority ? node->left : node->right);
  RangeIndexNode* child = node->left ? node->left : node->right;
  RangeIndexNode* parent = node->parent;
  if (child) child->parent = parent;
  if (!parent)
    root_ = child;
  else if (parent->left == node)
    parent->left = child;
  else
    parent->right = child;
  for (RangeIndexNode* up = parent; up; up = up->parent) Update(up);
  item->indexNode_ = nullptr;
  delete node;
}

RangeItem* RangeIndex::FirstStartingAfter(int32_t position) const {
  const RangeIndexNode* node = root_;
  if (!node || node->maxStart <= position) return nullptr;
  for (;;) {
    if (node->left && node->left->maxStart > position)
      node = node->left;
    else if (node->start > position)
      return node->item;
    else
      node = node->right;
  }
}

RangeItem* RangeIndex::LastEndingBy(int32_t position) const {
  const RangeIndexNode* node = root_;
  if (!node || node->minEnd > position) return nullptr;
  for (;;) {
    if (node->right && node->right->minEnd <= position)
      node = node->right;
    else if (node->end <= position)
      return node->item;
    else
      node = node->left;
  }
}

}  // namespace vm
