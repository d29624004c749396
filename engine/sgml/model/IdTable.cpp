// The document's ID index.
#include "sgml/model/IdTable.h"

#include <new>

#include "core/HashTable.h"
#include "core/HugeMapping.h"
#include "sgml/model/ElemNode.h"

namespace vm {

IdTable::~IdTable() { FreeSlots(slots_, slotCount_); }

IdTable::Slot* IdTable::NewSlots(size_t count) {
  if (count * sizeof(Slot) < kMappedBytes) return new Slot[count]();
  // Fresh mappings read as zeros: a null key is a free slot.
  void* memory = MapHuge(count * sizeof(Slot));
  if (!memory) throw std::bad_alloc();
  return static_cast<Slot*>(memory);
}

void IdTable::FreeSlots(Slot* slots, size_t count) {
  if (count * sizeof(Slot) < kMappedBytes) delete[] slots;
  else UnmapHuge(slots, count * sizeof(Slot));
}

uint64_t IdTable::HashOf(const IdKey* key) { return HashMixValue(key->KeyText(), key->KeyLength()); }

bool IdTable::Insert(IdKey* key, uint64_t hash) {
  if ((count_ + 1) * 4 > slotCount_ * 3) Grow();
  size_t mask = slotCount_ - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    ++probes_;
    Slot& slot = slots_[i];
    if (!slot.key) {
      slot = Slot{hash, key};
      ++count_;
      return true;
    }
    if (slot.hash == hash && slot.key->KeyLength() == key->KeyLength() &&
        HashKeyEquals(slot.key->KeyText(), key->KeyText(), key->KeyLength()))
      return false;
  }
}

IdKey* IdTable::Find(const void* text, size_t length) const {
  if (slotCount_ == 0) return nullptr;
  uint64_t hash = HashMixValue(text, length);
  size_t mask = slotCount_ - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    ++probes_;
    const Slot& slot = slots_[i];
    if (!slot.key) return nullptr;
    if (slot.hash == hash && slot.key->KeyLength() == length &&
        HashKeyEquals(slot.key->KeyText(), text, length))
      return slot.key;
  }
}

void IdTable::Grow() {
  size_t newCount = slotCount_ ? slotCount_ * 2 : kFirstSlots;
  Slot* fresh = NewSlots(newCount);
  size_t mask = newCount - 1;
  // The old slots are read in order, the fresh ones written at random: fetch those a few slots
  // ahead.
  constexpr size_t kAhead = 8;
  for (size_t j = 0; j < slotCount_; ++j) {
    if (j + kAhead < slotCount_ && slots_[j + kAhead].key)
      __builtin_prefetch(&fresh[slots_[j + kAhead].hash & mask], 1);
    const Slot& slot = slots_[j];
    if (!slot.key) continue;
    size_t i = slot.hash & mask;
    while (fresh[i].key) i = (i + 1) & mask;
    fresh[i] = slot;
  }
  FreeSlots(slots_, slotCount_);
  slots_ = fresh;
  slotCount_ = newCount;
}

}  // namespace vm
