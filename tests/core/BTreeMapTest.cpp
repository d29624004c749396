// The B+-tree map: exact node shapes after splits, borrows and merges, the cursor, and a
// randomized run checked against std::map.
#include "core/BTreeMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace vm {
namespace {

// Integer keys, ascending, or descending to show that only Compare decides the order.
class IntMap : public BTreeMap {
 public:
  explicit IntMap(bool descending = false) : descending_(descending) {}
  int Compare(Key a, Key b) const override {
    // Two comparisons give -1, 0 or 1 without the overflow a plain subtraction could have. For 3
    // and 7 this is 0 - 1 = -1, and a descending map turns it into 1.
    int c = (a > b) - (a < b);
    return descending_ ? -c : c;
  }

 private:
  bool descending_;
};

// Find answers 0 for an absent key, so a stored value must not be 0. The smallest key used with
// this formula is -1, which gives 990; key 17 gives 1170.
BTreeMap::Value ValueOf(intptr_t key) { return static_cast<BTreeMap::Value>(key * 10 + 1000); }

// Insert answers 1 only for a new key, so the list must not repeat one or name one already in the
// map. A failed ASSERT leaves this helper only, and the calling test goes on.
void InsertAll(BTreeMap& map, const std::vector<int>& keys) {
  for (int key : keys) ASSERT_EQ(map.Insert(key, ValueOf(key)), 1) << key;
}

// Both ends are included: Range(1, 5) has five keys. The result is empty when from is greater than
// to.
std::vector<int> Range(int from, int to) {
  std::vector<int> keys;
  for (int k = from; k <= to; ++k) keys.push_back(k);
  return keys;
}

// Height() counts the steps from root to leaf, so at height 0 the loop does not run and the root
// itself is the leaf.
const BTreeNode* LeftmostLeaf(const BTreeMap& map) {
  const BTreeNode* node = map.Root();
  for (int level = 0; level < map.Height(); ++level) node = node->ChildAt(0);
  return node;
}

// The keys of each leaf, along the leaf chain.
std::vector<std::vector<int>> Leaves(const BTreeMap& map) {
  std::vector<std::vector<int>> leaves;
  // An empty map still has its root leaf, so the result is then one empty list, written {{}} in
  // the cases, and not an empty outer list.
  for (const BTreeNode* leaf = LeftmostLeaf(map); leaf; leaf = leaf->Next()) {
    std::vector<int> keys;
    for (int i = 0; i < leaf->Count(); ++i) keys.push_back(static_cast<int>(leaf->KeyAt(i)));
    leaves.push_back(keys);
  }
  return leaves;
}

// When the root is an inner node, its keys are the first keys of its children: leaves 1 to 5 and 6
// to 11 give {1, 6}. At height 0 they are the map's own entries.
std::vector<int> RootKeys(const BTreeMap& map) {
  std::vector<int> keys;
  for (int i = 0; i < map.Root()->Count(); ++i) keys.push_back(static_cast<int>(map.Root()->KeyAt(i)));
  return keys;
}

// One scenario: the inserts and then the removes are applied in the order listed, and the
// remaining fields give the whole expected tree. That is enough for heights 0 and 1, where root
// and leaves are all the nodes there are.
struct ShapeCase {
  const char* what;
  std::vector<int> inserts;
  std::vector<int> removes;
  int height;
  std::vector<std::vector<int>> leaves;
  std::vector<int> rootKeys;
};

TEST(BTreeMap, SplitsBorrowsAndMergesGiveExactShapes) {
  // The shapes show that a leaf looks to its neighbour once a removal leaves it five entries or
  // fewer. With leaves 1-5 and 6-11, removing 11 leaves 5 + 5, which fit in one node of ten, so
  // they merge. With 1-5 and 6-12, removing 1 leaves 4 + 7, too many for one node, so 6 moves left
  // and the parent keys become 2 and 7.
  const std::vector<ShapeCase> cases = {
      {"11 ascending keys split 5 + 6", Range(1, 11), {}, 1,
       {Range(1, 5), Range(6, 11)}, {1, 6}},
      {"removing from the 6-leaf merges into one root leaf", Range(1, 11), {11}, 0,
       {Range(1, 10)}, Range(1, 10)},
      {"11 descending keys: the new key goes into the old half", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {}, 1,
       {Range(1, 6), Range(7, 11)}, {1, 7}},
      {"the left leaf borrows the right one's first entry", Range(1, 12), {1}, 1,
       {Range(2, 6), Range(7, 12)}, {2, 7}},
      {"the right leaf borrows the left one's last entry", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, -1}, {11}, 1,
       {Range(-1, 4), Range(5, 10)}, {-1, 5}},
      {"removing a leaf's first key replaces it in the parent", Range(1, 13), {6}, 1,
       {Range(1, 5), Range(7, 13)}, {1, 7}},
      {"removing every key leaves an empty root leaf", Range(1, 60), Range(1, 60), 0, {{}}, {}},
  };
  for (const ShapeCase& c : cases) {
    IntMap map;
    InsertAll(map, c.inserts);
    for (int key : c.removes) ASSERT_EQ(map.Remove(key), 1) << c.what << ": " << key;
    EXPECT_EQ(map.Height(), c.height) << c.what;
    EXPECT_EQ(Leaves(map), c.leaves) << c.what;
    EXPECT_EQ(RootKeys(map), c.rootKeys) << c.what;
  }
}

