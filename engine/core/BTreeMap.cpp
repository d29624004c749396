// An ordered map from pointer-sized keys to pointer-sized values, kept as a B+-tree.
#include "core/BTreeMap.h"

namespace vm {

namespace {

constexpr int kCapacity = BTreeNode::kCapacity;

}  // namespace

BTreeMap::BTreeMap() : root_(new BTreeNode) {}

BTreeMap::~BTreeMap() { FreeAll(); }

void BTreeMap::Clear() {
  FreeAll();
  root_ = new BTreeNode;
  height_ = 0;
}

void BTreeMap::FreeAll() {
  // Level by level along the chains: the leftmost node of a level is the first child of the
  // leftmost node above it.
  BTreeNode* levelHead = root_;
  for (int level = 0; level <= height_; ++level) {
    BTreeNode* below = level < height_ ? ChildAt(levelHead, 0) : nullptr;
    for (BTreeNode* node = levelHead; node;) {
      BTreeNode* next = node->next_;
      delete node;
      node = next;
    }
    levelHead = below;
  }
  root_ = nullptr;
}

// The child to descend into: the largest index i >= 1 whose key is <= `key`, else 0. Key 0 is
// never compared, so it may lag behind its child's first key without misleading the descent.
int BTreeMap::DescentIndex(const BTreeNode* node, Key key) const {
  for (int i = node->count_ - 1; i >= 1; --i) {
    if (Compare(key, node->keys_[i]) >= 0) return i;
  }
  return 0;
}

// Descends `levels` levels from the root and answers the node reached; path holds the nodes
// passed, root first.
BTreeNode* BTreeMap::Descend(Key key, int levels, Path& path) const {
  BTreeNode* node = root_;
  path.depth = 0;
  for (int level = 0; level < levels; ++level) {
    path.nodes[path.depth++] = node;
    node = ChildAt(node, DescentIndex(node, key));
  }
  return node;
}

int BTreeMap::ExactIndex(const BTreeNode* node, Key key) const {
  for (int i = 0; i < node->count_; ++i) {
    if (Compare(key, node->keys_[i]) == 0) return i;
  }
  return -1;
}

// Inserts in key order, shifting every later entry right; a full node refuses.
bool BTreeMap::InsertOrdered(BTreeNode* node, Key key, Value value) const {
  if (node->count_ == kCapacity) return false;
  int i = node->count_ - 1;
  for (; i >= 0 && Compare(key, node->keys_[i]) < 0; --i) {
    node->keys_[i + 1] = node->keys_[i];
    node->values_[i + 1] = node->values_[i];
  }
  node->keys_[i + 1] = key;
  node->values_[i + 1] = value;
  ++node->count_;
  return true;
}

void BTreeMap::RemoveAt(BTreeNode* node, int i) {
  for (int j = i + 1; j < node->count_; ++j) {
    node->keys_[j - 1] = node->keys_[j];
    node->values_[j - 1] = node->values_[j];
  }
  --node->count_;
  node->keys_[node->count_] = 0;
  node->values_[node->count_] = 0;
}

// Evens out two neighbours, moving entries from the fuller one until the other holds half of
// both (rounded down). The parent's keys are the caller's business.
void BTreeMap::Balance(BTreeNode* left, BTreeNode* right) const {
  int target = (left->count_ + right->count_) / 2;
  if (left->count_ >= right->count_) {
    while (right->count_ < target) {
      int last = left->count_ - 1;
      InsertOrdered(right, left->keys_[last], left->values_[last]);
      RemoveAt(left, last);
    }
    return;
  }
  while (left->count_ < target) {
    left->keys_[left->count_] = right->keys_[0];
    left->values_[left->count_] = right->values_[0];
    ++left->count_;
    RemoveAt(right, 0);
  }
}

// A node's first key changed from oldKey to newKey: overwrite it in the ancestors, nearest
// first, up to the first ancestor that does not hold it.
void BTreeMap::ReplaceInAncestors(const Path& path, int depth, Key oldKey, Key newKey) const {
  for (int d = depth - 1; d >= 0; --d) {
    int i = ExactIndex(path.nodes[d], oldKey);
    if (i < 0) return;
    path.nodes[d]->keys_[i] = newKey;
  }
}

// Splits a full node, inserts the entry into the proper half, balances the halves and links the
// new upper half after the node on its level. Answers the new node.
BTreeNode* BTreeMap::Split(BTreeNode* node, Key key, Value value) const {
  auto* right = new BTreeNode;
  constexpr int kHalf = kCapacity / 2;
  for (int i = kHalf; i < kCapacity; ++i) {
    right->keys_[i - kHalf] = node->keys_[i];
    right->values_[i - kHalf] = node->values_[i];
    node->keys_[i] = 0;
    node->values_[i] = 0;
  }
  right->count_ = kCapacity - kHalf;
  node->count_ = kHalf;
  InsertOrdered(Compare(key, right->keys_[0]) > 0 ? right : node, key, value);
  Balance(node, right);
  right->prev_ = node;
  right->next_ = node->next_;
  if (node->next_) node->next_->prev_ = right;
  node->next_ = right;
  return right;
}

// The root was split: a new root above the two halves.
void BTreeMap::GrowRoot(BTreeNode* left, BTreeNode* right) {
  auto* root = new BTreeNode;
  root->keys_[0] = left->keys_[0];
  root->values_[0] = reinterpret_cast<Value>(left);
  root->keys_[1] = right->keys_[0];
  root->values_[1] = reinterpret_cast<Value>(right);
  root->count_ = 2;
  root_ = root;
  ++height_;
}

bool BTreeMap::Insert(Key key, Value value) {
  Path path;
  BTreeNode* node = Descend(key, height_, path);
  if (ExactIndex(node, key) >= 0) return false;
  int depth = height_;
  for (;;) {
    Key oldFirst = node->keys_[0];
    if (InsertOrdered(node, key, value)) {
      if (depth > 0 && node->keys_[0] != oldFirst) ReplaceInAncestors(path, depth, oldFirst, node->keys_[0]);
      return true;
    }
    BTreeNode* right = Split(node, key, value);
    if (depth == 0) {
      GrowRoot(node, right);
      return true;
    }
    if (node->keys_[0] != oldFirst) ReplaceInAncestors(path, depth, oldFirst, node->keys_[0]);
    key = right->keys_[0];
    value = reinterpret_cast<Value>(right);
    node = path.nodes[--depth];
  }
}

bool BTreeMap::Remove(Key key) {
  Path path;
  BTreeNode* node = Descend(key, height_, path);
  int index = ExactIndex(node, key);
  if (index < 0) return false;
  for (int depth = height_;; --depth) {
    Key removed = node->keys_[index];
    RemoveAt(node, index);
    if (index == 0 && depth > 0) {
      Descend(removed, depth, path);
      ReplaceInAncestors(path, depth, removed, node->keys_[0]);
    }
    if (node->count_ > kMinEntries) break;
    if (depth == 0) {
      if (node->count_ == 1 && height_ > 0) {
        root_ = ChildAt(node, 0);
        delete node;
        --height_;
      }
      break;
    }
    BTreeNode* parent = path.nodes[depth - 1];
    if (!BorrowOrMerge(node, parent, index)) break;
    node = parent;
  }
  return true;
}

// A node other than the root holds too few entries. Answers false when it borrowed from its
// sibling; true when it was merged into the sibling and freed, with `index` set to its entry
// in the parent, which the caller removes next.
bool BTreeMap::BorrowOrMerge(BTreeNode* node, BTreeNode* parent, int& index) {
  int i = DescentIndex(parent, node->keys_[0]);
  int s = i > 0 ? i - 1 : 1;
  BTreeNode* sibling = ChildAt(parent, s);
  if (sibling->count_ + node->count_ > kCapacity) {
    if (s < i) {
      Balance(sibling, node);
    } else {
      Balance(node, sibling);
    }
    parent->keys_[i] = node->keys_[0];
    parent->keys_[s] = sibling->keys_[0];
    return false;
  }
  for (int j = 0; j < node->count_; ++j) InsertOrdered(sibling, node->keys_[j], node->values_[j]);
  parent->keys_[s] = sibling->keys_[0];
  if (node->prev_) node->prev_->next_ = node->next_;
  if (node->next_) node->next_->prev_ = node->prev_;
  delete node;
  index = i;
  return true;
}

BTreeMap::Value BTreeMap::Find(Key key) const {
  Iterator at = At(key);
  return at == end() ? 0 : *at;
}

BTreeMap::Iterator BTreeMap::At(Key key) const {
  Path path;
  BTreeNode* leaf = Descend(key, height_, path);
  int index = ExactIndex(leaf, key);
  return index < 0 ? end() : Iterator(leaf, index);
}

BTreeMap::Iterator BTreeMap::begin() const {
  BTreeNode* node = root_;
  for (int level = 0; level < height_; ++level) node = ChildAt(node, 0);
  return node->count_ > 0 ? Iterator(node, 0) : end();
}

}  // namespace vm
