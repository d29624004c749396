// The document loader.
#include "sgml/parser/DocLoader.h"

#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

DocLoader::DocLoader(EntityResolver* resolver, EntityRc* entityRc) {
  SetResolvers(resolver, entityRc);
}

// Documents stay: each goes at its own last release.
DocLoader::~DocLoader() = default;

void DocLoader::SetResolvers(EntityResolver* resolver, EntityRc* entityRc) {
  // Shared first: the new and the old may be the same objects.
  CountedRef<EntityResolver> newResolver = CountedRef<EntityResolver>::Share(resolver);
  CountedRef<EntityRc> newEntityRc = CountedRef<EntityRc>::Share(entityRc);
  resolver_ = std::move(newResolver);
  entityRc_ = std::move(newEntityRc);
}

CountedRef<SgmlDoc> DocLoader::FindOrLoad(ExtId* entity) {
  if (EntityResource* found = FindResource(*this, entity)) {
    Prepend(found);
    return CountedRef<SgmlDoc>::Share(static_cast<SgmlDoc*>(found));
  }
  CountedRef<SgmlDoc> doc = Load(entity);
  if (doc) Prepend(doc.Get());
  return doc;
}

CountedRef<SgmlDoc> DocLoader::Load(ExtId* entity) {
  CountedRef<SgmlDoc> doc;
  {
    SgmlParser parser(resolver_.Get(), entityRc_.Get(), nullptr, nullptr);
    parser.ParseDoc(entity, false);
    if (!parser.StopFlag()) doc = CountedRef<SgmlDoc>::Share(parser.Document());
  }  // the parser lets go of its document here: a failed one goes
  if (doc) {
    if (SgmlHost* host = CurrentSgmlHost()) host->DocumentLoaded(doc.Get());
  }
  return doc;
}

}  // namespace vm
