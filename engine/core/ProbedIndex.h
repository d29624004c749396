// An index of objects by a text key, by open addressing with one tag byte per slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ZeroedArray.h"

namespace vm {

// Made for tables that take tens of thousands of keys, most of them new, and let them go one by
// one: the name table and a navigator body's groups. Their cost is the memory they touch at
// random, so the index keeps two arrays side by side: a tag byte per slot (free, gone, or seven
// bits of the key's hash), and the slots, each an object with the low 32 bits of its key's hash
// for growing.
//   - Linear probing over the tags. A lookup of an absent key reads only tags; a tag match reads
//     the object and compares its key.
//   - Taking out an object leaves a gone tag (a tombstone), so it reads no slot when no other
//     object of its run shares its tag.
//   - Up to seven eighths of the slots hold objects or tombstones; then the index is rebuilt
//     from the stored hashes without visiting the objects, twice as large when more than half
//     of that is objects.
// The index does not own the objects and holds one per key. Keys::KeyOf(const T*) gives an
// object's key as a std::string_view; the caller hashes keys (the same function for every call
// on one index).
template <typename T, typename Keys>
class ProbedIndex {
 public:
  explicit ProbedIndex(size_t initialSlots = 8) { Reset(RoundUp(initialSlots)); }

  T* Find(std::string_view key, uint64_t hash) const {
    const uint8_t tag = TagOf(hash);
    const size_t home = Home(hash);
    FetchSlot(home);
    for (size_t i = home; tags_[i] != kFree; i = Next(i)) {
      if (tags_[i] == tag && Keys::KeyOf(slots_[i].object) == key) return slots_[i].object;
    }
    return nullptr;
  }

  // The key must be absent.
  void Insert(T* object, uint64_t hash) {
    if (8 * (used_ + 1) > 7 * tags_.size()) Rebuild();
    size_t i = Home(hash);
    FetchSlot(i);
    while (tags_[i] & kFull) i = Next(i);
    if (tags_[i] == kFree) ++used_;
    Set(i, TagOf(hash), Slot{object, static_cast<uint32_t>(hash)});
    ++count_;
  }

  // Takes out this object, found by address along its hash's run; false when it is not held.
  bool Erase(const T* object, uint64_t hash) {
    const uint8_t tag = TagOf(hash);
    for (size_t i = Home(hash); tags_[i] != kFree; i = Next(i)) {
      if (tags_[i] == tag && slots_[i].object == object) {
        Remove(i);
        return true;
      }
    }
    return false;
  }

  // As Erase for an object known to be held: when no other object of its run shares its tag,
  // the slot is found from the tags alone.
  void EraseHeld(const T* object, uint64_t hash) {
    const uint8_t tag = TagOf(hash);
    size_t found = tags_.size();
    for (size_t i = Home(hash); tags_[i] != kFree; i = Next(i)) {
      if (tags_[i] != tag) continue;
      if (found != tags_.size()) {
        Erase(object, hash);  // shared: tell them apart by address
        return;
      }
      found = i;
    }
    if (found != tags_.size()) Remove(found);
  }

  size_t Count() const { return count_; }
  size_t SlotCount() const { return tags_.size(); }

  // Calls visit(T*) for every object, in slot order; visit must not change the index.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i] & kFull) visit(slots_[i].object);
    }
  }

 private:
  struct Slot {
    T* object;
    uint32_t lowHash;
  };
  static constexpr uint8_t kFree = 0;
  static constexpr uint8_t kGone = 1;
  static constexpr uint8_t kFull = 0x80;  // set in every tag of a held object

  static size_t RoundUp(size_t count) {
    size_t n = 8;
    while (n < count) n *= 2;
    return n;
  }
  // The home slot takes the hash's low bits and the tag its top seven, so the two are apart.
  static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(kFull | (hash >> 57)); }
  size_t Home(uint64_t hash) const { return static_cast<size_t>(hash) & (tags_.size() - 1); }
  size_t Next(size_t i) const { return (i + 1) & (tags_.size() - 1); }
  // A large index misses the cache on its tag and again on the slot the tag leads to; asking for
  // the home slot along with the tag lets the two misses overlap (a run rarely leaves its home
  // slot's line).
  void FetchSlot(size_t i) const { __builtin_prefetch(&slots_[i]); }

  void Set(size_t i, uint8_t tag, const Slot& slot) {
    tags_[i] = tag;
    slots_[i] = slot;
  }
  void Remove(size_t i) {
    tags_[i] = kGone;
    --count_;
  }
  void Reset(size_t slots) {
    tags_ = ZeroedArray<uint8_t>(slots);  // all kFree
    slots_ = ZeroedArray<Slot>(slots);
    used_ = 0;
  }

  // Places every held object again, dropping the tombstones. A slot count stays below 2^32, so
  // the low hash bits give every home.
  void Rebuild() {
    ZeroedArray<uint8_t> tags;
    ZeroedArray<Slot> slots;
    tags.swap(tags_);
    slots.swap(slots_);
    Reset(2 * (count_ + 1) > tags.size() ? 2 * tags.size() : tags.size());
    for (size_t from = 0; from < tags.size(); ++from) {
      if (!(tags[from] & kFull)) continue;
      size_t i = slots[from].lowHash & (tags_.size() - 1);
      while (tags_[i] != kFree) i = Next(i);
      Set(i, tags[from], slots[from]);
      ++used_;
    }
  }

  ZeroedArray<uint8_t> tags_;         // a power of two in size, at least 8
  ZeroedArray<Slot> slots_;           // used where the tag is full
  size_t count_ = 0;                  // held objects
  size_t used_ = 0;                   // held objects and tombstones
};

}  // namespace vm
