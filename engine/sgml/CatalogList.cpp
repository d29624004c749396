// Stand-in CATALOG loading.
#include "sgml/CatalogList.h"

#include "sgml/LoadTrace.h"

namespace vm {

namespace {

std::unique_ptr<CatalogList>& ListSlot() {
  static std::unique_ptr<CatalogList> list;
  return list;
}

}  // namespace

Catalog* CatalogList::Load(const std::string& path) {
  LoadTrace().push_back("CATALOG " + path);
  // Each catalog is allocated separately, so the returned pointer survives growth of the vector.
  catalogs_.push_back(std::make_unique<Catalog>(path));
  return catalogs_.back().get();
}

// The slot is dereferenced unchecked: call this only between CatalogsCreate and CatalogsDestroy.
CatalogList& Catalogs() { return *ListSlot(); }
void CatalogsCreate() { ListSlot() = std::make_unique<CatalogList>(); }
void CatalogsDestroy() { ListSlot().reset(); }

}  // namespace vm
