// A document's ID index: open addressing over {stored hash, key}. A probe compares the stored
// hash before it touches a key (the keys are nodes spread over the arena), and growing rehashes
// from the stored hashes. No file or host sees its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vm {

class IdKey;

class IdTable {
 public:
  IdTable() = default;
  IdTable(const IdTable&) = delete;
  IdTable& operator=(const IdTable&) = delete;

  // Enters the key and answers true, or answers false when an equal ID is there (the newcomer
  // stays out).
  bool Insert(IdKey* key);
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
  void Grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
  mutable size_t probes_ = 0;
};

}  // namespace vm
