/*
 * Keeps records in singly linked chains, one per bucket, and finds, removes and walks them by
 * their key bytes. Single additions end in LinkNew, which counts the record and then decides
 * whether to rehash or to start an index; single removals end in UnlinkAt. Once an index exists,
 * lookups go through it, but the chains stay complete because iterators walk only them. A linked
 * record's key must not change, since its bucket and its index hash are worked out again from the
 * key on removal.
 */
#include "core/HashTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "core/ProbedIndex.h"

namespace vm {

// The weight falls towards the end, so order counts: "ab" gives 17 + 114*20 + 115*19 = 4482, "ba"
// gives 4483.
uint32_t HashTextValue(const void* key, size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(key);
  uint32_t h = 17;
  for (size_t i = 0; i < length; ++i) {
    uint32_t remaining = static_cast<uint32_t>(length - i);
    h += (static_cast<uint32_t>(bytes[i]) + 17u) * (remaining + 18u);
  }
  return h;
}

uint64_t HashMixValue(const void* key, size_t length) {
  // FNV-1a over the bytes, then a finishing mix so the low bits (the bucket) depend on all of them.
  const auto* bytes = static_cast<const unsigned char*>(key);
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  return h ^ (h >> 32);
}

bool HashKeyEquals(const void* a, const void* b, size_t length) {
  // The length test comes first because memcmp may not be given null pointers, even for zero
  // bytes.
  return length == 0 || std::memcmp(a, b, length) == 0;
}

// 5 gives 8, and zero or less gives 1. BucketOf masks with count - 1, which reaches every bucket
// only for a power of two.
static int PowerOfTwoAtLeast(int count) {
  int n = 1;
  while (n < count) n *= 2;
  return n;
}

HashTable::HashTable(int bucketCount, Growth growth)
    : bucketCount_(growth == kGrows ? PowerOfTwoAtLeast(bucketCount) : bucketCount),
      grows_(growth == kGrows) {
  // The parentheses zero the array: a null head is an empty chain.
  buckets_ = new HashRecord*[bucketCount_]();
}

struct HashTable::RecordIndex {
  struct Keys {
    static std::string_view KeyOf(const HashRecord* r) { return {r->KeyText(), r->KeyLength()}; }
  };
  // Must be the same hash that Find passes for a bare key, whatever hash picks the table's
  // buckets.
  static uint64_t HashOf(const HashRecord* r) { return HashMixValue(r->KeyText(), r->KeyLength()); }

