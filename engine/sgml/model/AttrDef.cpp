// Attribute definitions, groups and counted lists.
#include "sgml/model/AttrDef.h"

#include <algorithm>

#include "core/Atom.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlTables.h"

namespace vm {

// Keeps attribute definitions, the groups that gather them by name, and the lists that share them.
// A group takes over one use of each pushed definition, and lists add their own, so a definition
// outlives its group while a list still holds it. FindEqual walks a small group and uses a hash
// index for a large one, with the same answer either way. Names and default values are compared by
// atom address, not by text.
AttrDef::AttrDef(CountedRef<Atom> name, int declaredValue, int defaultKind, int flags,
                 std::unique_ptr<NameList> group, CountedRef<Atom> defaultValue)
    : name_(std::move(name)),
      declaredValue_(static_cast<uint8_t>(declaredValue)),
      defaultKind_(static_cast<uint8_t>(defaultKind)),
      flags_(static_cast<uint8_t>(flags)),
      group_(std::move(group)),
      defaultValue_(std::move(defaultValue)) {}

AttrDef::~AttrDef() = default;

const char* AttrDef::NameText() const { return name_->Text(); }

bool AttrDef::IsIdRef(const AttrDef* def) {
  return (def->declaredValue_ == kReservedIdref || def->declaredValue_ == kReservedIdrefs) &&
         !(def->flags_ & kAttrDefNotIdref);
}

// The name and default atoms are shared with the source, but the token group is copied because
// each definition owns its group alone.
CountedRef<AttrDef> AttrDef::Copy(const AttrDef* def) {
  return MakeCounted<AttrDef>(def->name_, def->declaredValue_, def->defaultKind_, def->flags_,
                              def->group_ ? def->group_->Copy() : nullptr, def->defaultValue_);
}

AttrGroup::AttrGroup(Atom* name) : name_(CountedRef<Atom>::Share(name)) {}

AttrGroup::~AttrGroup() {
  while (SListItem* item = defs_.PopFirst()) static_cast<AttrDef*>(item)->Release();
}

void AttrGroup::Push(CountedRef<AttrDef> def) {
  // The pointer is kept because Detach leaves def empty.
  AttrDef* pushed = def.Get();
  defs_.Push(def.Detach());
  ++defCount_;
  if (index_) {
    IndexDef(pushed, defCount_);
  } else if (defCount_ > kIndexAfter) {
    // The 17th definition builds the index. The list runs from newest to oldest, so places count
    // down from 17 to 1, and the next push gets 18.
    index_ = std::make_unique<DefIndex>();
    size_t place = defCount_;
    for (AttrDef* d = FirstDef(); d; d = d->NextDef()) IndexDef(d, place--);
  }
}

uint64_t AttrGroup::PartsHash(int declaredValue, int defaultKind, const NameList* group,
                              const Atom* defaultValue) {
  // The two codes are packed into one number before mixing: declared value 29 with default kind 25
  // gives 29 * 256 + 25 = 7449.
  uint64_t h = (static_cast<uint64_t>(declaredValue) << 8 | static_cast<uint64_t>(defaultKind)) *
               0x9e3779b97f4a7c15ull;
  auto mix = [&h](const void* p) {
    h = (h ^ reinterpret_cast<uintptr_t>(p)) * 0xd6e8feb86659fd93ull;
    h ^= h >> 29;
  };
  mix(defaultValue);
  // A missing group adds nothing to the hash, just as an empty one would; FindEqual still compares
  // the groups themselves.
  for (NameListItem* item = group ? group->FirstItem() : nullptr; item; item = item->NextItem())
    mix(item->Name());
  return h;
}

void AttrGroup::IndexDef(AttrDef* def, size_t place) {
  index_->Add(PartsHash(def->DeclaredValue(), def->DefaultKind(), def->Group(), def->DefaultValue()),
              place, def);
}

void AttrGroup::DefIndex::Add(uint64_t hash, size_t place, AttrDef* def) {
  // Growing before the table is more than half full keeps free slots, which end the probing loops.
  // The first entry makes 32 slots, and the 17th needs 2 * 17 = 34, so the table doubles to 64.
  if (2 * (count_ + 1) > slots_.size()) {
    std::vector<Slot> old(std::max<size_t>(32, 2 * slots_.size()));
    old.swap(slots_);
    // A new size changes the mask, so old entries are placed afresh, using their stored hashes.
    for (const Slot& slot : old)
      if (slot.def) Place(slot);
  }
  Place(Slot{hash, place, def});
  ++count_;
}

void AttrGroup::DefIndex::Place(const Slot& slot) {
  // The size is a power of two, so the mask wraps a probe from the last slot to slot 0.
  const size_t mask = slots_.size() - 1;
  size_t i = static_cast<size_t>(slot.hash) & mask;
  while (slots_[i].def) i = (i + 1) & mask;
  slots_[i] = slot;
}

AttrDef* AttrGroup::FindEqual(int declaredValue, int defaultKind, int flags, const NameList* group,
                              const Atom* defaultValue) const {
  auto equal = [&](const AttrDef* def) {
    return def->DeclaredValue() == declaredValue && def->DefaultKind() == defaultKind &&
           def->Flags() == flags && def->DefaultValue() == defaultValue &&
           NameList::Equals(def->Group(), group);
  };
  if (!index_) {
    for (AttrDef* def = FirstDef(); def; def = def->NextDef())
      if (equal(def)) return def;
    return nullptr;
  }
  AttrDef* found = nullptr;
  size_t foundPlace = 0;
  index_->ForEachWith(PartsHash(declaredValue, defaultKind, group, defaultValue),
                      [&](size_t place, AttrDef* def) {
                        // Probe order is not definition order, so the highest place wins, as the
                        // newest definition does in the list walk. Places start at 1, which puts
                        // the initial 0 below them all. Equal matches at 5 and 9 give the one at
                        // 9.
                        if (place > foundPlace && equal(def)) {
                          found = def;
                          foundPlace = place;
                        }
                      });
  return found;
}

const char* AttrGroup::KeyText() const { return name_->Text(); }
size_t AttrGroup::KeyLength() const { return name_->Length(); }

CountedRef<AttrDefList> AttrDefList::Create(AttrDef* const* defs, size_t count) {
  auto list = CountedRef<AttrDefList>::Adopt(new AttrDefList);
  list->defs_.reserve(count);
  // The list takes its own use of each definition, which its destructor gives back.
  for (size_t i = 0; i < count; ++i) list->defs_.push_back(defs[i]->AddRef());
  return list;
}

AttrDefList::~AttrDefList() {
  for (AttrDef* def : defs_) def->Release();
}

}  // namespace vm
