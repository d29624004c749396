// Document loader resolver bookkeeping.
#include "sgml/DocLoader.h"

#include "sgml/EntityRc.h"

namespace vm {

DocLoader::DocLoader(EntityResolver* resolver, EntityRc* entityRc) {
  SetResolvers(resolver, entityRc);
}

DocLoader::~DocLoader() { SetResolvers(nullptr, nullptr); }

void DocLoader::SetResolvers(EntityResolver* resolver, EntityRc* entityRc) {
  // New uses first: the new and the old may be the same objects.
  if (resolver) resolver->UseChanged(EntityResolver::kUseTaken);
  if (entityRc) entityRc->AddUse();
  if (resolver_) resolver_->UseChanged(EntityResolver::kUseDropped);
  if (entityRc_) entityRc_->DropUse();
  resolver_ = resolver;
  entityRc_ = entityRc;
}

}  // namespace vm
