// Builds and frees the engine-wide tables.
#include "core/EngineGlobals.h"

#include "core/Atom.h"
#include "core/CharTable.h"

namespace vm {

// The pointer doubles as the built flag: a repeated init or free does nothing, and an init after a
// free builds again.
static NameTable* nameTable = nullptr;

void EngineGlobalsInit() {
  if (nameTable) return;
  CharTable::BuildEngine();
  nameTable = new NameTable;
}

void EngineGlobalsFree() {
  if (!nameTable) return;
  delete nameTable;
  nameTable = nullptr;
}

NameTable& EngineNameTable() { return *nameTable; }

}  // namespace vm
