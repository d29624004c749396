// Attribute definitions, groups and counted lists.
#include "sgml/model/AttrDef.h"

#include "core/Atom.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlTables.h"

namespace vm {

AttrDef::AttrDef(Atom* name, int declaredValue, int defaultKind, int flags, NameList* group,
                 Atom* defaultValue)
    : name_(name),
      declaredValue_(static_cast<uint8_t>(declaredValue)),
      defaultKind_(static_cast<uint8_t>(defaultKind)),
      flags_(static_cast<uint8_t>(flags)),
      group_(group),
      defaultValue_(defaultValue) {}

AttrDef::~AttrDef() {
  name_->Release();
  delete group_;
  if (defaultValue_) defaultValue_->Release();
}

const char* AttrDef::NameText() const { return name_->Text(); }

bool AttrDef::IsIdRef(const AttrDef* def) {
  return (def->declaredValue_ == kReservedIdref || def->declaredValue_ == kReservedIdrefs) &&
         !(def->flags_ & kAttrDefNotIdref);
}

AttrDef* AttrDef::Copy(const AttrDef* def) {
  return new AttrDef(def->name_->AddRef(), def->declaredValue_, def->defaultKind_, def->flags_,
                     def->group_ ? def->group_->Copy() : nullptr,
                     def->defaultValue_ ? def->defaultValue_->AddRef() : nullptr);
}

AttrGroup::AttrGroup(Atom* name) : name_(name->AddRef()) {}

AttrGroup::~AttrGroup() {
  while (SListItem* item = defs_.PopFirst()) static_cast<AttrDef*>(item)->Release();
  name_->Release();
}

const char* AttrGroup::KeyText() const { return name_->Text(); }
size_t AttrGroup::KeyLength() const { return name_->Length(); }

AttrDefList* AttrDefList::Create(AttrDef* const* defs, size_t count) {
  auto* list = new AttrDefList;
  list->defs_.reserve(count);
  for (size_t i = 0; i < count; ++i) list->defs_.push_back(defs[i]->AddRef());
  return list;
}

void AttrDefList::Release() {
  if (--uses_ != 0) return;
  for (AttrDef* def : defs_) def->Release();
  delete this;
}

}  // namespace vm
