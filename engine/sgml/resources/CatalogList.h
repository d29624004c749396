// The engine-wide list of loaded CATALOG files, which keeps a few unused ones for reuse.
#pragma once

#include "core/CountedRef.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/LoadedFileList.h"

namespace vm {

// Holds a use of each catalog, least recently requested first.
class CatalogList : public LoadedFileList<Catalog> {
 public:
  // The catalog read from path: the loaded one, or a new one read now. It goes to the end of the
  // list.
  CountedRef<Catalog> Load(const char* path);
  // Lists a catalog made elsewhere (an anonymous one for the entries after an include).
  void Append(CountedRef<Catalog> catalog) { Add(std::move(catalog)); }
};

// The engine-wide list; it lives from library load to unload.
CatalogList& Catalogs();
void CatalogsCreate();
void CatalogsDestroy();

}  // namespace vm
