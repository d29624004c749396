// Resolvers of public identifiers, entity names and document types to storage.
#pragma once

#include <string>

#include "core/CountedRef.h"
#include "core/RefCounted.h"
#include "sgml/resources/StorageName.h"

namespace vm {

// A catalog, an ENTITYRC file and a resolver chain all resolve. The fallback flag says whether
// the resolver may, after its own answers, fall back on the engine context's resolver chain and
// (for public identifiers) on the host; a resolver that asks another on its behalf always asks
// with fallback 0, so no search comes back to its start. Counted: chains, loaders, contexts and
// including files hold uses; the last release deletes.
class EntityResolver : public RefCounted<EntityResolver> {
 public:
  EntityResolver() = default;
  // Public: a resolver nothing shares may live on the stack.
  virtual ~EntityResolver() = default;

  // The base behaviour, which every resolver falls back on: nothing without fallback; else the
  // context's resolver chain asked with fallback 0, then the host (public identifiers only; a
  // relative answer lies under the engine home), then the chain again when the host replaced it
  // while answering.
  virtual CountedRef<StorageName> ResolvePublic(const char* publicId, int fallback);
  // Entity names: the chain only (no context answers names).
  virtual CountedRef<StorageName> ResolveEntity(const char* name, int parameter, int fallback);
  // Document types: the chain only; the host is never asked.
  virtual CountedRef<StorageName> ResolveDoctype(const char* name, int fallback);
  // 1 when the resolver's own file path was written to path; the base writes nothing.
  virtual int GetPath(std::string& path);
};

}  // namespace vm
