// The base behaviour of resolvers.
#include "sgml/resources/EntityResolver.h"

#include <optional>

#include "sgml/resources/ResolverChain.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {
namespace {

// The engine context's resolver chain, none while no host pushed a catalog.
EntityResolver* ContextChain() {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->PushedResolvers() : nullptr;
}

}  // namespace

CountedRef<StorageName> EntityResolver::ResolvePublic(const char* publicId, int fallback) {
  if (!fallback) return nullptr;
  // Held while the host answers: the host may pop it meanwhile.
  CountedRef<EntityResolver> chain = CountedRef<EntityResolver>::Share(ContextChain());
  if (chain.Get()) {
    if (CountedRef<StorageName> found = chain.Get()->ResolvePublic(publicId, 0)) return found;
  }
  SgmlHost* host = CurrentSgmlHost();
  if (!host) return nullptr;
  if (std::optional<std::string> path = host->ResolvePublicId(publicId)) {
    return StorageName::FromText(path->c_str(), nullptr);
  }
  // The host may have pushed a catalog while answering.
  EntityResolver* changed = ContextChain();
  if (changed && changed != chain.Get()) return changed->ResolvePublic(publicId, 0);
  return nullptr;
}

CountedRef<StorageName> EntityResolver::ResolveEntity(const char* name, int parameter,
                                                      int fallback) {
  // No context answers entity names (ResolveEntityName), so only the chain does.
  if (!fallback) return nullptr;
  EntityResolver* chain = ContextChain();
  return chain ? chain->ResolveEntity(name, parameter, 0) : nullptr;
}

CountedRef<StorageName> EntityResolver::ResolveDoctype(const char* name, int fallback) {
  if (!fallback) return nullptr;
  EntityResolver* chain = ContextChain();
  return chain ? chain->ResolveDoctype(name, 0) : nullptr;
}

int EntityResolver::GetPath(std::string&) { return 0; }


}  // namespace vm
