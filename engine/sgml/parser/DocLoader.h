// The document loader: the engine context's list of loaded documents, found by external
// identifier. Asking for a loaded document answers it with one more use; anything else is parsed
// through the loader's resolver and ENTITYRC.
#pragma once

#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "sgml/model/EntityResource.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityResolver.h"

namespace vm {

class ExtId;
class SgmlDoc;

// The list holds no use of its documents and never deletes them: a document leaves it when it
// goes. The loader holds one use of its resolver and of its ENTITYRC.
class DocLoader : public BorrowingList {
 public:
  DocLoader(EntityResolver* resolver, EntityRc* entityRc);
  ~DocLoader() override;

  // The loaded document of an equal identifier, moved to the front; else the document Load
  // makes, put at the front. None when the load fails.
  CountedRef<SgmlDoc> FindOrLoad(ExtId* entity);
  // Parses the document. Subclasses replace this.
  virtual CountedRef<SgmlDoc> Load(ExtId* entity);

  // Takes a use of the new resolver and ENTITYRC (either may be none), then drops the uses of
  // the previous ones.
  void SetResolvers(EntityResolver* resolver, EntityRc* entityRc);

  EntityResolver* Resolver() const { return resolver_.Get(); }
  EntityRc* GetEntityRc() const { return entityRc_.Get(); }

 private:
  CountedRef<EntityResolver> resolver_;
  CountedRef<EntityRc> entityRc_;
};

}  // namespace vm
