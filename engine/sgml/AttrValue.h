// Attribute values: a definition and an interned value, in null-terminated arrays.
#pragma once

#include <string_view>

namespace vm {

class Arena;
class Atom;
class AttrDef;

// A specified value. Holds one use of its definition and of its value atom.
class AttrValue {
 public:
  AttrValue(AttrDef* def, Atom* value);
  // Interns the text.
  AttrValue(AttrDef* def, std::string_view value);
  AttrValue(const AttrValue&) = delete;
  AttrValue& operator=(const AttrValue&) = delete;
  virtual ~AttrValue();

  AttrDef* Def() const { return def_; }
  Atom* Value() const { return value_; }
  const char* NameText() const;
  const char* ValueText() const;

 private:
  AttrDef* def_;
  Atom* value_;
};

// A value made in a document's arena (the copies of a merge): deleting it runs its destructor
// and frees nothing, the arena keeps the memory.
class ArenaAttrValue final : public AttrValue {
 public:
  using AttrValue::AttrValue;
  static void* operator new(size_t size, Arena& arena);
  static void operator delete(void*) {}
  static void operator delete(void*, Arena&) {}
};

// A null-terminated array of values.
using AttrValueArray = AttrValue**;

// A heap array of count + 1 slots, all none.
AttrValueArray NewAttrValueArray(size_t count);
// An arena array of count + 1 slots, all none.
AttrValueArray NewAttrValueArray(Arena& arena, size_t count);
size_t CountAttrValues(const AttrValue* const* values);
// Deletes every value, then frees the array unless keepArray (arrays of a document arena).
void DeleteAttrValues(AttrValueArray values, bool keepArray);

}  // namespace vm