  explicit RecordIndex(size_t slots) : records(slots) {}
  ProbedIndex<HashRecord, Keys> records;
};

HashTable::~HashTable() {
  HashTable::Clear();
  delete[] buckets_;
}

static bool KeyMatches(const HashRecord* r, const void* key, size_t length) {
  return r->KeyLength() == length && HashKeyEquals(r->KeyText(), key, length);
}

bool HashTable::Insert(HashRecord* record) {
  const char* key = record->KeyText();
  size_t length = record->KeyLength();
  if (index_) {
    if (Find(key, length)) return false;
    LinkNew(record, BucketOf(key, length));
    return true;
  }
  uint32_t b = BucketOf(key, length);
  for (HashRecord* r = buckets_[b]; r; r = r->next_) {
    if (KeyMatches(r, key, length)) return false;
  }
  LinkNew(record, b);
  return true;
}

HashRecord* HashTable::Find(const void* key, size_t length) const {
  if (index_) {
    return index_->records.Find(std::string_view(static_cast<const char*>(key), length),
                                HashMixValue(key, length));
  }
  for (HashRecord* r = buckets_[BucketOf(key, length)]; r; r = r->next_) {
    if (KeyMatches(r, key, length)) return r;
  }
  return nullptr;
}

HashRecord* HashTable::Remove(const void* key, size_t length) {
  uint32_t b = BucketOf(key, length);
  if (index_) {
    HashRecord* found = Find(key, length);
    // An indexed record is also in its key's chain, so LinkTo finds it by comparing pointers
    // alone.
    return found ? UnlinkAt(LinkTo(found, b)) : nullptr;
  }
  for (HashRecord** link = &buckets_[b]; *link; link = &(*link)->next_) {
    if (KeyMatches(*link, key, length)) return UnlinkAt(link);
  }
  return nullptr;
}

HashRecord** HashTable::LinkTo(const HashRecord* record, uint32_t bucket) const {
  for (HashRecord** link = &buckets_[bucket]; *link; link = &(*link)->next_) {
    if (*link == record) return link;
  }
  return nullptr;
}

HashRecord* HashTable::UnlinkAt(HashRecord** link) {
  HashRecord* r = *link;
  // The index entry goes first, found through the record's own key.
  if (index_) index_->records.EraseHeld(r, RecordIndex::HashOf(r));
  *link = r->next_;
  r->next_ = nullptr;
  --recordCount_;
  return r;
}

void HashTable::LinkNew(HashRecord* record, uint32_t bucket) {
  record->next_ = buckets_[bucket];
  buckets_[bucket] = record;
  ++recordCount_;
  if (grows_) {
    // With 16 buckets the 33rd record triggers growth.
    if (recordCount_ > kMaxLoad * static_cast<size_t>(bucketCount_)) GrowIfFull();
  } else if (index_) {
    index_->records.Insert(record, RecordIndex::HashOf(record));
  } else if (recordCount_ > kIndexAfter * static_cast<size_t>(bucketCount_)) {
    // The new record is already in its chain, so BuildIndex picks it up. With 8 buckets this
    // happens at the 65th record.
    BuildIndex();
  }
}

void HashTable::BuildIndex() {
  index_ = std::make_unique<RecordIndex>(2 * recordCount_);
  for (HashRecord* r : *this) index_->records.Insert(r, RecordIndex::HashOf(r));
}

void HashTable::DropIndex() { index_.reset(); }

// Needs an index. The table is already empty when the caller disposes of the first record.
std::vector<HashRecord*> HashTable::UnlinkAllByAddress() {
  std::vector<HashRecord*> records;
  records.reserve(recordCount_);
  index_->records.ForEach([&records](HashRecord* r) { records.push_back(r); });
  DropIndex();
  std::sort(records.begin(), records.end(), std::less<HashRecord*>());
  std::fill(buckets_, buckets_ + bucketCount_, nullptr);
  for (HashRecord* r : records) r->next_ = nullptr;
  recordCount_ = 0;
  return records;
}

void HashTable::GrowIfFull() {
  // Past 2^30 buckets the count would overflow an int; chains then simply lengthen.
  int newCount = bucketCount_;
  while (kMaxLoad * static_cast<size_t>(newCount) < recordCount_ && newCount < (1 << 30)) newCount *= 2;
  if (newCount == bucketCount_) return;
  int oldCount = bucketCount_;
  HashRecord** old = buckets_;
  buckets_ = new HashRecord*[newCount]();
  // Set before the loop, because BucketOf masks with the new count.
  bucketCount_ = newCount;
  for (int b = 0; b < oldCount; ++b) {
    for (HashRecord* r = old[b]; r;) {
      HashRecord* next = r->next_;
      uint32_t to = BucketOf(r->KeyText(), r->KeyLength());
      // Overwrites the old link, hence the saved next. Pushing at the head can reverse records
      // that stay together.
      r->next_ = buckets_[to];
      buckets_[to] = r;
      r = next;
    }
  }
  delete[] old;
}

bool HashTable::UnlinkByAddress(HashRecord* record, uint32_t bucket) {
  HashRecord** link = LinkTo(record, bucket);
  if (link) UnlinkAt(link);
  return link != nullptr;
}

// Goes by key, so the record unlinked may be another one with an equal key.
HashRecord* HashTable::RemoveRecord(HashRecord* record) {
  return Remove(record->KeyText(), record->KeyLength());
}

void HashTable::ForEachRecord(const std::function<void(HashRecord*)>& visit) const {
  if (index_) {
    index_->records.ForEach([&visit](HashRecord* r) { visit(r); });
    return;
  }
  for (HashRecord* r : *this) visit(r);
}

void HashTable::Clear() {
  TakeAll([](HashRecord*) {});
}

HashTable::Iterator::Iterator(const HashTable* table) : table_(table) {
  // Finds the first record as the next one; the increment then makes it current and looks up its
  // successor.
  FindNext();
  ++*this;
}

void HashTable::Iterator::FindNext() {
  if (next_ && next_->next_) {
    next_ = next_->next_;
    return;
  }
  int from = next_ ? nextBucket_ + 1 : 0;
  next_ = nullptr;
  for (int b = from; b < table_->bucketCount_; ++b) {
    if (table_->buckets_[b]) {
      next_ = table_->buckets_[b];
      nextBucket_ = b;
      return;
    }
  }
}

HashTable::Iterator& HashTable::Iterator::operator++() {
  record_ = next_;
  // Without this test, stepping past the last record would restart the search at bucket 0.
  if (record_) FindNext();
  return *this;
}

// Clears here because the base destructor would only unlink the records.
OwningHashTable::~OwningHashTable() { OwningHashTable::Clear(); }

bool OwningHashTable::Insert(std::unique_ptr<HashRecord> record) {
  if (!HashTable::Insert(record.get())) return false;
  // Ownership passes only after linking; on a duplicate the unique_ptr still deletes the record.
  record.release();
  return true;
}

void OwningHashTable::Clear() {
  TakeAll([](HashRecord* r) { delete r; });
}

}  // namespace vm
