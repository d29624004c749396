// A web's document entries.
#include "sgml/model/WebDocList.h"

#include "sgml/model/ExternalEntity.h"

namespace vm {

// Entries hold a use of their entity from construction to destruction, and a lookup walks the list
// from the front, adding an entry only when none matches.
DocRef::DocRef(Entity* entity) : entity_(entity) {
  if (entity_) entity_->Retain();
}

DocRef::~DocRef() {
  if (entity_) entity_->Dispose();
}

DocRef* WebDocList::FindByEntity(Entity* entity) const {
  for (auto* ref = static_cast<DocRef*>(First()); ref; ref = ref->NextRef()) {
    // SameExternalEntity is reached only when both sides have an entity.
    if (!entity || !ref->GetEntity()) {
      if (!entity && !ref->GetEntity()) return ref;
      continue;
    }
    if (SameExternalEntity(ref->GetEntity(), entity)) return ref;
  }
  return nullptr;
}

DocRef* WebDocList::FindOrAdd(Entity* entity) {
  if (DocRef* found = FindByEntity(entity)) return found;
  DocRef* made = Create(entity);
  Prepend(made);
  return made;
}

}  // namespace vm
