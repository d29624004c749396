// Attribute values: a definition and a value (interned, or kept in a document's arena), in
// null-terminated arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "sgml/model/DocArena.h"


namespace vm {

class Arena;
class Atom;
class AttrDef;
class DocArena;

// A specified value: its definition and its text. One made through the public constructors (an
// entity's data attributes) holds one use of its definition and of its value atom, and gives them
// back in its destructor. One in a document's arena (ArenaAttrValue) holds none: its arena holds
// them, and frees the value with the document without running its destructor, so a large
// document's hundreds of thousands of values cost nothing to free.
class AttrValue {
 public:
  AttrValue(AttrDef* def, Atom* value);
  // Interns the text.
  AttrValue(AttrDef* def, std::string_view value);
  AttrValue(const AttrValue&) = delete;
  AttrValue& operator=(const AttrValue&) = delete;
  ~AttrValue();

  AttrDef* Def() const { return def_; }
  // The value as an interned name; none for a value whose text lives in a document's arena
  // (ArenaAttrValue::Make keeps only names from a group interned).
  Atom* Value() const {
    return Interned() ? reinterpret_cast<Atom*>(word_ & ~kHoldsUses) : nullptr;
  }
  const char* NameText() const;
  const char* ValueText() const {
    return Interned() ? InternedText() : reinterpret_cast<const char*>(this + 1);
  }
  size_t ValueLength() const;

 protected:
  // An arena value, holding no uses: the arena holds them.
  struct InArena {};
  // A value whose NUL-terminated text of `length` bytes follows it in memory; no atom.
  AttrValue(InArena, AttrDef* def, size_t length);
  AttrValue(InArena, AttrDef* def, Atom* value);

 private:
  bool Interned() const { return (word_ & kTextBehind) == 0; }
  const char* InternedText() const;

  // An atom is aligned, so bit 0 tells an atom from a length, and bit 1 beside an atom says the
  // value holds its uses.
  static constexpr uintptr_t kTextBehind = 1;
  static constexpr uintptr_t kHoldsUses = 2;
  static constexpr int kLengthShift = 2;

  AttrDef* def_;
  // An interned value's atom, with kHoldsUses when the value holds the uses; else the length of
  // the text behind the value, shifted left by kLengthShift, with kTextBehind set. No pointer to
  // that text: a large document holds hundreds of thousands of values, and 8 bytes each add up.
  uintptr_t word_;
};

// A value made in a document's arena (a node's values, the copies of a merge). Every value of an
// arena array is one of these; the arena holds the uses of its definition and atom.
class ArenaAttrValue final : public AttrValue {
 public:
  // A value whose text is copied into the arena right behind it, so no name table sees it;
  // except a value of a name group (a name-token group or NOTATION), which is interned: its
  // value is a name the document looks up by identity.
  static ArenaAttrValue* Make(DocArena& arena, AttrDef* def, std::string_view value);
  // A value whose text is copied behind it, whatever its definition: the caller knows it is no
  // name from a group.
  static ArenaAttrValue* MakeText(DocArena& arena, AttrDef* def, std::string_view value) {
    arena.Hold(def);
    void* memory = arena.Alloc(sizeof(ArenaAttrValue) + value.size() + 1);
    char* text = static_cast<char*>(memory) + sizeof(ArenaAttrValue);
    if (!value.empty()) std::memcpy(text, value.data(), value.size());
    text[value.size()] = '\0';
    return ::new (memory) ArenaAttrValue(def, value.size());
  }
  // An interned value.
  static ArenaAttrValue* Make(DocArena& arena, AttrDef* def, Atom* value) {
    arena.Hold(def);
    arena.Hold(value);
    return ::new (arena.Alloc(sizeof(ArenaAttrValue))) ArenaAttrValue(def, value);
  }
  // A copy of the value in another arena: an interned value shares its atom.
  static ArenaAttrValue* Copy(DocArena& arena, const AttrValue& value);

 private:
  ArenaAttrValue(AttrDef* def, size_t length) : AttrValue(InArena{}, def, length) {}
  ArenaAttrValue(AttrDef* def, Atom* value) : AttrValue(InArena{}, def, value) {}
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
inline size_t CountAttrValues(const AttrValue* const* values) {
  size_t count = 0;
  if (values) {
    while (values[count]) ++count;
  }
  return count;
}
// A heap array (not keepArray) holds values made with new: each is deleted, then the array. An
// arena array (keepArray) holds arena values, which need nothing: the arena frees them.
void DeleteAttrValues(AttrValueArray values, bool keepArray);

}  // namespace vm
