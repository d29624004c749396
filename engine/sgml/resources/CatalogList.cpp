// The list of loaded catalogs.
#include "sgml/resources/CatalogList.h"

#include <memory>
#include <string>

#include "core/PathOps.h"
#include "sgml/resources/Catalog.h"

namespace vm {
namespace {

std::unique_ptr<CatalogList>& ListSlot() {
  static std::unique_ptr<CatalogList> list;
  return list;
}

}  // namespace

CountedRef<Catalog> CatalogList::Load(const char* path) {
  bool crowded = false;
  Catalog* found = FindFile(PathCompareKey(nullptr, path), crowded);
  if (found) {
    MoveToEnd(found);
  } else {
    // Read before it is listed: the catalogs it includes go in first.
    CountedRef<Catalog> made = MakeCounted<Catalog>(path);
    found = made.Get();
    Add(std::move(made));
  }
  if (crowded) DropOneIdle(found);
  return CountedRef<Catalog>::Share(found);
}

CatalogList& Catalogs() { return *ListSlot(); }
void CatalogsCreate() { ListSlot() = std::make_unique<CatalogList>(); }
void CatalogsDestroy() { ListSlot().reset(); }

}  // namespace vm
