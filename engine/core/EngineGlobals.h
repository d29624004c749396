// The tables shared by every engine context of a loaded library.
//
// Library start-up builds them once, in a fixed order, before any context exists; nothing relies
// on static-initialiser order across files.
#pragma once

namespace vm {

class NameTable;

// Builds the character table, the SGML lexical and keyword tables, the name table and the lists
// of loaded CATALOG and ENTITYRC files, in that order, then installs the document model's side of
// the narrow document interface. The digit table has its own fill function
// (DigitTableFill), which start-up calls after this.
void EngineGlobalsInit();
// Frees what EngineGlobalsInit built, in reverse.
void EngineGlobalsFree();

// The engine-wide name table; exists between EngineGlobalsInit and EngineGlobalsFree.
NameTable& EngineNameTable();

}  // namespace vm
