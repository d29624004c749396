// The groups of a navigator body by qualifier.
#include "style/TocGroupIndex.h"

#include "core/HashTable.h"
#include "style/TocBody.h"

namespace vm {

uint64_t TocGroupIndex::HashOf(std::string_view qualifier) {
  return HashMixValue(qualifier.data(), qualifier.size());
}

std::string_view TocGroupIndex::KeyOf(const TocQualGroup* group) {
  const char* qualifier = group->Qualifier();
  return qualifier ? std::string_view(qualifier) : std::string_view();
}

size_t TocGroupIndex::Probe(std::string_view qualifier, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.group || (slot.hash == hash && KeyOf(slot.group) == qualifier)) return i;
  }
}

TocQualGroup* TocGroupIndex::Find(std::string_view qualifier) const {
  if (slots_.empty()) return nullptr;
  return slots_[Probe(qualifier, HashOf(qualifier))].group;
}

void TocGroupIndex::Insert(TocQualGroup* group) {
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const uint64_t hash = HashOf(KeyOf(group));
  slots_[Probe(KeyOf(group), hash)] = Slot{hash, group};
  ++count_;
}

void TocGroupIndex::Grow() {
  std::vector<Slot> old(slots_.empty() ? 8 : 2 * slots_.size());
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.group) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].group) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void TocGroupIndex::Erase(TocQualGroup* group) {
  if (slots_.empty()) return;
  size_t hole = Probe(KeyOf(group), HashOf(KeyOf(group)));
  if (slots_[hole].group != group) return;
  --count_;
  // Backward shift: a later slot of the run moves into the hole unless its home lies cyclically
  // after the hole, so every run stays unbroken without tombstones.
  const size_t mask = slots_.size() - 1;
  for (size_t next = (hole + 1) & mask; slots_[next].group; next = (next + 1) & mask) {
    const size_t home = slots_[next].hash & mask;
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
}

}  // namespace vm
