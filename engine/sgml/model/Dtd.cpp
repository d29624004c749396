// Document type definitions.
#include "sgml/model/Dtd.h"

#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/NameList.h"
#include "sgml/resources/ExtId.h"

namespace vm {

Dtd::Dtd() : attrGroups_(kAttrGroupBuckets) {}

// Then the members go in reverse: parameter entities, notations, attribute groups, element
// types. Nothing they hold reaches the identifier, so it may go first.
Dtd::~Dtd() { SetId(nullptr); }

void Dtd::SetId(ExtId* id) { id_ = CountedRef<ExtId>::Share(id); }


AttrGroup* Dtd::FindAttrGroup(const Atom* name) const {
  return static_cast<AttrGroup*>(attrGroups_.Find(name->Text(), name->Length()));
}

AttrDef* Dtd::DefineAttr(CountedRef<Atom> name, int declaredValue, int defaultKind, int flags,
                         std::unique_ptr<NameList> group, CountedRef<Atom> defaultValue) {
  AttrGroup* attrGroup = FindAttrGroup(name.Get());
  if (!attrGroup) {
    attrGroup = new AttrGroup(name.Get());
    attrGroups_.Insert(attrGroup);
  }
  if (AttrDef* same = attrGroup->FindEqual(declaredValue, defaultKind, flags, group.get(),
                                           defaultValue.Get())) {
    return same;
  }
  auto def = MakeCounted<AttrDef>(std::move(name), declaredValue, defaultKind, flags,
                                  std::move(group), std::move(defaultValue));
  AttrDef* kept = def.Get();
  attrGroup->Push(std::move(def));
  return kept;
}

}  // namespace vm
