// Resolvers of public identifiers, entity names and document types to storage.
//
// The catalog, an ENTITYRC file and a resolver chain all resolve; the engine shares them through
// use counts. UseChanged(kUseTaken) takes a use, UseChanged(kUseDropped) drops one.
#pragma once

namespace vm {

class EntityResolver {
 public:
  enum UseChange { kUseTaken = 1, kUseDropped = 2 };

  EntityResolver() = default;
  EntityResolver(const EntityResolver&) = delete;
  EntityResolver& operator=(const EntityResolver&) = delete;
  virtual ~EntityResolver() = default;

  virtual void UseChanged(int change);
  int Uses() const { return uses_; }

 private:
  int uses_ = 0;
};

}  // namespace vm
