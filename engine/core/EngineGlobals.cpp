// Builds and frees the engine-wide tables.
#include "core/EngineGlobals.h"

#include "core/Atom.h"
#include "core/CharTable.h"
#include "sgml/CatalogList.h"
#include "sgml/EntityRcList.h"
#include "sgml/SgmlTables.h"

namespace vm {

static NameTable* nameTable = nullptr;

void EngineGlobalsInit() {
  if (nameTable) return;
  CharTable::BuildEngine();
  SgmlInitTables();
  nameTable = new NameTable;
  CatalogsCreate();
  EntityRcsCreate();
}

void EngineGlobalsFree() {
  if (!nameTable) return;
  SgmlFreeTables();
  EntityRcsDestroy();
  CatalogsDestroy();
  delete nameTable;
  nameTable = nullptr;
}

NameTable& EngineNameTable() { return *nameTable; }

}  // namespace vm
