// The tables shared by every engine context of a loaded library.
//
// Library start-up builds them once, in a fixed order, before any context exists; nothing relies
// on static-initialiser order across files.
#pragma once

namespace vm {

class NameTable;

// Builds the character table and the name table, in that order. Library start-up builds the
// tables of the modules above core after these; the digit table has its own fill function
// (DigitTableFill), which start-up calls last.
void EngineGlobalsInit();
// Frees what EngineGlobalsInit built, in reverse.
void EngineGlobalsFree();

// The engine-wide name table; exists between EngineGlobalsInit and EngineGlobalsFree.
NameTable& EngineNameTable();

}  // namespace vm
