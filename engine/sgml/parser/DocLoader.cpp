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

DocLoader::~DocLoader() {
  SetResolvers(nullptr, nullptr);
  // Documents stay: each goes at its own last release.
  while (OwnerListItem* item = PopFirst()) {
    (void)item;
  }
}

void DocLoader::SetResolvers(EntityResolver* resolver, EntityRc* entityRc) {
  // New uses first: the new and the old may be the same objects.
  if (resolver) resolver->UseChanged(EntityResolver::kUseTaken);
  if (entityRc) entityRc->AddUse();
  if (resolver_) resolver_->UseChanged(EntityResolver::kUseDropped);
  if (entityRc_) entityRc_->DropUse();
  resolver_ = resolver;
  entityRc_ = entityRc;
}

SgmlDoc* DocLoader::FindOrLoad(ExtId* entity) {
  if (EntityResource* found = FindOrCreate(entity)) return static_cast<SgmlDoc*>(found)->AddRef();
  SgmlDoc* doc = Load(entity);
  if (doc) Prepend(doc);
  return doc;
}

SgmlDoc* DocLoader::Load(ExtId* entity) {
  SgmlDoc* doc = nullptr;
  {
    SgmlParser parser(resolver_, entityRc_, nullptr, nullptr);
    parser.ParseDoc(entity, false);
    if (!parser.StopFlag() && parser.Document()) doc = parser.Document()->AddRef();
  }  // the parser lets go of its document here: a failed one goes
  if (doc) {
    if (SgmlHost* host = CurrentSgmlHost()) host->DocumentLoaded(doc);
  }
  return doc;
}

}  // namespace vm
