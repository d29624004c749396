// Entity resources and their lists.
#include "sgml/model/EntityResource.h"

#include <optional>
#include <string>
#include <vector>

#include "core/FileStream.h"
#include "core/Reentry.h"
#include "sgml/resources/ExtId.h"

namespace vm {

EntityResource::EntityResource(ExtId* entity) : entity_(CountedRef<ExtId>::Share(entity)) {}

EntityResource::~EntityResource() = default;

namespace {

std::optional<FileIdentity> IdentityOf(const ExtId* entity) {
  const std::optional<std::string> path = entity ? entity->GetPath() : std::nullopt;
  return path ? FileIdentityOf(path->c_str()) : std::nullopt;
}

template <typename Accept>
EntityResource* FindResourceIf(const OwnerList& list, const ExtId* key, Accept accept) {
  for (OwnerListItem* item = list.First(); item; item = item->Next()) {
    auto* resource = static_cast<EntityResource*>(item);
    if (!resource->InNameLookup()) continue;
    ExtId* entity = resource->Entity();
    if ((!key ? !entity : entity && entity->Equals(*key)) && accept(resource)) return resource;
  }
  // Another name of the same file: a link, or a spelling the storage does not normalise.
  const std::optional<FileIdentity> file = IdentityOf(key);
  if (!file) return nullptr;
  for (OwnerListItem* item = list.First(); item; item = item->Next()) {
    auto* resource = static_cast<EntityResource*>(item);
    if (resource->InNameLookup() && IdentityOf(resource->Entity()) == file && accept(resource))
      return resource;
  }
  return nullptr;
}

}  // namespace

EntityResource* FindResource(const OwnerList& list, const ExtId* key) {
  return FindResourceIf(list, key, [](EntityResource*) { return true; });
}

EntityResource* FindOpenResource(const OwnerList& list, const ExtId* key) {
  return FindResourceIf(list, key, [](EntityResource* resource) { return !IsClosing(resource); });
}

bool ResourceReadFrom(const EntityResource& resource, const char* path) {
  const std::optional<std::string> held =
      resource.Entity() ? resource.Entity()->GetPath() : std::nullopt;
  return held && IsSameFile(held->c_str(), path);
}

EntityResource* EntityResourceList::FindOrCreate(ExtId* key) {
  if (EntityResource* item = Find(key)) {
    MoveToFront(item);
    return item;
  }
  CountedRef<EntityResource> made = Create(key);
  EntityResource* item = made.Get();
  if (item) AddFront(std::move(made));
  return item;
}

CountedRef<EntityResource> EntityResourceList::Create(ExtId*) { return nullptr; }

void BoundedList::MakeRoom() {
  // Every dropped entry leaves the list and the count before any goes: a going sheet lets go of
  // its pictures, whose handlers may call the host, which may load and drop more.
  std::vector<CountedRef<EntityResource>> dropped;
  for (OwnerListItem* item = Last(); item && count_ > maximum_;) {
    auto* resource = static_cast<EntityResource*>(item);
    item = item->Prev();
    if (resource->IsUnused()) {
      // From inside a host call an export beneath may still be working on the entry: it leaves
      // the list now, closing, and is deleted when the outermost frame returns.
      if (TeardownsWait())
        TearDownWhenSafe([held = CountedRef<EntityResource>::Share(resource)] {}, resource);
      dropped.push_back(CountedRef<EntityResource>::Share(resource));
      Drop(resource);
      --count_;
    }
  }
}

void BoundedList::Insert(CountedRef<EntityResource> entry) {
  ++count_;
  MakeRoom();
  if (!InsertEntry(std::move(entry))) --count_;
}

void BoundedList::Append(CountedRef<EntityResource> entry) {
  ++count_;
  MakeRoom();
  AddFront(std::move(entry));
}

bool BoundedList::InsertEntry(CountedRef<EntityResource> entry) {
  AddFront(std::move(entry));
  return true;
}

}  // namespace vm
