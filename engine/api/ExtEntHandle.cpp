// Entity handles.
#include "api/ExtEntHandle.h"

#include "sgml/DocumentServices.h"

namespace vm {

// Each handle holds one use of the entity's id until its destructor releases it; null takes none.
ExtEntHandle::ExtEntHandle(ExtId* entity) : entity_(entity) {
  if (entity_) DocumentServices::Get().AddIdUse(entity_);
}

ExtEntHandle::~ExtEntHandle() {
  if (entity_) DocumentServices::Get().ReleaseId(entity_);
}

}  // namespace vm
