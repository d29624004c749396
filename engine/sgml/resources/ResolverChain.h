// A resolver that asks a first resolver, then a second: how hosts stack catalogs.
#pragma once

#include <cstdint>

#include "sgml/resources/EntityResolver.h"

namespace vm {

// Each push of a host catalog makes a chain whose first resolver is the previous chain and
// whose second is the pushed catalog, so earlier pushes answer first. A chain holds a use of
// both resolvers.
class ResolverChain : public EntityResolver {
 public:
  ResolverChain(EntityResolver* first, EntityResolver* second);

  // The first resolver with fallback 0, then the second with the caller's flag.
  CountedRef<StorageName> ResolvePublic(const char* publicId, int fallback) override;
  CountedRef<StorageName> ResolveEntity(const char* name, int parameter, int fallback) override;
  CountedRef<StorageName> ResolveDoctype(const char* name, int fallback) override;
  // The first resolver's path when there is one, else the second's.
  int GetPath(std::string& path) override;

  EntityResolver* First() const { return first_.Get(); }
  EntityResolver* Second() const { return second_.Get(); }

 private:
  ~ResolverChain() override;

  CountedRef<EntityResolver> first_;
  CountedRef<EntityResolver> second_;
};

}  // namespace vm
