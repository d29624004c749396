// Element types and their tables.
#include "sgml/model/ElementType.h"

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ContentModel.h"

namespace vm {

// Builds element types around an interned name atom and files them in hash tables keyed by that
// atom's text. FindOrCreate makes a type the first time its name is asked for, while Copy makes
// one that stands outside any table.
ElementType::ElementType(const char* name) : name_(Atom::Intern(EngineNameTable(), name)) {}

ElementType::ElementType(Atom* name) : name_(CountedRef<Atom>::Share(name)) {}

ElementType::~ElementType() = default;

ElementType* ElementType::FindOrCreate(HashTable& table, Atom* name) {
  if (HashRecord* found = table.Find(name->Text(), name->Length())) {
    return static_cast<ElementType*>(found);
  }
  // The table takes over the new type's first use, so the returned pointer is borrowed and a
  // caller that keeps it needs a use of its own.
  auto* type = new ElementType(name);
  table.Insert(type);
  return type;
}

CountedRef<ElementType> ElementType::Copy(const ElementType* type) {
  CountedRef<ElementType> copy = MakeCounted<ElementType>(type->name_.Get());
  copy->flags_ = type->flags_;
  AttrDefSet::ShareFrom(copy->attrs_, type->attrs_);
  // Both types now point to one model, though SetModel on either replaces only its own reference.
  // The used mark and user slot are not copied and start at zero and null.
  copy->model_ = type->model_;
  return copy;
}

const char* ElementType::KeyText() const { return name_->Text(); }
size_t ElementType::KeyLength() const { return name_->Length(); }
const char* ElementType::NameText() const { return name_->Text(); }

void ElementType::SetModel(CountedRef<ContentModel> model) { model_ = std::move(model); }

ElemTypeTable::~ElemTypeTable() {
  // Each type leaves the table before its release, which may delete it.
  TakeAll([](HashRecord* r) { static_cast<ElementType*>(r)->Release(); });
}

}  // namespace vm
