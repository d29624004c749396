#include "core/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace vm {
namespace {

struct Case {
  std::string key;
  uint32_t value;
  uint32_t bucket512;
};

TEST(HashText, ReproducesTheEngineHashBitForBit) {
  const std::vector<Case> cases = {
      {"", 17, 17},
      {"A", 1575, 39},
      {"AB", 3234, 162},
      {"\xE9", 4767, 159},  // read unsigned; a signed byte would land in bucket 415
      {std::string(6000, '\xFF'), 631224721u, 401},  // wraps modulo 2^32
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HashTextValue(c.key.data(), c.key.size()), c.value) << c.key.size();
    EXPECT_EQ(HashText(c.key.data(), c.key.size(), 512), c.bucket512) << c.key.size();
  }
}

// A record keyed by a std::string that counts its destructions.
class TextRecord : public HashRecord {
 public:
  TextRecord(std::string key, int* deaths = nullptr) : key_(std::move(key)), deaths_(deaths) {}
  ~TextRecord() override {
    if (deaths_) ++*deaths_;
  }
  const char* KeyText() const override { return key_.data(); }
  size_t KeyLength() const override { return key_.size(); }
  const std::string& Key() const { return key_; }

 private:
  std::string key_;
  int* deaths_;
};

std::vector<std::string> Walk(const HashTable& table) {
  std::vector<std::string> keys;
  for (TextRecord* r : table.Records<TextRecord>()) keys.push_back(r->Key());
  return keys;
}

std::unique_ptr<TextRecord> Record(std::string key, int* deaths = nullptr) {
  return std::make_unique<TextRecord>(std::move(key), deaths);
}

TEST(HashTable, IteratesInBucketOrderNewestFirstWithinABucket) {
  OwningHashTable table(8);
  ASSERT_EQ(table.BucketOf("A", 1), 7u);
  ASSERT_EQ(table.BucketOf("\xE9", 1), 7u);
  ASSERT_EQ(table.BucketOf("AB", 2), 2u);
  table.Insert(Record("A"));
  table.Insert(Record("\xE9"));
  table.Insert(Record("AB"));
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"AB", "\xE9", "A"}));
  HashTable::Iterator it = table.begin();
  for (int i = 0; i < 3; ++i) ++it;
  EXPECT_EQ(it, table.end());
  EXPECT_EQ(HashTable(8).begin(), HashTable(8).end());
}

TEST(HashTable, KeysAreByteRunsWithALength) {
  OwningHashTable table(16);
  std::string withNul("a\0b", 3);
  table.Insert(Record(withNul));
  table.Insert(Record("a"));
  EXPECT_NE(table.Find(withNul.data(), 3), nullptr);
  EXPECT_EQ(static_cast<TextRecord*>(table.Find("a", 1))->Key(), "a");
  EXPECT_EQ(table.Find("a\0c", 3), nullptr);
}

TEST(HashTable, DuplicatesRemovalAndClear) {
  int deaths = 0;
  OwningHashTable table(8);
  auto owned = Record("key", &deaths);
  TextRecord* first = owned.get();
  EXPECT_TRUE(table.Insert(std::move(owned)));
  EXPECT_FALSE(table.Insert(Record("key", &deaths)));
  EXPECT_EQ(deaths, 1);  // the newcomer, once
  EXPECT_EQ(table.Find("key", 3), first);

  TextRecord kept("key");
  EXPECT_FALSE(table.Insert(&kept));  // a record passed by address stays the caller's
  EXPECT_EQ(deaths, 1);

  EXPECT_EQ(table.Remove("key", 3), first);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(table.Find("key", 3), nullptr);
  EXPECT_EQ(table.Remove("key", 3), nullptr);

  table.Insert(std::unique_ptr<HashRecord>(first));
  table.Insert(Record("other", &deaths));
  table.Clear();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(table.FirstRecord(), nullptr);

  int borrowedDeaths = 0;
  TextRecord a("a", &borrowedDeaths), b("b", &borrowedDeaths);
  {
    HashTable borrowing(8);
    borrowing.Insert(&a);
    borrowing.Insert(&b);
    borrowing.Clear();
    EXPECT_EQ(borrowing.FirstRecord(), nullptr);
    borrowing.Insert(&a);
  }
  EXPECT_EQ(borrowedDeaths, 0);
  EXPECT_EQ(a.NextInBucket(), nullptr);
}

