// Entity handles of external entities.
#include "context/ExtEntHandle.h"

#include "sgml/model/ExternalEntity.h"

namespace vm {

ExtEntHandle::ExtEntHandle(ExtId* entity)
    : EntHandle(dynamic_cast<ExternalEntity*>(entity), entity) {
  if (entity) entity->AddRef();
}

ExtEntHandle::~ExtEntHandle() {
  if (ExtId* entity = Entity()) entity->Release();
}

}  // namespace vm
