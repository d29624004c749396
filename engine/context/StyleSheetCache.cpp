// The style-sheet and navigator caches.
#include "context/StyleSheetCache.h"

#include "style/Navigator.h"
#include "style/StyleSheet.h"

namespace vm {

// Finds a resource by its identifier or makes it on a miss. Both Get methods go through Load,
// which makes a missing entry with the function their constructor installed, then narrow the
// result with dynamic_cast, so an entry of another type gives null.
CountedRef<EntityResource> ResourceCache::Create(ExtId* key) {
  return create_ ? create_(key) : MakeCounted<EntityResource>(key);
}

EntityResource* ResourceCache::Load(ExtId* entity) {
  if (EntityResource* found = Find(entity)) {
    MoveToFront(found);
    return found;
  }
  CountedRef<EntityResource> made = Create(entity);
  // Taken before the move, since made gives up the object to Insert.
  EntityResource* kept = made.Get();
  if (made) Insert(std::move(made));
  return kept;
}

StyleSheetCache::StyleSheetCache() {
  SetCreate([](ExtId* entity) -> CountedRef<EntityResource> {
    return StyleSheet::StyleSheetFromEntity(entity);
  });
}

StyleSheet* StyleSheetCache::Get(ExtId* entity) {
  return dynamic_cast<StyleSheet*>(Load(entity));
}

NavDefCache::NavDefCache() {
  SetCreate([](ExtId* entity) -> CountedRef<EntityResource> {
    return Navigator::NavigatorFromEntity(entity);
  });
}

Navigator* NavDefCache::Get(ExtId* entity) { return dynamic_cast<Navigator*>(Load(entity)); }

}  // namespace vm
