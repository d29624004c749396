// The list of loaded ENTITYRC files.
#include "sgml/resources/EntityRcList.h"

#include <memory>
#include <string>
#include <vector>

#include "core/PathOps.h"
#include "sgml/resources/EntityRc.h"

namespace vm {
namespace {

std::unique_ptr<EntityRcList>& ListSlot() {
  static std::unique_ptr<EntityRcList> list;
  return list;
}

EntityRc* AsFile(OwnerListItem* item) { return static_cast<EntityRc*>(item); }

}  // namespace

EntityRcList::~EntityRcList() {
  for (OwnerListItem* item = First(); item; item = item->Next()) AsFile(item)->Clear();
}

EntityRc* EntityRcList::Load(EntityResolver* inner, const char* path) {
  int passed = 0;
  bool idlePassed = false;
  EntityRc* found = nullptr;
  const std::string key = PathCompareKey(nullptr, path);
  for (OwnerListItem* item = First(); item; item = item->Next()) {
    EntityRc* file = AsFile(item);
    if (file->IsFileKey(key)) {
      found = file;
      break;
    }
    ++passed;
    idlePassed = idlePassed || file->IsUnused();
  }
  if (found) {
    Append(found);
  } else {
    // Listed before it is read, so an include that comes back to it finds it.
    found = new EntityRc(inner, path);
    Append(found);
    found->Load();
  }
  if (passed > kKeptBefore && idlePassed) {
    for (OwnerListItem* item = First(); item; item = item->Next()) {
      EntityRc* file = AsFile(item);
      if (file != found && file->IsUnused()) {
        delete file;
        break;
      }
    }
  }
  return found;
}

void EntityRcList::ReloadAll() {
  for (OwnerListItem* item = First(); item; item = item->Next()) AsFile(item)->Clear();
  for (OwnerListItem* item = First(); item;) {
    EntityRc* file = AsFile(item);
    item = item->Next();
    if (file->IsUnused()) delete file;
  }
  // Reading may add files and move the ones it includes to the end: walk a copy and read each
  // file that is still listed and not read again yet.
  std::vector<EntityRc*> remaining;
  for (OwnerListItem* item = First(); item; item = item->Next()) remaining.push_back(AsFile(item));
  for (EntityRc* file : remaining) {
    if (Holds(file) && file->NeedsReload()) file->Load();
  }
}

bool EntityRcList::Holds(const EntityRc* file) const {
  for (OwnerListItem* item = First(); item; item = item->Next()) {
    if (item == file) return true;
  }
  return false;
}

int EntityRcList::Count() const {
  int count = 0;
  for (OwnerListItem* item = First(); item; item = item->Next()) ++count;
  return count;
}

EntityRcList& EntityRcs() { return *ListSlot(); }
void EntityRcsCreate() { ListSlot() = std::make_unique<EntityRcList>(); }
void EntityRcsDestroy() { ListSlot().reset(); }

}  // namespace vm
