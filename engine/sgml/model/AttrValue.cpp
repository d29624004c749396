// Attribute values and their arrays.
#include "sgml/model/AttrValue.h"

#include <cstring>
#include <new>

#include "core/Arena.h"
#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/DocArena.h"
#include "sgml/model/SgmlTables.h"

namespace vm {

// Builds, copies and frees attribute values and their arrays. Heap values take a use of their
// definition and atom and mark it with kHoldsUses, so the destructor gives both back; arena values
// leave that bit clear because their arena holds the uses. Arrays end at a null slot, which is how
// deletion finds their end.
static_assert(alignof(Atom) >= 4, "bits 0 and 1 of an atom's address are free");

AttrValue::AttrValue(AttrDef* def, Atom* value)
    : def_(CountedRef<AttrDef>::Share(def).Detach()),
      word_(reinterpret_cast<uintptr_t>(CountedRef<Atom>::Share(value).Detach()) | kHoldsUses) {}

AttrValue::AttrValue(AttrDef* def, std::string_view value)
    : def_(CountedRef<AttrDef>::Share(def).Detach()),
      word_(reinterpret_cast<uintptr_t>(
                Atom::Intern(EngineNameTable(), value.data(), value.size()).Detach()) |
            kHoldsUses) {}

AttrValue::AttrValue(InArena, AttrDef* def, size_t length)
    : def_(def), word_((uintptr_t{length} << kLengthShift) | kTextBehind) {}

AttrValue::AttrValue(InArena, AttrDef* def, Atom* value)
    : def_(def), word_(reinterpret_cast<uintptr_t>(value)) {}

// Adopt takes over the use that the constructor detached without adding another, so each temporary
// releases exactly one as it goes.
AttrValue::~AttrValue() {
  if (Interned() && (word_ & kHoldsUses)) {
    CountedRef<AttrDef>::Adopt(def_);
    CountedRef<Atom>::Adopt(Value());
  }
}

const char* AttrValue::NameText() const { return def_->NameText(); }

const char* AttrValue::InternedText() const { return Value()->Text(); }

size_t AttrValue::ValueLength() const {
  // A text of 5 bytes is stored as (5 << 2) | 1 = 21, and 21 >> 2 gives 5 again.
  return Interned() ? Value()->Length() : word_ >> kLengthShift;
}

namespace {

bool ValueFromNameGroup(const AttrDef* def) {
  return def->DeclaredValue() == 0 || def->DeclaredValue() == kReservedNotation;
}

}  // namespace

ArenaAttrValue* ArenaAttrValue::Make(DocArena& arena, AttrDef* def, std::string_view value) {
  if (ValueFromNameGroup(def)) {
    // The temporary from Intern keeps its use until the call ends, by which time Make has had the
    // arena hold the atom.
    return Make(arena, def, Atom::Intern(EngineNameTable(), value.data(), value.size()).Get());
  }
  return MakeText(arena, def, value);
}


ArenaAttrValue* ArenaAttrValue::Copy(DocArena& arena, const AttrValue& value) {
  if (Atom* atom = value.Value()) return Make(arena, value.Def(), atom);
  // Make decides again from the definition, so text stored by MakeText under a name-group
  // definition becomes interned in the copy.
  return Make(arena, value.Def(), std::string_view(value.ValueText(), value.ValueLength()));
}
static_assert(alignof(ArenaAttrValue) <= Arena::kAlignment && alignof(AttrValue*) <= Arena::kAlignment);

AttrValueArray NewAttrValueArray(size_t count) { return new AttrValue* [count + 1](); }

AttrValueArray NewAttrValueArray(Arena& arena, size_t count) {
  auto* values = static_cast<AttrValue**>(arena.Alloc((count + 1) * sizeof(AttrValue*)));
  // The bound includes the terminator: a count of 2 clears slots 0, 1 and 2.
  for (size_t i = 0; i <= count; ++i) values[i] = nullptr;
  return values;
}

void DeleteAttrValues(AttrValueArray values, bool keepArray) {
  if (!values) return;
  if (keepArray) return;
  // Stops at the first null slot, so values must be filled without gaps.
  for (AttrValue** v = values; *v; ++v) delete *v;
  delete[] values;
}

}  // namespace vm
