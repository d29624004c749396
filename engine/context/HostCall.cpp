// Guarded calls into host procedures.
#include "context/HostCall.h"

#include <cxxabi.h>

#include "context/EngineContext.h"
#include "core/EngineFatal.h"

namespace vm {

namespace {

bool IsDamaged(EngineContext* context) { return context && context->Damage().IsDamaged(); }

}  // namespace

VmWord CallHostProcedure(VmEventProc procedure, VmWord object, VmWord event, VmWord a, VmWord b,
                         VmWord userData) {
  EngineContext* context = CurrentEngineContext();
  bool damagedBefore = IsDamaged(context);
  VmWord answer = 0;
  try {
    answer = procedure(object, event, a, b, userData);
  } catch (abi::__forced_unwind&) {
    throw;  // thread cancellation must go on unwinding
  } catch (...) {
    answer = 0;
  }
  // A nested export failed fatally while the host ran: the engine state this call stands on can
  // no longer be trusted, so the enclosing export unwinds too. The nested export already reported
  // the error; this one carries no message of its own. Nothing unwinds out of a teardown.
  if (context && context == CurrentEngineContext() && !damagedBefore && IsDamaged(context) &&
      !context->IsTearingDown()) {
    throw EngineFatalError(-1, intptr_t{0});
  }
  return answer;
}

}  // namespace vm
