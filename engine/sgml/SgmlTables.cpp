// Placeholder SGML tables.
#include "sgml/SgmlTables.h"

namespace vm {

namespace {
bool ready = false;
}

void SgmlInitTables() { ready = true; }
void SgmlFreeTables() { ready = false; }
bool SgmlTablesReady() { return ready; }

}  // namespace vm
