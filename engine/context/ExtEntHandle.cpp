// Entity handles.
#include "context/ExtEntHandle.h"

#include "sgml/model/DocumentServices.h"

namespace vm {

ExtEntHandle::ExtEntHandle(ExtId* entity) : entity_(entity) {
  if (entity_) DocumentServices::Get().AddIdUse(entity_);
}

ExtEntHandle::~ExtEntHandle() {
  if (entity_) DocumentServices::Get().ReleaseId(entity_);
}

}  // namespace vm
