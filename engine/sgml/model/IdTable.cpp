// The document's ID index.
#include "sgml/model/IdTable.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "core/HashTable.h"
#include "sys/HugeMapping.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// The slot array of a large index is kept when its document goes, and the next index that grows
// large takes it at once instead of growing through every power of two: each step would be
// fresh memory the kernel faults in and zeroes. Only mapped arrays are kept (they need no type to
// be given back). Plain globals, so an index freed during the program's exit still finds them;
// once the library unloads the array is unmapped and nothing more is kept.
std::mutex keptMutex;
void* keptSlots = nullptr;
size_t keptBytes = 0;
bool keptClosed = false;

struct KeptSlotsRelease {
  ~KeptSlotsRelease() {
    std::lock_guard<std::mutex> lock(keptMutex);
    keptClosed = true;
    sys::UnmapHuge(std::exchange(keptSlots, nullptr), std::exchange(keptBytes, 0));
  }
} keptSlotsRelease;

// The kept array when it holds more than `bytes`, zeroed, with its size in `bytes`; else none.
void* TakeKeptSlots(size_t& bytes) {
  void* slots = nullptr;
  {
    std::lock_guard<std::mutex> lock(keptMutex);
    if (!keptSlots || keptBytes <= bytes) return nullptr;
    slots = std::exchange(keptSlots, nullptr);
    bytes = std::exchange(keptBytes, 0);
  }
  std::memset(slots, 0, bytes);
  return slots;
}

// Keeps a mapped array when it is larger than the one kept (which is then given back); false
// when the caller still owns it.
bool KeepSlots(void* slots, size_t bytes) {
  void* dropped = nullptr;
  size_t droppedBytes = 0;
  {
    std::lock_guard<std::mutex> lock(keptMutex);
    if (keptClosed || bytes <= keptBytes) return false;
    dropped = std::exchange(keptSlots, slots);
    droppedBytes = std::exchange(keptBytes, bytes);
  }
  sys::UnmapHuge(dropped, droppedBytes);
  return true;
}

}  // namespace

IdTable::~IdTable() {
  size_t bytes = slotCount_ * sizeof(Slot);
  if (bytes >= kMappedBytes && KeepSlots(slots_, bytes)) return;
  FreeSlots(slots_, slotCount_);
}

IdTable::Slot* IdTable::NewSlots(size_t count) {
  if (count * sizeof(Slot) < kMappedBytes) return new Slot[count]();
  // Fresh mappings read as zeros: a null key is a free slot. Inserts write all over the array,
  // so its pages are made resident in one call rather than one trap each.
  size_t bytes = count * sizeof(Slot);
  auto* memory = static_cast<std::byte*>(sys::MapHuge(bytes));
  if (!memory) throw std::bad_alloc();
  sys::PopulatePages(memory, memory + bytes);
  return reinterpret_cast<Slot*>(memory);
}

void IdTable::FreeSlots(Slot* slots, size_t count) {
  if (count * sizeof(Slot) < kMappedBytes) delete[] slots;
  else sys::UnmapHuge(slots, count * sizeof(Slot));
}

// Eight bytes a step: a large document enters a hundred thousand IDs, and the index's order
// reaches nobody, so it need not be the engine's byte-at-a-time hash.
uint64_t IdTable::HashText(const void* text, size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(text);
  uint64_t h = 0x9e3779b97f4a7c15u ^ length;
  for (; length >= 8; bytes += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    h = (h ^ word) * 0xbf58476d1ce4e5b9u;
    h ^= h >> 31;
  }
  uint64_t tail = 0;
  for (size_t i = 0; i < length; ++i) tail |= uint64_t{bytes[i]} << (8 * i);
  h = (h ^ tail) * 0x94d049bb133111ebu;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9u;
  return h ^ (h >> 32);
}

uint64_t IdTable::HashOf(const IdKey* key) { return HashText(key->KeyText(), key->KeyLength()); }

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
  uint64_t hash = HashText(text, length);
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
  Slot* fresh = nullptr;
  // An array that would be mapped takes the kept one instead when that is larger.
  if (newCount * sizeof(Slot) >= kMappedBytes) {
    size_t bytes = newCount * sizeof(Slot) - 1;
    // A kept array is mapped, as FreeSlots expects of its size.
    if (void* kept = TakeKeptSlots(bytes)) {
      fresh = static_cast<Slot*>(kept);
      newCount = bytes / sizeof(Slot);
    }
  }
  if (!fresh) fresh = NewSlots(newCount);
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
