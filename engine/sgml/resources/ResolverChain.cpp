// Resolver chains.
#include "sgml/resources/ResolverChain.h"

namespace vm {

// Asks two resolvers in turn and returns the first name found, or none when neither has one. The
// caller's fallback flag reaches only the second resolver; the first is asked with 0. A chain is
// itself a resolver, so in nested chains the 0 is handed down and just the outermost second
// resolver sees the flag.
ResolverChain::ResolverChain(EntityResolver* first, EntityResolver* second)
    : first_(CountedRef<EntityResolver>::Share(first)),
      second_(CountedRef<EntityResolver>::Share(second)) {}

ResolverChain::~ResolverChain() = default;

CountedRef<StorageName> ResolverChain::ResolvePublic(const char* publicId, int fallback) {
  if (first_) {
    if (CountedRef<StorageName> found = first_->ResolvePublic(publicId, 0)) return found;
  }
  return second_ ? second_->ResolvePublic(publicId, fallback) : nullptr;
}

CountedRef<StorageName> ResolverChain::ResolveEntity(const char* name, int parameter,
                                                     int fallback) {
  if (first_) {
    if (CountedRef<StorageName> found = first_->ResolveEntity(name, parameter, 0)) return found;
  }
  return second_ ? second_->ResolveEntity(name, parameter, fallback) : nullptr;
}

CountedRef<StorageName> ResolverChain::ResolveDoctype(const char* name, int fallback) {
  if (first_) {
    if (CountedRef<StorageName> found = first_->ResolveDoctype(name, 0)) return found;
  }
  return second_ ? second_->ResolveDoctype(name, fallback) : nullptr;
}

// Unlike the lookups, this does not go on to the second resolver when the first has no path to
// give.
int ResolverChain::GetPath(std::string& path) {
  if (first_) return first_->GetPath(path);
  return second_ ? second_->GetPath(path) : 0;
}

}  // namespace vm
