// An ordered map from pointer-sized keys to pointer-sized values, kept as a B+-tree.
#pragma once

#include <cstdint>

namespace vm {

class BTreeMap;

// One node of a BTreeMap: up to 10 entries in key order. In a leaf the values are the map's
// values; in an inner node value i is the child whose smallest key is key i. The nodes of one
// level are chained in key order, so the leaves form the map's ordered list. Read-only outside
// the map.
class BTreeNode {
 public:
  static constexpr int kCapacity = 10;

  BTreeNode(const BTreeNode&) = delete;
  BTreeNode& operator=(const BTreeNode&) = delete;

  int Count() const { return count_; }
  intptr_t KeyAt(int i) const { return keys_[i]; }
  uintptr_t ValueAt(int i) const { return values_[i]; }
  // Only meaningful in an inner node.
  const BTreeNode* ChildAt(int i) const { return reinterpret_cast<const BTreeNode*>(values_[i]); }
  const BTreeNode* Prev() const { return prev_; }
  const BTreeNode* Next() const { return next_; }

 private:
  friend class BTreeMap;
  BTreeNode() = default;

  BTreeNode* prev_ = nullptr;
  BTreeNode* next_ = nullptr;
  int count_ = 0;
  intptr_t keys_[kCapacity] = {};
  uintptr_t values_[kCapacity] = {};
};

// An ordered map whose order is the derived class's Compare. Keys and values are words, usually
// addresses; the map never deletes what they refer to. A value of 0 cannot be told from "none".
// Walks are Iterator objects over the leaves (range-for, or At to start from a key); any number
// may be open, and Insert, Remove and Clear end them all.
class BTreeMap {
 public:
  using Key = intptr_t;
  using Value = uintptr_t;
  // A node other than the root that is left with this many entries or fewer borrows from or
  // merges with its sibling.
  static constexpr int kMinEntries = 5;
  // Operations keep the path from the root in a local array; a map of this height would need
  // billions of entries.
  static constexpr int kMaxHeight = 15;

  // The values in key order.
  class Iterator {
   public:
    Iterator() = default;
    Value operator*() const { return node_->ValueAt(index_); }
    Iterator& operator++() {
      if (++index_ >= node_->Count()) {
        node_ = node_->Next();
        index_ = 0;
      }
      return *this;
    }
    bool operator==(const Iterator& other) const {
      return node_ == other.node_ && (!node_ || index_ == other.index_);
    }

   private:
    friend class BTreeMap;
    Iterator(const BTreeNode* node, int index) : node_(node), index_(index) {}
    const BTreeNode* node_ = nullptr;
    int index_ = 0;
  };

  BTreeMap();
  BTreeMap(const BTreeMap&) = delete;
  BTreeMap& operator=(const BTreeMap&) = delete;
  virtual ~BTreeMap();

  // Negative, 0 or positive as `a` sorts before, together with, or after `b`.
  virtual int Compare(Key a, Key b) const = 0;

  // The key's value or 0.
  Value Find(Key key) const;
  Iterator begin() const;
  Iterator end() const { return Iterator(); }
  // Positioned on the key, to walk on from there; end() when the key is absent.
  Iterator At(Key key) const;
  // False when the key is present (nothing changes).
  bool Insert(Key key, Value value);
  // False when the key is absent.
  bool Remove(Key key);
  void Clear();

  // Read-only view of the tree: levels above the leaves (0 when the root is a leaf), and the root.
  int Height() const { return height_; }
  const BTreeNode* Root() const { return root_; }

 private:
  // The nodes above the one an operation works on, root first.
  struct Path {
    BTreeNode* nodes[kMaxHeight + 1];
    int depth = 0;
  };

  static BTreeNode* ChildAt(BTreeNode* node, int i) { return reinterpret_cast<BTreeNode*>(node->values_[i]); }
  int DescentIndex(const BTreeNode* node, Key key) const;
  BTreeNode* Descend(Key key, int levels, Path& path) const;
  int ExactIndex(const BTreeNode* node, Key key) const;
  bool InsertOrdered(BTreeNode* node, Key key, Value value) const;
  static void RemoveAt(BTreeNode* node, int i);
  void Balance(BTreeNode* left, BTreeNode* right) const;
  void ReplaceInAncestors(const Path& path, int depth, Key oldKey, Key newKey) const;
  BTreeNode* Split(BTreeNode* node, Key key, Value value) const;
  void GrowRoot(BTreeNode* left, BTreeNode* right);
  bool BorrowOrMerge(BTreeNode* node, BTreeNode* parent, int& index);
  void FreeAll();

  BTreeNode* root_;
  int height_ = 0;
};

}  // namespace vm
