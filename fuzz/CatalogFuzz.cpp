// Fuzz target of the CATALOG reader: reads the input as a catalog whose includes read the input
// again, resolves through it, and reloads it.
#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/CatalogList.h"

namespace vm::fuzz {
namespace {

void Probe(Catalog& catalog) {
  catalog.ResolvePublic("-//A//EN", 1);
  catalog.ResolvePublic("-//OASIS//DTD DOCBOOK V4.1//EN", 1);
  catalog.ResolveEntity("logo", 0, 1);
  catalog.ResolveEntity("", 1, 1);
  catalog.ResolveDoctype("book", 1);
  catalog.Reaches("/fuzz/catalog");
}

}  // namespace

int FuzzCatalog(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  CountedRef<Catalog> catalog = Catalogs().Load("/fuzz/catalog");
  Probe(*catalog);
  Catalogs().ReloadAll();
  Probe(*catalog);
  return 0;
}

}  // namespace vm::fuzz
