// The document's ID index.
#include "sgml/model/IdTable.h"

#include "core/HashTable.h"
#include "sgml/model/ElemNode.h"

namespace vm {

bool IdTable::Insert(IdKey* key) {
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  uint64_t hash = HashMixValue(key->KeyText(), key->KeyLength());
  size_t mask = slots_.size() - 1;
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
  if (slots_.empty()) return nullptr;
  uint64_t hash = HashMixValue(text, length);
  size_t mask = slots_.size() - 1;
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
  std::vector<Slot> old(slots_.empty() ? kFirstSlots : slots_.size() * 2, Slot{0, nullptr});
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.key) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].key) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace vm
