// CATALOG files and the engine-wide list of loaded ones.
//
// Stand-in: Load notes the path in the load trace and answers an empty catalog that resolves
// nothing. The list owns its catalogs; users hold uses (UseChanged).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sgml/EntityResolver.h"

namespace vm {

class Catalog : public EntityResolver {
 public:
  explicit Catalog(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class CatalogList {
 public:
  // The catalog of the file, loaded when not yet in the list; the caller takes its own use.
  Catalog* Load(const std::string& path);
  const std::vector<std::unique_ptr<Catalog>>& Catalogs() const { return catalogs_; }

 private:
  std::vector<std::unique_ptr<Catalog>> catalogs_;
};

// The engine-wide list; it lives from library load to unload.
CatalogList& Catalogs();
void CatalogsCreate();
void CatalogsDestroy();

}  // namespace vm
