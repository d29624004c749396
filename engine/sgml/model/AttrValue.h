// Attribute values: a definition and an interned value, in null-terminated arrays.
#pragma once

#include <string_view>

#include "core/CountedRef.h"

namespace vm {

class Arena;
class Atom;
class AttrDef;

// A specified value. Holds one use of its definition and of its value atom. No virtual
// destructor: a large document holds hundreds of thousands of values, and each knows from its
// array whether it lives in an arena or on the heap (see DeleteAttrValues).
class AttrValue {
 public:
  AttrValue(AttrDef* def, Atom* value);
  // Interns the text.
  AttrValue(AttrDef* def, std::string_view value);
  AttrValue(const AttrValue&) = delete;
  AttrValue& operator=(const AttrValue&) = delete;
  ~AttrValue();

  AttrDef* Def() const { return def_.Get(); }
  Atom* Value() const { return value_.Get(); }
  const char* NameText() const;
  const char* ValueText() const;

 private:
  CountedRef<AttrDef> def_;
  CountedRef<Atom> value_;
};

// A value made in a document's arena (a node's values, the copies of a merge): only its
// destructor runs, the arena keeps the memory. Every value of an arena array is one of these.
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
// Ends every value, then frees the array unless keepArray. An arena array (keepArray) holds
// arena values, whose destructors run in place; a heap array holds heap values, deleted.
void DeleteAttrValues(AttrValueArray values, bool keepArray);

}  // namespace vm
