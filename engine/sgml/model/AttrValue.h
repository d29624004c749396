// Attribute values: a definition and a value (interned, or kept in a document's arena), in
// null-terminated arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/CountedRef.h"

namespace vm {

class Arena;
class Atom;
class AttrDef;

// A specified value. Holds one use of its definition and, when interned, of its value atom. No
// virtual destructor: a large document holds hundreds of thousands of values, and each knows from
// its array whether it lives in an arena or on the heap (see DeleteAttrValues).
class AttrValue {
 public:
  AttrValue(AttrDef* def, Atom* value);
  // Interns the text.
  AttrValue(AttrDef* def, std::string_view value);
  AttrValue(const AttrValue&) = delete;
  AttrValue& operator=(const AttrValue&) = delete;
  ~AttrValue();

  AttrDef* Def() const { return def_.Get(); }
  // The value as an interned name; none for a value whose text lives in a document's arena
  // (ArenaAttrValue::Make keeps only names from a group interned).
  Atom* Value() const { return Interned() ? reinterpret_cast<Atom*>(word_) : nullptr; }
  const char* NameText() const;
  const char* ValueText() const;
  size_t ValueLength() const;

 protected:
  // A value whose NUL-terminated text of `length` bytes follows it in memory (a document's
  // arena); no atom.
  AttrValue(AttrDef* def, size_t length);

 private:
  bool Interned() const { return (word_ & kTextBehind) == 0; }

  // An atom is aligned, so bit 0 tells an atom from a length.
  static constexpr uintptr_t kTextBehind = 1;

  CountedRef<AttrDef> def_;
  // An interned value's atom, holding one use; else the length of the text behind the value,
  // shifted left once, with kTextBehind set. No pointer to that text: a large document holds
  // hundreds of thousands of values, and 8 bytes each add up.
  uintptr_t word_;
};

// A value made in a document's arena (a node's values, the copies of a merge): only its
// destructor runs, the arena keeps the memory. Every value of an arena array is one of these.
class ArenaAttrValue final : public AttrValue {
 public:
  using AttrValue::AttrValue;
  static void* operator new(size_t size, Arena& arena);
  static void operator delete(void*) {}
  static void operator delete(void*, Arena&) {}

  // A value whose text is copied into the arena right behind it, so no name table sees it;
  // except a value of a name group (a name-token group or NOTATION), which is interned: its
  // value is a name the document looks up by identity.
  static ArenaAttrValue* Make(Arena& arena, AttrDef* def, std::string_view value);
  // A copy of the value in another arena: an interned value shares its atom.
  static ArenaAttrValue* Copy(Arena& arena, const AttrValue& value);

 private:
  ArenaAttrValue(AttrDef* def, size_t length) : AttrValue(def, length) {}
};

// A value's text follows it in the arena (ArenaAttrValue::Make): 16 bytes and the text.
static_assert(sizeof(void*) != 8 || sizeof(ArenaAttrValue) == 16, "a value is 16 bytes");
static_assert(sizeof(ArenaAttrValue) == sizeof(AttrValue), "the text follows either at once");

// A null-terminated array of values.
using AttrValueArray = AttrValue**;

// A heap array of count + 1 slots, all none.
AttrValueArray NewAttrValueArray(size_t count);
// An arena array of count + 1 slots, all none.
AttrValueArray NewAttrValueArray(Arena& arena, size_t count);
size_t CountAttrValues(const AttrValue* const* values);
// Ends every value, then frees the array unless keepArray. An arena array (keepArray) holds
// arena values, whose destructors run in place; a heap array holds heap values, deleted.
void DeleteAttrValues(AttrValueArray values, bool keepArray);

}  // namespace vm
