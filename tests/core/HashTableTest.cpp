#include "core/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>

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

std::vector<std::string> Walk(HashTable& table) {
  std::vector<std::string> keys;
  for (HashRecord* r = table.First(); r; r = table.Next()) keys.push_back(static_cast<TextRecord*>(r)->Key());
  return keys;
}

TEST(HashTable, IteratesInBucketOrderNewestFirstWithinABucket) {
  HashTable table(8, true);
  ASSERT_EQ(table.BucketOf("A", 1), 7u);
  ASSERT_EQ(table.BucketOf("\xE9", 1), 7u);
  ASSERT_EQ(table.BucketOf("AB", 2), 2u);
  table.Insert(new TextRecord("A"), true);
  table.Insert(new TextRecord("\xE9"), true);
  table.Insert(new TextRecord("AB"), true);
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"AB", "\xE9", "A"}));
  EXPECT_EQ(table.Next(), nullptr);  // stays ended
}

TEST(HashTable, KeysAreByteRunsWithALength) {
  HashTable table(16, true);
  std::string withNul("a\0b", 3);
  table.Insert(new TextRecord(withNul), true);
  table.Insert(new TextRecord("a"), true);
  EXPECT_NE(table.Find(withNul.data(), 3), nullptr);
  EXPECT_EQ(static_cast<TextRecord*>(table.Find("a", 1))->Key(), "a");
  EXPECT_EQ(table.Find("a\0c", 3), nullptr);
}

TEST(HashTable, DuplicatesRemovalAndClear) {
  int deaths = 0;
  HashTable table(8, true);
  auto* first = new TextRecord("key", &deaths);
  EXPECT_EQ(table.Insert(first, true), 1);
  EXPECT_EQ(table.Insert(new TextRecord("key", &deaths), true), 0);
  EXPECT_EQ(deaths, 1);  // the newcomer, once
  EXPECT_EQ(table.Find("key", 3), first);

  TextRecord kept("key");
  EXPECT_EQ(table.Insert(&kept, false), 0);  // without the flag nothing is deleted
  EXPECT_EQ(deaths, 1);

  EXPECT_EQ(table.Remove("key", 3), first);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(table.Find("key", 3), nullptr);
  EXPECT_EQ(table.Remove("key", 3), nullptr);

  table.Insert(first, true);
  table.Insert(new TextRecord("other", &deaths), true);
  table.Clear();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(table.First(), nullptr);

  int borrowedDeaths = 0;
  TextRecord a("a", &borrowedDeaths), b("b", &borrowedDeaths);
  {
    HashTable borrowing(8, false);
    borrowing.Insert(&a, false);
    borrowing.Insert(&b, false);
    borrowing.Clear();
    EXPECT_EQ(borrowing.First(), nullptr);
    borrowing.Insert(&a, false);
  }
  EXPECT_EQ(borrowedDeaths, 0);
  EXPECT_EQ(a.NextInBucket(), nullptr);
}

TEST(HashTable, RemovingTheCurrentRecordKeepsTheWalkGoing) {
  HashTable table(8, true);
  for (const char* k : {"A", "\xE9", "AB", "B", "C"}) table.Insert(new TextRecord(k), true);
  std::vector<std::string> all = Walk(table);
  for (size_t at = 0; at < all.size(); ++at) {
    HashTable t(8, true);
    for (const char* k : {"A", "\xE9", "AB", "B", "C"}) t.Insert(new TextRecord(k), true);
    std::vector<std::string> seen;
    HashRecord* r = t.First();
    for (size_t i = 0; r; ++i) {
      seen.push_back(static_cast<TextRecord*>(r)->Key());
      if (i == at) delete t.RemoveRecord(r);
      r = t.Next();
    }
    EXPECT_EQ(seen, all) << "removed at " << at;
  }
}


TEST(HashTable, AFixedTableKeepsItsBucketsWhateverItHolds) {
  HashTable table(8, true);
  for (int i = 0; i < 100; ++i) table.Insert(new TextRecord(std::string("k").append(std::to_string(i))), true);
  EXPECT_EQ(table.BucketCount(), 8);
  EXPECT_EQ(table.BucketOf("A", 1), 7u);  // still the engine hash
}

// Keys like the IDs of a large manual, which the engine hash crowds into few values.
std::string IdKey(int i) { return std::string("p").append(std::to_string(i)); }

TEST(HashTable, AGrowingTableKeepsEveryRecordFindableAndVisitsEachOnce) {
  int deaths = 0;
  {
    HashTable table(20, true, HashTable::kGrows);
    EXPECT_EQ(table.BucketCount(), 32);  // rounded up to a power of two
    const int count = 5000;
    for (int i = 0; i < count; ++i) ASSERT_EQ(table.Insert(new TextRecord(IdKey(i), &deaths), true), 1);
    EXPECT_EQ(table.Insert(new TextRecord(IdKey(17), &deaths), true), 0);  // duplicates still refused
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

TEST(HashTable, AGrowingTableWaitsForAWalkToEndBeforeItRehashes) {
  HashTable table(4, true, HashTable::kGrows);
  for (int i = 0; i < 4; ++i) table.Insert(new TextRecord(IdKey(i)), true);
  std::vector<std::string> before = Walk(table);

  std::vector<std::string> seen;
  HashRecord* r = table.First();
  seen.push_back(static_cast<TextRecord*>(r)->Key());
  for (int i = 4; i < 40; ++i) table.Insert(new TextRecord(IdKey(i)), true);
  EXPECT_EQ(table.BucketCount(), 4);  // held back while the walk is under way
  for (r = table.Next(); r; r = table.Next()) seen.push_back(static_cast<TextRecord*>(r)->Key());
  // Every record that was there when the walk started, once; newcomers may or may not show.
  for (const std::string& k : before) EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 1) << k;
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());

  table.Insert(new TextRecord(IdKey(40)), true);  // the walk is over: this one grows the table
  EXPECT_EQ(table.BucketCount(), 32);  // 41 records, at most two a bucket
  EXPECT_EQ(Walk(table).size(), 41u);
}

}  // namespace
}  // namespace vm
