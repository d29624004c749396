// The tables shared by every engine context of a loaded library.
//
// Library start-up builds them once, in a fixed order, before any context exists; nothing relies
// on static-initialiser order across files.
#pragma once

namespace vm {

// Builds the character table and the name table.
void EngineGlobalsInit();
// Frees what EngineGlobalsInit built, in reverse.
void EngineGlobalsFree();

}  // namespace vm
