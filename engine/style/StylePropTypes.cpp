// Placeholder style-property value types.
#include "style/StylePropTypes.h"

namespace vm {

namespace {
bool ready = false;
}

void StylePropTypesInit() { ready = true; }
void StylePropTypesFree() { ready = false; }
bool StylePropTypesReady() { return ready; }

}  // namespace vm
