// Entity handles.
#include "context/ExtEntHandle.h"

#include "sgml/resources/ExtId.h"

namespace vm {

ExtEntHandle::ExtEntHandle(ExtId* entity) : entity_(entity) {
  if (entity_) entity_->AddRef();
}

ExtEntHandle::~ExtEntHandle() {
  if (entity_) entity_->Release();
}

}  // namespace vm
