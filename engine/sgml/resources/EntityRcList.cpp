// The list of loaded ENTITYRC files.
#include "sgml/resources/EntityRcList.h"

#include <memory>
#include <string>

#include "core/PathOps.h"
#include "sgml/resources/EntityRc.h"

namespace vm {
namespace {

std::unique_ptr<EntityRcList>& ListSlot() {
  static std::unique_ptr<EntityRcList> list;
  return list;
}

}  // namespace

CountedRef<EntityRc> EntityRcList::Load(EntityResolver* inner, const char* path) {
  bool crowded = false;
  EntityRc* found = FindFile(PathCompareKey(nullptr, path), crowded);
  if (found) {
    MoveToEnd(found);
  } else {
    // Listed before it is read, so an include that comes back to it finds it.
    CountedRef<EntityRc> made = MakeCounted<EntityRc>(inner, path);
    found = made.Get();
    Add(std::move(made));
    found->Load();
  }
  if (crowded) DropOneIdle(found);
  return CountedRef<EntityRc>::Share(found);
}

EntityRcList& EntityRcs() { return *ListSlot(); }
void EntityRcsCreate() { ListSlot() = std::make_unique<EntityRcList>(); }
void EntityRcsDestroy() { ListSlot().reset(); }

}  // namespace vm
