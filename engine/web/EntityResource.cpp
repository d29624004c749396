// Entity resources and their lists.
#include "web/EntityResource.h"

namespace vm {

EntityResourceList::~EntityResourceList() {
  // Items that stay are only let go of; the base destructor would delete them.
  for (OwnerListItem* item = First(); item;) {
    auto* resource = static_cast<EntityResource*>(item);
    item = item->Next();
    if (resource->DeleteWithList())
      delete resource;
    else
      resource->Unlink();
  }
}

}  // namespace vm
