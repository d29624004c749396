// The engine-wide value types of style properties (how each property's value reads and prints).
//
// Placeholder: made and freed at their step of library load and unload; empty until the
// style-sheet model exists.
#pragma once

namespace vm {

void StylePropTypesInit();
void StylePropTypesFree();
bool StylePropTypesReady();

}  // namespace vm
