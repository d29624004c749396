// The SGML parser's engine-wide lexical and keyword tables.
//
// Placeholder: built and freed at their step of library load and unload; empty until the parser
// exists.
#pragma once

namespace vm {

void SgmlInitTables();
void SgmlFreeTables();
// True between SgmlInitTables and SgmlFreeTables.
bool SgmlTablesReady();

}  // namespace vm
