// The engine-wide list of loaded CATALOG files, which keeps a few unused ones for reuse.
#pragma once

#include "core/OwnerList.h"

namespace vm {

class Catalog;

// Owns its catalogs, least recently requested first; holders count their uses on the catalogs.
class CatalogList : public OwnerList {
 public:
  // Beyond this many catalogs before the one asked for, one unused catalog is deleted.
  static constexpr int kKeptBefore = 4;

  CatalogList() : OwnerList(true) {}
  // Strips every catalog of its includes first, so none touches a deleted one.
  ~CatalogList() override;

  // The catalog read from path: the loaded one, or a new one read now. It goes to the end of the
  // list. The caller takes its own use.
  Catalog* Load(const char* path);
  // Clears every catalog, deletes the unused ones and reads the others again.
  void ReloadAll();

  bool Holds(const Catalog* catalog) const;
  int Count() const;
};

// The engine-wide list; it lives from library load to unload.
CatalogList& Catalogs();
void CatalogsCreate();
void CatalogsDestroy();

}  // namespace vm
