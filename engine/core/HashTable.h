// Chained hash tables keyed by byte runs, and the engine's text hash.
//
// The hash function and the bucket walk order are part of files the engine writes (the compiled
// SDATA map stores bucket numbers; several writers walk tables in bucket order), so both are
// fixed: buckets in index order, newest record first within a bucket.
//
// A table whose order reaches no file and no host may grow instead: it keeps at most kMaxLoad
// records per bucket, so an insert or a lookup stays short however many records it takes. A
// fixed table that passes kIndexAfter records per bucket (a generated DTD, sheet or navigator
// may declare a hundred thousand names) also indexes its records by key beside the buckets,
// so a lookup no longer walks a chain; the chains keep the order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
// HashMixValue and doubles its buckets whenever its records pass kMaxLoad per bucket.
//
// A HashTable only links its records: clearing or destroying it lets them go. An OwningHashTable
// deletes them. Walks are Iterator objects that keep their place themselves (range-for over the
// table), so any number may be under way and an abandoned one costs nothing. An iterator has
// already found the record after the current one, so the loop body may remove or delete the
// current record; inserting into a growing table may rehash it, which ends every walk.
class HashTable {
 public:
  enum Growth { kFixed, kGrows };
  // Records per bucket a growing table allows before it doubles. Two rather than one: chains of
  // a mixed hash stay a step or two long, and a large document's buckets take half the memory.
  static constexpr size_t kMaxLoad = 2;
  // Records per bucket past which a fixed table keeps its index.
  static constexpr size_t kIndexAfter = 8;

  class Iterator {
   public:
    Iterator() = default;
    HashRecord* operator*() const { return record_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return record_ == other.record_; }

   private:
    friend class HashTable;
    explicit Iterator(const HashTable* table);
    // The record after record_ (bucket order, then chain order), with its bucket.
    void FindNext();

    const HashTable* table_ = nullptr;
    HashRecord* record_ = nullptr;
    HashRecord* next_ = nullptr;
    int nextBucket_ = 0;
  };

  // The records as T (the record type of a typed table).
  template <typename T>
  class Range {
   public:
    class TypedIterator : public Iterator {
     public:
      TypedIterator(Iterator it) : Iterator(it) {}
      T* operator*() const { return static_cast<T*>(Iterator::operator*()); }
      TypedIterator& operator++() {
        Iterator::operator++();
        return *this;
      }
    };
    explicit Range(const HashTable& table) : table_(table) {}
    TypedIterator begin() const { return table_.begin(); }
    TypedIterator end() const { return table_.end(); }

   private:
    const HashTable& table_;
  };

  HashTable(int bucketCount, Growth growth = kFixed);
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;
  virtual ~HashTable();

  // Links the record at the head of its bucket and answers true, or answers false when a record
  // with an equal key is present (the caller keeps the newcomer).
  bool Insert(HashRecord* record);
  HashRecord* Find(const void* key, size_t length) const;
  // Unlinks the record with this key without deleting it; none when absent.
  HashRecord* Remove(const void* key, size_t length);
  HashRecord* RemoveRecord(HashRecord* record);
  // Takes every record out: an owning table deletes them.
  virtual void Clear();

  Iterator begin() const { return Iterator(this); }
  Iterator end() const { return Iterator(); }
  template <typename T>
  Range<T> Records() const {
    return Range<T>(*this);
  }
  // Calls visit for every record in no set order: an indexed table goes by its index, whose
  // records the processor can fetch together, where a chain hands them out one miss at a time.
  // visit must not change the table.
  void ForEachRecord(const std::function<void(HashRecord*)>& visit) const;
  // The first record in walk order; none when empty.
  HashRecord* FirstRecord() const { return *begin(); }

  int BucketCount() const { return bucketCount_; }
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
  // head of the bucket without the duplicate walk, and unlink by address. LinkNew may grow the
  // table after linking, so a bucket number computed before it is stale afterwards. On a fixed
  // table the key must be absent: its index holds one record per key.
  void LinkNew(HashRecord* record, uint32_t bucket);
  bool UnlinkByAddress(HashRecord* record, uint32_t bucket);
  // Unlinks every record, each before it is handed to dispose (none: let go).
  template <typename Dispose>
  void TakeAll(Dispose dispose);

 private:
  HashRecord* UnlinkAt(HashRecord** link);
  // Empties an indexed table and answers its records by address.
  std::vector<HashRecord*> UnlinkAllByAddress();
  // The link that leads to the record in its bucket's chain; none when it is not there.
  HashRecord** LinkTo(const HashRecord* record, uint32_t bucket) const;
  void BuildIndex();
  void DropIndex();
  // Doubles the buckets of a growing table that holds more than kMaxLoad records a bucket.
  void GrowIfFull();

  HashRecord** buckets_;
  int bucketCount_;
  size_t recordCount_ = 0;
  bool grows_;
  struct RecordIndex;
  std::unique_ptr<RecordIndex> index_;  // a fixed table past kIndexAfter records a bucket
};

template <typename Dispose>
void HashTable::TakeAll(Dispose dispose) {
  if (index_) {
    // A large table lets its records go in address order: its chains visit them at random, and
    // memory freed at random costs the allocator a cache miss or two a record.
    for (HashRecord* r : UnlinkAllByAddress()) dispose(r);
    return;
  }
  for (int b = 0; b < bucketCount_; ++b) {
    HashRecord* r = buckets_[b];
    buckets_[b] = nullptr;
    while (r) {
      HashRecord* next = r->next_;
      r->next_ = nullptr;
      dispose(r);
      r = next;
    }
  }
  recordCount_ = 0;
}

// A table that owns its records: it deletes them when cleared or destroyed, and deletes a
// newcomer whose key is already present.
class OwningHashTable : public HashTable {
 public:
  using HashTable::HashTable;
  ~OwningHashTable() override;

  // Takes the record; false (the record deleted) when an equal key is present.
  bool Insert(std::unique_ptr<HashRecord> record);
  // For callers that know the key is absent, or keep the record themselves when it is not.
  using HashTable::Insert;
  void Clear() override;
};

}  // namespace vm
