// Entity resources and their lists.
#include "sgml/model/EntityResource.h"

#include "sgml/resources/ExtId.h"

namespace vm {

EntityResource::EntityResource(ExtId* entity) : entity_(entity) {
  if (entity_) entity_->AddRef();
}

EntityResource::~EntityResource() {
  if (entity_) entity_->Release();
}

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

EntityResource* EntityResourceList::Find(const ExtId* key) const {
  for (EntityResource* item = FirstResource(); item; item = item->NextResource()) {
    if (!key ? !item->Entity() : item->Entity() && item->Entity()->Equals(*key)) return item;
  }
  return nullptr;
}

EntityResource* EntityResourceList::FindOrCreate(ExtId* key) {
  EntityResource* item = Find(key);
  if (!item) item = Create(key);
  if (item) Prepend(item);
  return item;
}

EntityResource* EntityResourceList::Create(ExtId*) { return nullptr; }

void BoundedList::MakeRoom() {
  for (OwnerListItem* item = Last(); item && count_ > maximum_;) {
    auto* resource = static_cast<EntityResource*>(item);
    item = item->Prev();
    if (resource->IsUnused()) {
      delete resource;
      --count_;
    }
  }
}

void BoundedList::Insert(EntityResource* entry) {
  ++count_;
  MakeRoom();
  if (!InsertEntry(entry)) --count_;
}

void BoundedList::Append(EntityResource* entry) {
  ++count_;
  MakeRoom();
  Prepend(entry);
}

int BoundedList::InsertEntry(EntityResource* entry) {
  Prepend(entry);
  return 1;
}

}  // namespace vm
