// Document type definitions.
#include "sgml/model/Dtd.h"

#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/NameList.h"
#include "sgml/resources/ExtId.h"

namespace vm {

Dtd::Dtd() : attrGroups_(kAttrGroupBuckets, true) {}

// Then the members go in reverse: parameter entities, notations, attribute groups, element
// types. Nothing they hold reaches the identifier, so it may go first.
Dtd::~Dtd() { SetId(nullptr); }

void Dtd::SetId(ExtId* id) {
  if (id) id->AddRef();
  if (id_) id_->Release();
  id_ = id;
}

AttrGroup* Dtd::FirstAttrGroup() { return static_cast<AttrGroup*>(attrGroups_.First()); }
AttrGroup* Dtd::NextAttrGroup() { return static_cast<AttrGroup*>(attrGroups_.Next()); }

AttrGroup* Dtd::FindAttrGroup(const Atom* name) const {
  return static_cast<AttrGroup*>(attrGroups_.Find(name->Text(), name->Length()));
}

AttrDef* Dtd::DefineAttr(Atom* name, int declaredValue, int defaultKind, int flags,
                         NameList* group, Atom* defaultValue) {
  AttrGroup* attrGroup = FindAttrGroup(name);
  if (!attrGroup) {
    attrGroup = new AttrGroup(name);
    attrGroups_.Insert(attrGroup, false);
  }
  for (AttrDef* def = attrGroup->FirstDef(); def; def = def->NextDef()) {
    if (def->DeclaredValue() != declaredValue || def->DefaultKind() != defaultKind ||
        def->Flags() != flags || def->DefaultValue() != defaultValue ||
        !NameList::Equals(def->Group(), group)) {
      continue;
    }
    name->Release();
    if (defaultValue) defaultValue->Release();
    delete group;
    return def;
  }
  auto* def = new AttrDef(name, declaredValue, defaultKind, flags, group, defaultValue);
  attrGroup->Push(def);
  return def;
}

}  // namespace vm