TEST(BTreeMap, ASmallerKeyReplacesTheFirstKeyInEveryAncestorHoldingIt) {
  IntMap map;
  // Ascending inserts leave five keys behind at each split, so these 61 keys make eleven leaves of
  // 5 and one of 6. Twelve leaves are more than one node of ten entries can index, which gives the
  // second inner level this test needs.
  InsertAll(map, Range(10, 70));
  ASSERT_EQ(map.Height(), 2);
  ASSERT_EQ(map.Root()->KeyAt(0), 10);
  ASSERT_EQ(map.Root()->ChildAt(0)->KeyAt(0), 10);
  // 1 is below every key present, so it becomes the first entry of the leftmost leaf, and the
  // first key of both nodes above must follow it down from 10.
  map.Insert(1, ValueOf(1));
  EXPECT_EQ(map.Root()->KeyAt(0), 1);
  EXPECT_EQ(map.Root()->ChildAt(0)->KeyAt(0), 1);
  EXPECT_EQ(LeftmostLeaf(map)->KeyAt(0), 1);
  EXPECT_EQ(map.Find(1), ValueOf(1));
}

TEST(BTreeMap, AWalkVisitsEveryValueInKeyOrder) {
  IntMap map;
  std::vector<int> keys = Range(1, 100);
  // The fixed seed makes a failing order repeatable with the same standard library.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  InsertAll(map, keys);
  ASSERT_GE(map.Height(), 2);
  std::vector<BTreeMap::Value> walked;
  for (BTreeMap::Value v : map) walked.push_back(v);
  std::vector<BTreeMap::Value> expected;
  for (int key : Range(1, 100)) expected.push_back(ValueOf(key));
  EXPECT_EQ(walked, expected);
}

TEST(BTreeMap, AWalkMayStartAtAKey) {
  IntMap map;
  InsertAll(map, {10, 20, 30});
  BTreeMap::Iterator at = map.At(20);
  ASSERT_NE(at, map.end());
  EXPECT_EQ(*at, ValueOf(20));
  EXPECT_EQ(*++at, ValueOf(30));
  EXPECT_EQ(++at, map.end());
  EXPECT_EQ(map.At(25), map.end());  // an absent key leaves nothing to walk on from
  // Walks keep their place themselves: two at once, and a lookup in between, disturb neither.
  BTreeMap::Iterator first = map.begin();
  BTreeMap::Iterator second = map.At(30);
  EXPECT_EQ(map.Find(10), ValueOf(10));
  EXPECT_EQ(*++first, ValueOf(20));
  EXPECT_EQ(*second, ValueOf(30));
}

TEST(BTreeMap, EmptyMapAnswersNone) {
  IntMap map;
  EXPECT_EQ(map.begin(), map.end());
  EXPECT_EQ(map.Find(1), 0u);
  EXPECT_EQ(map.Remove(1), 0);
}

TEST(BTreeMap, ADuplicateInsertChangesNothing) {
  IntMap map;
  InsertAll(map, Range(1, 30));
  auto before = Leaves(map);
  // The offered value 1 differs from the stored 1170, so an insert that overwrote would show in
  // the Find below even though the leaf keys stayed the same.
  EXPECT_EQ(map.Insert(17, 1), 0);
  EXPECT_EQ(map.Insert(1, 1), 0);
  EXPECT_EQ(map.Find(17), ValueOf(17));
  EXPECT_EQ(map.Find(1), ValueOf(1));
  EXPECT_EQ(Leaves(map), before);
  EXPECT_EQ(map.Remove(31), 0);
  EXPECT_EQ(Leaves(map), before);
}

TEST(BTreeMap, ClearLeavesAnEmptyRootLeaf) {
  IntMap map;
  InsertAll(map, Range(1, 500));
  map.Clear();
  EXPECT_EQ(map.Height(), 0);
  EXPECT_EQ(map.Root()->Count(), 0);
  EXPECT_EQ(map.begin(), map.end());
  InsertAll(map, {3, 1, 2});
  EXPECT_EQ(Leaves(map), (std::vector<std::vector<int>>{{1, 2, 3}}));
}

