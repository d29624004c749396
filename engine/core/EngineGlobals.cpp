// Builds and frees the engine-wide tables.
#include "core/EngineGlobals.h"

#include "core/Atom.h"
#include "core/CharTable.h"
#include "sgml/CatalogList.h"
#include "sgml/DocModelServices.h"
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
  InstallDocModelServices();
}

void EngineGlobalsFree() {
  if (!nameTable) return;
  RemoveDocModelServices();
  SgmlFreeTables();
  EntityRcsDestroy();
  CatalogsDestroy();
  delete nameTable;
  nameTable = nullptr;
}

NameTable& EngineNameTable() { return *nameTable; }

}  // namespace vm