TEST(HashTable, TheLoopBodyMayDeleteTheCurrentRecord) {
  const std::vector<std::string> keys = {"A", "\xE9", "AB", "B", "C"};
  OwningHashTable reference(8);
  for (const std::string& k : keys) reference.Insert(Record(k));
  std::vector<std::string> all = Walk(reference);
  for (size_t at = 0; at < all.size(); ++at) {
    OwningHashTable t(8);
    for (const std::string& k : keys) t.Insert(Record(k));
    std::vector<std::string> seen;
    size_t i = 0;
    for (TextRecord* r : t.Records<TextRecord>()) {
      seen.push_back(r->Key());
      if (i++ == at) delete t.RemoveRecord(r);
    }
    EXPECT_EQ(seen, all) << "removed at " << at;
    EXPECT_EQ(t.RecordCount(), keys.size() - 1);
  }
}

TEST(HashTable, WalksKeepTheirPlaceThemselves) {
  OwningHashTable table(8);
  for (const char* k : {"A", "\xE9", "AB", "B", "C"}) table.Insert(Record(k));
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  for (TextRecord* r : table.Records<TextRecord>()) {
    outer.push_back(r->Key());
    for (TextRecord* s : table.Records<TextRecord>()) inner.push_back(s->Key());
  }
  EXPECT_EQ(outer, Walk(table));
  EXPECT_EQ(inner.size(), 25u);
}

TEST(HashTable, AFixedTableKeepsItsBucketsWhateverItHolds) {
  OwningHashTable table(8);
  for (int i = 0; i < 100; ++i) table.Insert(Record(std::string("k").append(std::to_string(i))));
  EXPECT_EQ(table.BucketCount(), 8);
  EXPECT_EQ(table.BucketOf("A", 1), 7u);  // still the engine hash
}

// Keys like the IDs of a large manual, which the engine hash crowds into few values.
std::string IdKey(int i) { return std::string("p").append(std::to_string(i)); }

TEST(HashTable, AGrowingTableKeepsEveryRecordFindableAndVisitsEachOnce) {
  int deaths = 0;
  {
    OwningHashTable table(20, HashTable::kGrows);
    EXPECT_EQ(table.BucketCount(), 32);  // rounded up to a power of two
    const int count = 5000;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(table.Insert(Record(IdKey(i), &deaths)));
    EXPECT_FALSE(table.Insert(Record(IdKey(17), &deaths)));  // duplicates still refused
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(table.RecordCount(), static_cast<size_t>(count));
    EXPECT_GE(table.BucketCount() * HashTable::kMaxLoad, static_cast<size_t>(count));
    EXPECT_LT(table.BucketCount(), count);  // two records a bucket, not one
    for (int i = 0; i < count; ++i) {
      auto* r = static_cast<TextRecord*>(table.Find(IdKey(i).data(), IdKey(i).size()));
      ASSERT_NE(r, nullptr) << i;
      EXPECT_EQ(r->Key(), IdKey(i));
    }
    std::vector<std::string> seen = Walk(table);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), static_cast<size_t>(count));

    for (int i = 0; i < count; i += 2) delete table.Remove(IdKey(i).data(), IdKey(i).size());
    EXPECT_EQ(table.RecordCount(), static_cast<size_t>(count / 2));
    EXPECT_EQ(table.Find(IdKey(2).data(), IdKey(2).size()), nullptr);
    EXPECT_NE(table.Find(IdKey(3).data(), IdKey(3).size()), nullptr);
  }
  EXPECT_EQ(deaths, 1 + 5000);  // the destructor deleted what was left
}

// A walk left part-way (an early return) once held back every later rehash, so the table stayed
// at its first bucket count and each lookup walked a long chain.
TEST(HashTable, AnAbandonedWalkDoesNotStopGrowth) {
  const int count = 100001;
  OwningHashTable plain(8, HashTable::kGrows);
  for (int i = 0; i < count; ++i) plain.Insert(Record(IdKey(i)));

  OwningHashTable walked(8, HashTable::kGrows);
  walked.Insert(Record(IdKey(0)));
  for (TextRecord* r : walked.Records<TextRecord>()) {
    if (r) break;  // abandoned at its first record
  }
  HashTable::Iterator leftOpen = walked.begin();
  EXPECT_NE(*leftOpen, nullptr);
  for (int i = 1; i < count; ++i) walked.Insert(Record(IdKey(i)));
  EXPECT_EQ(plain.BucketCount(), 65536);
  EXPECT_EQ(walked.BucketCount(), plain.BucketCount());
  EXPECT_EQ(walked.RecordCount(), static_cast<size_t>(count));
}

// A fixed table of many records answers as its chains do (order, duplicates, removal), and a
// lookup reads a few keys, not a chain: a generated DTD declares a hundred thousand names into
// tables of 16 or 128 buckets.
class CountingRecord : public TextRecord {
 public:
  CountingRecord(std::string key, int* reads) : TextRecord(std::move(key)), reads_(reads) {}
  size_t KeyLength() const override {
    ++*reads_;
    return TextRecord::KeyLength();
  }