// Checks the tree level by level: the children of one level, in order, are exactly the next
// level's chain; every node but the root holds 5 to 10 entries; the chain at depth Height()
// holds every entry. Answers the number of entries in the leaves.
size_t CheckStructure(const BTreeMap& map) {
  std::vector<const BTreeNode*> level = {map.Root()};
  EXPECT_EQ(map.Root()->Prev(), nullptr);
  EXPECT_EQ(map.Root()->Next(), nullptr);
  if (map.Height() > 0) {
    // An inner root with a single child would be a level without use, so a root above leaves needs
    // two entries, though it is exempt from the minimum of five.
    EXPECT_GE(map.Root()->Count(), 2);
  }
  for (int depth = 0; depth < map.Height(); ++depth) {
    std::vector<const BTreeNode*> below;
    for (const BTreeNode* node : level) {
      for (int i = 0; i < node->Count(); ++i) below.push_back(node->ChildAt(i));
    }
    // The chain is followed across parents: prev starts at null for each level and is carried from
    // the last child of one node to the first child of the next. A split or merge that linked
    // siblings only within one parent would fail here.
    const BTreeNode* prev = nullptr;
    for (const BTreeNode* node : below) {
      EXPECT_EQ(node->Prev(), prev) << "depth " << depth + 1;
      if (prev) {
        EXPECT_EQ(prev->Next(), node) << "depth " << depth + 1;
      }
      EXPECT_GE(node->Count(), BTreeMap::kMinEntries) << "depth " << depth + 1;
      EXPECT_LE(node->Count(), BTreeNode::kCapacity) << "depth " << depth + 1;
      prev = node;
    }
    EXPECT_EQ(prev->Next(), nullptr);
    level = below;
  }
  size_t entries = 0;
  for (const BTreeNode* leaf : level) entries += static_cast<size_t>(leaf->Count());
  return entries;
}

// Compares in three ways: a lookup of each key in the range, absent ones included, a full walk,
// and the node structure with its entry count. The keys must lie in 0 to keyRange - 1 for the
// lookups to cover them.
void CheckAgainst(IntMap& map, const std::map<int, BTreeMap::Value>& reference, int keyRange, bool descending) {
  for (int key = 0; key < keyRange; ++key) {
    auto it = reference.find(key);
    ASSERT_EQ(map.Find(key), it == reference.end() ? 0u : it->second) << key;
  }
  std::vector<BTreeMap::Value> walked, expected;
  for (BTreeMap::Value v : map) walked.push_back(v);
  for (const auto& [key, value] : reference) expected.push_back(value);
  // The reference map is ascending whatever order the tree uses, so its values are turned round
  // for a descending tree.
  if (descending) std::reverse(expected.begin(), expected.end());
  ASSERT_EQ(walked, expected);
  ASSERT_EQ(CheckStructure(map), reference.size());
}

class BTreeMapRandom : public ::testing::TestWithParam<bool> {};

TEST_P(BTreeMapRandom, AgreesWithStdMap) {
  const bool descending = GetParam();
  constexpr int kKeyRange = 2000;
  IntMap map(descending);
  std::map<int, BTreeMap::Value> reference;
  std::mt19937 random(20240611);
  int maxHeight = 0;
  // Three phases: grow, churn around a steady size, then shrink to empty.
  const int insertPercent[] = {80, 50, 20};
  for (int phase = 0; phase < 3; ++phase) {
    for (int op = 0; op < 8000; ++op) {
      int key = static_cast<int>(random() % kKeyRange);
      bool insert = static_cast<int>(random() % 100) < insertPercent[phase];
      if (insert) {
        // Setting the lowest bit keeps the value from being 0, which Find uses for an absent key.
        BTreeMap::Value value = random() | 1;
        // Both maps keep the old value on a duplicate, and emplace reports false where Insert must
        // answer 0. The same draw can thus go to both without a check first.
        ASSERT_EQ(map.Insert(key, value), reference.emplace(key, value).second ? 1 : 0) << key;
      } else {
        ASSERT_EQ(map.Remove(key), static_cast<int>(reference.erase(key))) << key;
      }
      maxHeight = std::max(maxHeight, map.Height());
      // A full comparison is costly, so it runs at operations 399, 799 and so on, 20 times a
      // phase.
      if (op % 400 == 399) CheckAgainst(map, reference, kKeyRange, descending);
      // An ASSERT that fails inside CheckAgainst returns from that function only; without this
      // line the loop would carry on with a broken tree.
      if (HasFatalFailure()) return;
    }
  }
  // Sweeps the whole key range, so whatever the shrinking phase left is removed; for keys already
  // gone, Remove has nothing to do.
  for (int key = 0; key < kKeyRange; ++key) map.Remove(key);
  EXPECT_EQ(map.Height(), 0);
  EXPECT_EQ(map.Root()->Count(), 0);
  EXPECT_GE(maxHeight, 3);  // the run really exercised inner levels
}

INSTANTIATE_TEST_SUITE_P(Orders, BTreeMapRandom, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Descending" : "Ascending"; });

}  // namespace
}  // namespace vm
