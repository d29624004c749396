// The list of loaded catalogs.
#include "sgml/resources/CatalogList.h"

#include <memory>
#include <string>
#include <vector>

#include "core/PathOps.h"
#include "sgml/resources/Catalog.h"

namespace vm {
namespace {

std::unique_ptr<CatalogList>& ListSlot() {
  static std::unique_ptr<CatalogList> list;
  return list;
}

Catalog* AsCatalog(OwnerListItem* item) { return static_cast<Catalog*>(item); }

}  // namespace

CatalogList::~CatalogList() {
  for (OwnerListItem* item = First(); item; item = item->Next()) AsCatalog(item)->Clear();
}

Catalog* CatalogList::Load(const char* path) {
  int passed = 0;
  bool unusedPassed = false;
  Catalog* found = nullptr;
  const std::string key = PathCompareKey(nullptr, path);
  for (OwnerListItem* item = First(); item; item = item->Next()) {
    Catalog* catalog = AsCatalog(item);
    if (catalog->IsFileKey(key)) {
      found = catalog;
      break;
    }
    ++passed;
    unusedPassed = unusedPassed || catalog->IsUnused();
  }
  if (!found) found = new Catalog(path);
  Append(found);
  if (passed > kKeptBefore && unusedPassed) {
    for (OwnerListItem* item = First(); item; item = item->Next()) {
      Catalog* catalog = AsCatalog(item);
      if (catalog != found && catalog->IsUnused()) {
        delete catalog;
        break;
      }
    }
  }
  return found;
}

void CatalogList::ReloadAll() {
  for (OwnerListItem* item = First(); item; item = item->Next()) AsCatalog(item)->Clear();
  for (OwnerListItem* item = First(); item;) {
    Catalog* catalog = AsCatalog(item);
    item = item->Next();
    if (catalog->IsUnused()) delete catalog;
  }
  // Reading may add catalogs and move the ones it includes to the end, so walk a copy and read
  // each catalog that is still listed and not yet read again.
  std::vector<Catalog*> remaining;
  for (OwnerListItem* item = First(); item; item = item->Next()) {
    remaining.push_back(AsCatalog(item));
  }
  for (Catalog* catalog : remaining) {
    if (Holds(catalog) && catalog->NeedsReading()) catalog->Load();
  }
}

bool CatalogList::Holds(const Catalog* catalog) const {
  for (OwnerListItem* item = First(); item; item = item->Next()) {
    if (item == catalog) return true;
  }
  return false;
}

int CatalogList::Count() const {
  int count = 0;
  for (OwnerListItem* item = First(); item; item = item->Next()) ++count;
  return count;
}

CatalogList& Catalogs() { return *ListSlot(); }
void CatalogsCreate() { ListSlot() = std::make_unique<CatalogList>(); }
void CatalogsDestroy() { ListSlot().reset(); }

}  // namespace vm
