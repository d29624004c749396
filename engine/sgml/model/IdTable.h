// A document's ID index: open addressing over {stored hash, key}. A probe compares the stored
// hash before it touches a key (the keys are nodes spread over the arena), and growing rehashes
// from the stored hashes. No file or host sees its order. A large slot array comes straight from
// the kernel in huge pages: a document with a hundred thousand IDs would otherwise fault in its
// table 4 KB at a time, on every growth.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm {

class IdKey;

class IdTable {
 public:
  IdTable() = default;
  ~IdTable();
  IdTable(const IdTable&) = delete;
  IdTable& operator=(const IdTable&) = delete;

  // Enters the key and answers true, or answers false when an equal ID is there (the newcomer
  // stays out).
  bool Insert(IdKey* key) { return Insert(key, HashOf(key)); }
  // The same with the key's hash from HashOf. A loader that enters many keys hashes each a few
  // keys ahead and prefetches its first slot, so the slot's cache miss overlaps other work: the
  // slots of a large index are spread over megabytes.
  bool Insert(IdKey* key, uint64_t hash);
  static uint64_t HashOf(const IdKey* key);
  // The hash of an ID's text, as HashOf and Find take it.
  static uint64_t HashText(const void* text, size_t length);
  void PrefetchSlot(uint64_t hash) const {
    if (slotCount_) __builtin_prefetch(&slots_[hash & (slotCount_ - 1)], 1);
  }
  IdKey* Find(const void* text, size_t length) const;
  size_t RecordCount() const { return count_; }
  // Slots examined by lookups and inserts since the index was made: tests bound the probing with
  // it.
  size_t Probes() const { return probes_; }

 private:
  struct Slot {
    uint64_t hash;
    IdKey* key;  // none: free
  };
  // Slot counts are powers of two, at most three quarters full.
  static constexpr size_t kFirstSlots = 64;
  // Arrays of at least this many bytes are mapped and made resident at once (where malloc would
  // map them too, and leave each page to fault on its first write); from 2 MB in huge pages.
  static constexpr size_t kMappedBytes = size_t{128} << 10;
  void Grow();
  // Zeroed slots.
  static Slot* NewSlots(size_t count);
  static void FreeSlots(Slot* slots, size_t count);

  Slot* slots_ = nullptr;
  size_t slotCount_ = 0;
  size_t count_ = 0;
  mutable size_t probes_ = 0;
};

}  // namespace vm