 private:
  int* reads_;
};

// The order a fixed table walks: buckets in order, the newest record first within each.
std::vector<std::string> ChainOrder(const HashTable& table, const std::vector<std::string>& inserted) {
  std::vector<std::string> order;
  for (int b = 0; b < table.BucketCount(); ++b) {
    for (auto k = inserted.rbegin(); k != inserted.rend(); ++k)
      if (table.BucketOf(k->data(), k->size()) == static_cast<uint32_t>(b)) order.push_back(*k);
  }
  return order;
}

TEST(HashTable, AFixedTableOfManyRecordsKeepsItsChainsAndFindsWithoutWalkingThem) {
  int reads = 0;
  OwningHashTable table(8);
  std::vector<std::string> inserted;
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    inserted.push_back(IdKey(i));
    ASSERT_TRUE(table.Insert(std::make_unique<CountingRecord>(IdKey(i), &reads)));
  }
  EXPECT_EQ(table.BucketCount(), 8);
  EXPECT_EQ(Walk(table), ChainOrder(table, inserted));

  reads = 0;
  for (int i = 0; i < count; ++i) {
    auto* r = static_cast<TextRecord*>(table.Find(IdKey(i).data(), IdKey(i).size()));
    ASSERT_NE(r, nullptr) << i;
    EXPECT_EQ(r->Key(), IdKey(i));
  }
  EXPECT_EQ(table.Find("p-1", 3), nullptr);
  EXPECT_LT(reads, 2 * count);  // a chain walk reads a thousand keys a lookup
  EXPECT_FALSE(table.Insert(Record(IdKey(5))));

  // Removal by key, by record and from inside a walk; a removed key comes back at its chain's head.
  for (int i = 0; i < count; i += 3) delete table.Remove(IdKey(i).data(), IdKey(i).size());
  for (TextRecord* r : table.Records<TextRecord>()) {
    if (r->Key().back() == '7') delete table.RemoveRecord(r);
  }
  std::erase_if(inserted, [](const std::string& k) {
    return std::stoi(k.substr(1)) % 3 == 0 || k.back() == '7';
  });
  EXPECT_EQ(table.RecordCount(), inserted.size());
  EXPECT_EQ(table.Find(IdKey(3).data(), IdKey(3).size()), nullptr);
  EXPECT_EQ(table.Find(IdKey(17).data(), IdKey(17).size()), nullptr);
  ASSERT_TRUE(table.Insert(Record(IdKey(3))));
  inserted.push_back(IdKey(3));
  EXPECT_EQ(Walk(table), ChainOrder(table, inserted));
  for (const std::string& k : inserted) EXPECT_NE(table.Find(k.data(), k.size()), nullptr) << k;

  // Cleared, the table starts again from chains alone.
  table.Clear();
  EXPECT_EQ(table.Find(IdKey(1).data(), IdKey(1).size()), nullptr);
  table.Insert(Record("A"));
  EXPECT_EQ(Walk(table), std::vector<std::string>{"A"});
}

TEST(HashTable, EveryRecordIsVisitedOnceInAnyOrderAndLetGoOnceByAClear) {
  // A few records on chains alone, and enough to be indexed: each path visits and frees its own.
  for (int count : {5, 10000}) {
    SCOPED_TRACE(count);
    int deaths = 0;
    auto table = std::make_unique<OwningHashTable>(8);
    for (int i = 0; i < count; ++i) table->Insert(Record(IdKey(i), &deaths));
    std::vector<std::string> visited;
    table->ForEachRecord(
        [&](HashRecord* r) { visited.push_back(static_cast<TextRecord*>(r)->Key()); });
    std::vector<std::string> walked = Walk(*table);
    std::sort(visited.begin(), visited.end());
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(visited, walked);
    EXPECT_EQ(visited.size(), static_cast<size_t>(count));

    table->Clear();
    EXPECT_EQ(deaths, count);
    EXPECT_EQ(table->RecordCount(), 0u);
    EXPECT_EQ(table->FirstRecord(), nullptr);
    EXPECT_EQ(table->Find(IdKey(1).data(), IdKey(1).size()), nullptr);
    // Filled again, it indexes and frees anew; its destruction takes the rest.
    for (int i = 0; i < count; ++i) table->Insert(Record(IdKey(i), &deaths));
    EXPECT_NE(table->Find(IdKey(count - 1).data(), IdKey(count - 1).size()), nullptr);
    table.reset();
    EXPECT_EQ(deaths, 2 * count);
  }
}

}  // namespace
}  // namespace vm
