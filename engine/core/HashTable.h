// Chained hash tables keyed by byte runs, and the engine's text hash.
//
// The hash function and the bucket walk order are part of files the engine writes (the compiled
// SDATA map stores bucket numbers; several writers walk tables in bucket order), so both are
// fixed: buckets in index order, newest record first within a bucket.
//
// A table whose order reaches no file and no host (the interned names, a document's ID index)
// may grow instead: it keeps at most kMaxLoad records per bucket, so an insert or a lookup stays
// short however many records a large document brings.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm {

// The hash accumulator before the modulo: h = 17, then for each unsigned byte c with r bytes
// remaining (counting c), h += (c + 17) * (r + 18), modulo 2^32.
uint32_t HashTextValue(const void* key, size_t length);

// The bucket of a key in a table of bucketCount buckets.
inline uint32_t HashText(const void* key, size_t length, uint32_t bucketCount) {
  return HashTextValue(key, length) % bucketCount;
}

// The hash of growing tables. The engine hash above is a weighted sum of the bytes, so keys such
// as "p1234" and "p1243" or "p2133" often share a value whatever the bucket count: a growing
// table needs a hash that spreads such keys. It never reaches a file.
uint64_t HashMixValue(const void* key, size_t length);

// True when the two runs of length bytes are equal byte for byte.
bool HashKeyEquals(const void* a, const void* b, size_t length);

// Base of every hash-table entry. The key is whatever the derived record answers.
class HashRecord {
 public:
  HashRecord() = default;
  HashRecord(const HashRecord&) = delete;
  HashRecord& operator=(const HashRecord&) = delete;

  virtual const char* KeyText() const = 0;
  virtual size_t KeyLength() const = 0;
  virtual ~HashRecord() = default;

  HashRecord* NextInBucket() const { return next_; }

 private:
  friend class HashTable;
  HashRecord* next_ = nullptr;
};

// A chained hash table. A fixed table keeps its bucket count and the engine hash for good; a
// growing one (kGrows) starts with the given count rounded up to a power of two, hashes with
// HashMixValue and doubles its buckets whenever its records pass kMaxLoad per bucket. An owning
// table deletes its records when cleared or destroyed. One iteration (First/Next) at a time; its
// state lives here, and a growing table waits for the iteration to end before it rehashes, so a
// walk never meets a record twice or misses one that was there when it started.
class HashTable {
 public:
  enum Growth { kFixed, kGrows };
  // Records per bucket a growing table allows before it doubles. Two rather than one: chains of
  // a mixed hash stay a step or two long, and a large document's buckets take half the memory.
  static constexpr size_t kMaxLoad = 2;

  HashTable(int bucketCount, bool ownsEntries, Growth growth = kFixed);
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;
  virtual ~HashTable();

  // Links the record at the head of its bucket and answers 1, or answers 0 when a record with an
  // equal key is present (deleting the newcomer when deleteOnDuplicate is set).
  int Insert(HashRecord* record, bool deleteOnDuplicate);
  HashRecord* Find(const void* key, size_t length) const;
  // Unlinks the record with this key without deleting it; none when absent.
  HashRecord* Remove(const void* key, size_t length);
  HashRecord* RemoveRecord(HashRecord* record);

  HashRecord* First();
  HashRecord* Next();

  void Clear();

  int BucketCount() const { return bucketCount_; }
  bool OwnsEntries() const { return ownsEntries_; }
  bool Grows() const { return grows_; }
  size_t RecordCount() const { return recordCount_; }
  // The bucket of a key now; a growing table's answer changes when it grows.
  uint32_t BucketOf(const void* key, size_t length) const {
    if (grows_) return static_cast<uint32_t>(HashMixValue(key, length)) & static_cast<uint32_t>(bucketCount_ - 1);
    return HashText(key, length, static_cast<uint32_t>(bucketCount_));
  }
  HashRecord* BucketHead(int bucket) const { return buckets_[bucket]; }

 protected:
  // For tables that already know a key is absent (or which bucket a record is in): link at the
  // head of the bucket without the duplicate walk, and unlink by address. Both keep the
  // iteration state as Insert and Remove do. LinkNew may grow the table after linking, so a
  // bucket number computed before it is stale afterwards.
  void LinkNew(HashRecord* record, uint32_t bucket);
  bool UnlinkByAddress(HashRecord* record, uint32_t bucket);

 private:
  HashRecord* UnlinkAt(HashRecord** link, uint32_t bucket);
  // The head of the first non-empty bucket at or after `bucket`, with iterBucket_ set to it.
  HashRecord* HeadFrom(int bucket);
  // Doubles the buckets of a growing table that holds more than kMaxLoad records a bucket,
  // unless an iteration is under way.
  void GrowIfFull();
  bool Iterating() const { return iterRecord_ != nullptr; }

  int iterBucket_ = -1;
  HashRecord* iterRecord_ = nullptr;
  // Set when the record under the iteration was removed: Next answers this one instead.
  bool iterPending_ = false;
  HashRecord** buckets_;
  int bucketCount_;
  size_t recordCount_ = 0;
  bool ownsEntries_;
  bool grows_;
};

}  // namespace vm
