// The style-sheet and navigator caches.
#include "context/StyleSheetCache.h"

namespace vm {

EntityResource* ResourceCache::Create(ExtId* key) {
  return create_ ? create_(key) : new EntityResource(key);
}

EntityResource* ResourceCache::Load(ExtId* entity) {
  if (EntityResource* found = Find(entity)) {
    Prepend(found);
    return found;
  }
  EntityResource* made = Create(entity);
  if (made) Insert(made);
  return made;
}

}  // namespace vm
