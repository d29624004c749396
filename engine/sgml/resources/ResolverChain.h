// A resolver that asks a first resolver, then a second: how hosts stack catalogs.
#pragma once

#include <cstdint>

#include "sgml/resources/EntityResolver.h"

namespace vm {

// Each push of a host catalog makes a chain whose first resolver is the previous chain and
// whose second is the pushed catalog, so earlier pushes answer first. A chain holds a use of
// both resolvers and counts its own users (1 when made); it deletes itself at the last release.
class ResolverChain : public EntityResolver {
 public:
  ResolverChain(EntityResolver* first, EntityResolver* second);

  // The first resolver with fallback 0, then the second with the caller's flag.
  CountedRef<StorageName> ResolvePublic(const char* publicId, int fallback) override;
  CountedRef<StorageName> ResolveEntity(const char* name, int parameter, int fallback) override;
  CountedRef<StorageName> ResolveDoctype(const char* name, int fallback) override;
  // The first resolver's path when there is one, else the second's.
  int GetPath(std::string& path) override;
  // kUseTaken adds a use; kUseDropped removes one and deletes the chain at zero.
  int UseChanged(int change) override;

  EntityResolver* First() const { return first_; }
  EntityResolver* Second() const { return second_; }
  uint32_t Uses() const { return uses_; }

 private:
  ~ResolverChain() override;

  uint32_t uses_ = 1;
  EntityResolver* first_;
  EntityResolver* second_;
};

}  // namespace vm
