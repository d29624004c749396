// Attribute definitions, groups and counted lists.
#include "sgml/model/AttrDef.h"

#include "core/Atom.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlTables.h"

namespace vm {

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

CountedRef<AttrDef> AttrDef::Copy(const AttrDef* def) {
  return MakeCounted<AttrDef>(def->name_, def->declaredValue_, def->defaultKind_, def->flags_,
                              def->group_ ? def->group_->Copy() : nullptr, def->defaultValue_);
}

AttrGroup::AttrGroup(Atom* name) : name_(CountedRef<Atom>::Share(name)) {}

AttrGroup::~AttrGroup() {
  while (SListItem* item = defs_.PopFirst()) static_cast<AttrDef*>(item)->Release();
}

const char* AttrGroup::KeyText() const { return name_->Text(); }
size_t AttrGroup::KeyLength() const { return name_->Length(); }

CountedRef<AttrDefList> AttrDefList::Create(AttrDef* const* defs, size_t count) {
  auto list = CountedRef<AttrDefList>::Adopt(new AttrDefList);
  list->defs_.reserve(count);
  for (size_t i = 0; i < count; ++i) list->defs_.push_back(defs[i]->AddRef());
  return list;
}

AttrDefList::~AttrDefList() {
  for (AttrDef* def : defs_) def->Release();
}

}  // namespace vm
