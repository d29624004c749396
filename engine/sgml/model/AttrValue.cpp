// Attribute values and their arrays.
#include "sgml/model/AttrValue.h"

#include <new>

#include "core/Arena.h"
#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"

namespace vm {

AttrValue::AttrValue(AttrDef* def, Atom* value)
    : def_(CountedRef<AttrDef>::Share(def)), value_(CountedRef<Atom>::Share(value)) {}

AttrValue::AttrValue(AttrDef* def, std::string_view value)
    : def_(CountedRef<AttrDef>::Share(def)),
      value_(Atom::Intern(EngineNameTable(), value.data(), value.size())) {}

AttrValue::~AttrValue() = default;

const char* AttrValue::NameText() const { return def_->NameText(); }
const char* AttrValue::ValueText() const { return value_->Text(); }

void* ArenaAttrValue::operator new(size_t size, Arena& arena) { return arena.Alloc(size); }
static_assert(alignof(ArenaAttrValue) <= Arena::kAlignment && alignof(AttrValue*) <= Arena::kAlignment);

AttrValueArray NewAttrValueArray(size_t count) { return new AttrValue* [count + 1](); }

AttrValueArray NewAttrValueArray(Arena& arena, size_t count) {
  auto* values = static_cast<AttrValue**>(arena.Alloc((count + 1) * sizeof(AttrValue*)));
  for (size_t i = 0; i <= count; ++i) values[i] = nullptr;
  return values;
}

size_t CountAttrValues(const AttrValue* const* values) {
  size_t count = 0;
  if (values) {
    while (values[count]) ++count;
  }
  return count;
}

void DeleteAttrValues(AttrValueArray values, bool keepArray) {
  if (!values) return;
  if (keepArray) {
    for (AttrValue** v = values; *v; ++v) (*v)->~AttrValue();
    return;
  }
  for (AttrValue** v = values; *v; ++v) delete *v;
  delete[] values;
}

}  // namespace vm
