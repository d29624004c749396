#include "core/EngineGlobals.h"

namespace vm {

void EngineGlobalsInit() {}

void EngineGlobalsFree() {}

}  // namespace vm
