// The style-sheet and navigator caches.
#include "context/StyleSheetCache.h"

namespace vm {

CountedRef<EntityResource> ResourceCache::Create(ExtId* key) {
  return create_ ? create_(key) : MakeCounted<EntityResource>(key);
}

EntityResource* ResourceCache::Load(ExtId* entity) {
  if (EntityResource* found = Find(entity)) {
    MoveToFront(found);
    return found;
  }
  CountedRef<EntityResource> made = Create(entity);
  EntityResource* kept = made.Get();
  if (made) Insert(std::move(made));
  return kept;
}

}  // namespace vm
