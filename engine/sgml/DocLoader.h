// The document loader: loads documents through the engine's resolver and ENTITYRC.
//
// Stand-in: it loads nothing yet. SetResolvers is real: the loader holds one use of its resolver
// and of its ENTITYRC, and gives them back when they change or the loader goes.
#pragma once

namespace vm {

class EntityResolver;
class EntityRc;

class DocLoader {
 public:
  DocLoader(EntityResolver* resolver, EntityRc* entityRc);
  DocLoader(const DocLoader&) = delete;
  DocLoader& operator=(const DocLoader&) = delete;
  virtual ~DocLoader();

  // Takes a use of the new resolver and ENTITYRC (either may be none), then drops the uses of
  // the previous ones.
  void SetResolvers(EntityResolver* resolver, EntityRc* entityRc);

  EntityResolver* Resolver() const { return resolver_; }
  EntityRc* GetEntityRc() const { return entityRc_; }

 private:
  EntityResolver* resolver_ = nullptr;
  EntityRc* entityRc_ = nullptr;
};

}  // namespace vm
