#include "core/HashTable.h"

#include <cstring>

namespace vm {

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
  return length == 0 || std::memcmp(a, b, length) == 0;
}

static int PowerOfTwoAtLeast(int count) {
  int n = 1;
  while (n < count) n *= 2;
  return n;
}

HashTable::HashTable(int bucketCount, bool ownsEntries, Growth growth)
    : bucketCount_(growth == kGrows ? PowerOfTwoAtLeast(bucketCount) : bucketCount),
      ownsEntries_(ownsEntries),
      grows_(growth == kGrows) {
  buckets_ = new HashRecord*[bucketCount_]();
}

HashTable::~HashTable() {
  Clear();
  delete[] buckets_;
}

static bool KeyMatches(const HashRecord* r, const void* key, size_t length) {
  return r->KeyLength() == length && HashKeyEquals(r->KeyText(), key, length);
}

int HashTable::Insert(HashRecord* record, bool deleteOnDuplicate) {
  const char* key = record->KeyText();
  size_t length = record->KeyLength();
  uint32_t b = BucketOf(key, length);
  for (HashRecord* r = buckets_[b]; r; r = r->next_) {
    if (KeyMatches(r, key, length)) {
      if (deleteOnDuplicate) delete record;
      return 0;
    }
  }
  LinkNew(record, b);
  return 1;
}

HashRecord* HashTable::Find(const void* key, size_t length) const {
  for (HashRecord* r = buckets_[BucketOf(key, length)]; r; r = r->next_) {
    if (KeyMatches(r, key, length)) return r;
  }
  return nullptr;
}

HashRecord* HashTable::Remove(const void* key, size_t length) {
  uint32_t b = BucketOf(key, length);
  for (HashRecord** link = &buckets_[b]; *link; link = &(*link)->next_) {
    if (KeyMatches(*link, key, length)) return UnlinkAt(link, b);
  }
  return nullptr;
}

HashRecord* HashTable::UnlinkAt(HashRecord** link, uint32_t bucket) {
  HashRecord* r = *link;
  if (r == iterRecord_) {
    // The walk goes on with the record after the removed one.
    iterRecord_ = r->next_ ? r->next_ : HeadFrom(static_cast<int>(bucket) + 1);
    iterPending_ = iterRecord_ != nullptr;
  }
  *link = r->next_;
  r->next_ = nullptr;
  --recordCount_;
  return r;
}

void HashTable::LinkNew(HashRecord* record, uint32_t bucket) {
  record->next_ = buckets_[bucket];
  buckets_[bucket] = record;
  ++recordCount_;
  if (grows_ && recordCount_ > kMaxLoad * static_cast<size_t>(bucketCount_)) GrowIfFull();
}

void HashTable::GrowIfFull() {
  if (Iterating()) return;
  // Doubled until the records fit, at once: a walk may have held back several doublings. Past
  // 2^30 buckets the count would overflow an int; chains then simply lengthen.
  int newCount = bucketCount_;
  while (kMaxLoad * static_cast<size_t>(newCount) < recordCount_ && newCount < (1 << 30)) newCount *= 2;
  if (newCount == bucketCount_) return;
  int oldCount = bucketCount_;
  HashRecord** old = buckets_;
  buckets_ = new HashRecord*[newCount]();
  bucketCount_ = newCount;
  for (int b = 0; b < oldCount; ++b) {
    for (HashRecord* r = old[b]; r;) {
      HashRecord* next = r->next_;
      uint32_t to = BucketOf(r->KeyText(), r->KeyLength());
      r->next_ = buckets_[to];
      buckets_[to] = r;
      r = next;
    }
  }
  delete[] old;
}

bool HashTable::UnlinkByAddress(HashRecord* record, uint32_t bucket) {
  for (HashRecord** link = &buckets_[bucket]; *link; link = &(*link)->next_) {
    if (*link == record) {
      UnlinkAt(link, bucket);
      return true;
    }
  }
  return false;
}

HashRecord* HashTable::RemoveRecord(HashRecord* record) {
  return Remove(record->KeyText(), record->KeyLength());
}

HashRecord* HashTable::HeadFrom(int bucket) {
  for (int b = bucket; b < bucketCount_; ++b) {
    if (buckets_[b]) {
      iterBucket_ = b;
      return buckets_[b];
    }
  }
  iterBucket_ = -1;
  return nullptr;
}

HashRecord* HashTable::First() {
  iterPending_ = false;
  iterRecord_ = HeadFrom(0);
  return iterRecord_;
}

HashRecord* HashTable::Next() {
  if (iterPending_) {
    iterPending_ = false;
    return iterRecord_;
  }
  if (!iterRecord_) return nullptr;
  iterRecord_ = iterRecord_->next_ ? iterRecord_->next_ : HeadFrom(iterBucket_ + 1);
  return iterRecord_;
}

void HashTable::Clear() {
  for (int b = 0; b < bucketCount_; ++b) {
    HashRecord* r = buckets_[b];
    buckets_[b] = nullptr;
    while (r) {
      HashRecord* next = r->next_;
      r->next_ = nullptr;
      if (ownsEntries_) delete r;
      r = next;
    }
  }
  recordCount_ = 0;
  iterBucket_ = -1;
  iterRecord_ = nullptr;
  iterPending_ = false;
}

}  // namespace vm
