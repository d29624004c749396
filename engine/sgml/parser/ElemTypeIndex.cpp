// The parser's element-type index.
#include "sgml/parser/ElemTypeIndex.h"

#include <cstring>

#include "core/Atom.h"
#include "sgml/model/ElementType.h"

namespace vm {
namespace {

// Finds element types by name in a table of power-of-two size, probing slot by slot from the hash,
// which a mask reduces to an index. The caller supplies the hash, so Put and Find must get the
// same one for the same name. Put keeps at least half the slots free, which lets a probe for an
// unknown name end.
bool SameName(const ElementType* type, const char* name, size_t length) {
  // Names are short: a loop costs less than a call.
  const Atom* atom = type->Name();
  if (atom->Length() != length) return false;
  const char* text = atom->Text();
  for (size_t i = 0; i < length; ++i)
    if (text[i] != name[i]) return false;
  return true;
}

}  // namespace

void ElemTypeIndex::Reset(const Dtd* dtd) {
  dtd_ = dtd;
  slots_.assign(64, Slot{0, nullptr});
  used_ = 0;
}

ElementType* ElemTypeIndex::Find(const char* name, size_t length, uint64_t hash) const {
  if (slots_.empty()) return nullptr;
  size_t mask = slots_.size() - 1;
  // The stored hash is compared before the type's name is touched.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.type) return nullptr;
    if (slot.hash == hash && SameName(slot.type, name, length)) return slot.type;
  }
}

void ElemTypeIndex::Put(ElementType* type, uint64_t hash) {
  if (slots_.empty()) slots_.assign(64, Slot{0, nullptr});
  const Atom* name = type->Name();
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    // Passes over slots of other names, stopping at a free slot or at the entry to replace.
    if (slot.type && !(slot.hash == hash && SameName(slot.type, name->Text(), name->Length())))
      continue;
    if (!slot.type) ++used_;
    slot = Slot{hash, type};
    break;
  }
  // The 33rd name in 64 slots makes 66 > 64, so the table doubles to 128.
  if (used_ * 2 > slots_.size()) Grow();
}

void ElemTypeIndex::Grow() {
  // Rehashed from the stored hashes.
  std::vector<Slot> old(slots_.size() * 2, Slot{0, nullptr});
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.type) continue;
    // The mask has changed, so each entry's place is worked out anew.
    size_t i = slot.hash & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace vm
