// Calling into host code safely.
//
// No exception may cross into host code, and none may come out of it into the engine. A host
// procedure that throws counts as having answered 0. When a host procedure calls an export that
// fails fatally, the context is damaged on return; the engine code that made the call must not go
// on as if nothing happened, so the call throws the fatal error on to the enclosing export.
#pragma once

#include "api/Vellumat.h"

namespace vm {

VmWord CallHostProcedure(VmEventProc procedure, VmWord object, VmWord event, VmWord a, VmWord b,
                         VmWord userData);

}  // namespace vm
