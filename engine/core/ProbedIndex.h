// An index of objects by a text key, by open addressing over (hash, object) slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vm {

// Linear probing, at most half full, backward-shift erase (no tombstones). Made for tables that
// take tens of thousands of keys, most of them new, and let them go one by one. Beside each slot
// are a one-byte tag (free, or seven bits of the key's hash) and a one-byte distance from the
// key's home slot, in arrays small enough to stay in a processor's cache when the slots do not:
// a lookup of an absent key reads only tags, and only a tag match reads a slot, and only a full
// hash match reads an object's key; taking out a held object reads a slot only when another
// object of its run shares its tag or when a later slot has to move. Growing rehashes from the
// stored hashes without visiting the objects. The index does not own the objects and holds one
// per key. Keys::KeyOf(const T*) gives an object's key as a std::string_view; the caller hashes
// keys (the same function for every call on one index).
template <typename T, typename Keys>
class ProbedIndex {
 public:
  explicit ProbedIndex(size_t initialSlots = 8)
      : tags_(RoundUp(initialSlots)), distances_(tags_.size()), slots_(tags_.size()) {}

  T* Find(std::string_view key, uint64_t hash) const {
    const size_t i = Probe(key, hash);
    return tags_[i] ? slots_[i].object : nullptr;
  }

  // The key must be absent.
  void Insert(T* object, uint64_t hash) {
    if (2 * (count_ + 1) > tags_.size()) Grow();
    Place(Slot{hash, object});
    ++count_;
  }

  // Takes out this object, found by address along its hash's run; false when it is not held.
  bool Erase(const T* object, uint64_t hash) {
    const uint8_t tag = TagOf(hash);
    size_t i = Home(hash);
    for (; tags_[i] != tag || slots_[i].object != object; i = Next(i)) {
      if (!tags_[i]) return false;
    }
    RemoveAt(i);
    return true;
  }

  // As Erase for an object known to be held: when no other slot of its run has its tag, the
  // slot is found from the tags alone.
  void EraseHeld(const T* object, uint64_t hash) {
    const uint8_t tag = TagOf(hash);
    size_t found = tags_.size();
    for (size_t i = Home(hash); tags_[i]; i = Next(i)) {
      if (tags_[i] != tag) continue;
      if (found != tags_.size()) {
        Erase(object, hash);  // shared: tell them apart by address
        return;
      }
      found = i;
    }
    if (found != tags_.size()) RemoveAt(found);
  }

  size_t Count() const { return count_; }
  size_t SlotCount() const { return tags_.size(); }

  // Calls visit(T*) for every object, in slot order; visit must not change the index.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i]) visit(slots_[i].object);
    }
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    T* object = nullptr;
  };
  static constexpr uint8_t kFree = 0;
  // A distance of this or more is read from the slot's hash.
  static constexpr uint8_t kFarDistance = 255;

  static size_t RoundUp(size_t count) {
    size_t n = 2;
    while (n < count) n *= 2;
    return n;
  }
  // The home slot takes the hash's low bits and the tag its top seven, so the two are apart.
  static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }
  size_t Mask() const { return tags_.size() - 1; }
  size_t Home(uint64_t hash) const { return static_cast<size_t>(hash) & Mask(); }
  size_t Next(size_t i) const { return (i + 1) & Mask(); }
  size_t DistanceOf(size_t i) const {
    return distances_[i] < kFarDistance ? distances_[i] : ((i - Home(slots_[i].hash)) & Mask());
  }
  void Set(size_t i, const Slot& slot, size_t distance) {
    tags_[i] = TagOf(slot.hash);
    distances_[i] = static_cast<uint8_t>(distance < kFarDistance ? distance : kFarDistance);
    slots_[i] = slot;
  }

  // The slot holding that key, or the free slot that ends its run.
  size_t Probe(std::string_view key, uint64_t hash) const {
    const uint8_t tag = TagOf(hash);
    size_t i = Home(hash);
    for (; tags_[i]; i = Next(i)) {
      if (tags_[i] == tag && slots_[i].hash == hash && Keys::KeyOf(slots_[i].object) == key) break;
    }
    return i;
  }

  void Place(const Slot& slot) {
    size_t i = Home(slot.hash);
    while (tags_[i]) i = Next(i);
    Set(i, slot, (i - Home(slot.hash)) & Mask());
  }

  // Frees slot `hole`. A later slot of the run moves into the hole unless its home lies
  // cyclically after the hole, so every run stays unbroken. A freed slot keeps its stale
  // contents: its tag says it is free.
  void RemoveAt(size_t hole) {
    --count_;
    for (size_t next = Next(hole); tags_[next]; next = Next(next)) {
      const size_t distance = DistanceOf(next);
      const size_t gap = (next - hole) & Mask();
      if (distance >= gap) {
        Set(hole, slots_[next], distance - gap);
        hole = next;
      }
    }
    tags_[hole] = kFree;
  }

  void Grow() {
    std::vector<uint8_t> oldTags(2 * tags_.size());
    std::vector<Slot> oldSlots(oldTags.size());
    oldTags.swap(tags_);
    oldSlots.swap(slots_);
    distances_.assign(tags_.size(), 0);
    for (size_t i = 0; i < oldTags.size(); ++i) {
      if (oldTags[i]) Place(oldSlots[i]);
    }
  }

  std::vector<uint8_t> tags_;       // a power of two in size, never empty
  std::vector<uint8_t> distances_;  // of an occupied slot from its home, up to kFarDistance
  std::vector<Slot> slots_;         // a free tag's slot is unused
  size_t count_ = 0;
};

}  // namespace vm
