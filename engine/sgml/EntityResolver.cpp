// The base behaviour of resolvers.
#include "sgml/EntityResolver.h"

#include <optional>

namespace vm {
namespace {

// The engine context's resolver chain, none while no host pushed a catalog.
EntityResolver* ContextChain() { return nullptr; }

// The host's answer for a public identifier: a path, or none.
std::optional<std::string> AskHost(const char*) { return std::nullopt; }

}  // namespace

CountedRef<StorageName> EntityResolver::ResolvePublic(const char* publicId, int fallback) {
  if (!fallback) return nullptr;
  EntityResolver* chain = ContextChain();
  if (chain) {
    if (CountedRef<StorageName> found = chain->ResolvePublic(publicId, 0)) return found;
  }
  if (std::optional<std::string> path = AskHost(publicId)) {
    return StorageName::FromText(path->c_str(), nullptr);
  }
  EntityResolver* changed = ContextChain();
  if (changed && changed != chain) return changed->ResolvePublic(publicId, 0);
  return nullptr;
}

CountedRef<StorageName> EntityResolver::ResolveEntity(const char* name, int parameter,
                                                      int fallback) {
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

int EntityResolver::UseChanged(int) { return 0; }

}  // namespace vm
