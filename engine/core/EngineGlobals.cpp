// Builds and frees the engine-wide tables.
#include "core/EngineGlobals.h"

#include "core/Atom.h"
#include "core/CharTable.h"
#include "sgml/SgmlTables.h"

namespace vm {

static NameTable* nameTable = nullptr;

void EngineGlobalsInit() {
  if (nameTable) return;
  CharTable::BuildEngine();
  SgmlInitTables();
  nameTable = new NameTable;
}

void EngineGlobalsFree() {
  delete nameTable;
  nameTable = nullptr;
  SgmlFreeTables();
}

NameTable& EngineNameTable() { return *nameTable; }

}  // namespace vm
