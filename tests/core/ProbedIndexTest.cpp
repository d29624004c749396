// The open-addressing index: long runs that share a home and a tag, removals from the middle of
// runs, and tombstones that do not pile up, against a plain map of what should be held.
#include "core/ProbedIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vm {
namespace {

struct Item {
  std::string key;
  uint64_t hash;
};

struct ItemKeys {
  static std::string_view KeyOf(const Item* item) { return item->key; }
};

using Index = ProbedIndex<Item, ItemKeys>;

// Every item is found exactly when the model holds it.
void ExpectHolds(const Index& index, const std::vector<Item>& items, const std::map<std::string, bool>& held) {
  size_t count = 0;
  for (const Item& item : items) {
    const bool in = held.at(item.key);
    count += in;
    ASSERT_EQ(index.Find(item.key, item.hash), in ? &item : nullptr) << item.key;
  }
  EXPECT_EQ(index.Count(), count);
}

TEST(ProbedIndex, RunsOfSharedHomesAndTagsSurviveScatteredRemovals) {
  // Three hashes: two share a home slot and a tag (they differ between the home bits and
  // the tag), one shares the tag but not the home: 300 items per hash in runs that merge.
  const uint64_t hashes[] = {0x0123456789abcd05ull, 0x01234567000bcd05ull, 0x0123456789abcd09ull};
  std::vector<Item> items;
  for (int i = 0; i < 900; ++i) items.push_back({"k" + std::to_string(i), hashes[i % 3]});
  Index index;
  std::map<std::string, bool> held;
  for (Item& item : items) {
    index.Insert(&item, item.hash);
    held[item.key] = true;
  }
  EXPECT_GT(index.SlotCount(), index.Count());
  ExpectHolds(index, items, held);

  // Half by address-checked erase, a quarter as known-held, in a scattered order.
  for (int i = 0; i < 900; ++i) {
    Item& item = items[(static_cast<size_t>(i) * 397) % 900];
    if (i % 4 == 3) continue;
    if (i % 2) index.EraseHeld(&item, item.hash);
    else EXPECT_TRUE(index.Erase(&item, item.hash));
    held[item.key] = false;
  }
  ExpectHolds(index, items, held);

  // An object not held is not erased, even when its hash and key match a held one's.
  Item twin = items[3];
  ASSERT_TRUE(held[twin.key]);
  EXPECT_FALSE(index.Erase(&twin, twin.hash));
  ExpectHolds(index, items, held);

  // Taken out, the rest go in again and every key is found once more.
  for (Item& item : items) {
    if (!held[item.key]) {
      index.Insert(&item, item.hash);
      held[item.key] = true;
    }
  }
  ExpectHolds(index, items, held);
  std::vector<const Item*> visited;
  index.ForEach([&](Item* item) { visited.push_back(item); });
  EXPECT_EQ(visited.size(), items.size());
}

// An index whose objects come and go keeps its size: what is taken out leaves no lasting trace.
TEST(ProbedIndex, ChurnDoesNotGrowTheIndex) {
  std::vector<Item> items;
  for (int i = 0; i < 20000; ++i) items.push_back({"c" + std::to_string(i), 0x9e3779b97f4a7c15ull * (i + 1)});
  Index index;
  for (int i = 0; i < 20000; ++i) {
    index.Insert(&items[i], items[i].hash);
    if (i >= 4) index.EraseHeld(&items[i - 4], items[i - 4].hash);
  }
  EXPECT_EQ(index.Count(), 4u);
  EXPECT_LE(index.SlotCount(), 16u);
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(index.Find(items[i].key, items[i].hash), i >= 19996 ? &items[i] : nullptr) << i;
  }
}

// Past a few hundred thousand slots the arrays are mappings of their own (huge pages): the index
// still starts empty at each size it grows through and keeps every key, found and taken out.
TEST(ProbedIndex, AnIndexGrownPastHugePagesKeepsEveryKey) {
  constexpr int kItems = 300000;  // 512k slots: 8 MB of slots
  std::vector<Item> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) items.push_back({"h" + std::to_string(i), 0xd6e8feb86659fd93ull * (i + 1)});
  Index index;
  for (Item& item : items) {
    ASSERT_EQ(index.Find(item.key, item.hash), nullptr) << item.key;
    index.Insert(&item, item.hash);
  }
  EXPECT_GE(index.SlotCount(), size_t{kItems});
  for (int i = 0; i < kItems; i += 2) index.EraseHeld(&items[i], items[i].hash);
  for (int i = 0; i < kItems; ++i) {
    ASSERT_EQ(index.Find(items[i].key, items[i].hash), i % 2 ? &items[i] : nullptr) << i;
  }
  EXPECT_EQ(index.Count(), size_t{kItems / 2});
}

}  // namespace
}  // namespace vm
