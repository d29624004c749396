// Guarded calls into host procedures.
#include "core/HostCall.h"

#include <cxxabi.h>

namespace vm {

VmWord CallHostProcedure(VmEventProc procedure, VmWord object, VmWord event, VmWord a, VmWord b,
                         VmWord userData) {
  VmWord answer = 0;
  try {
    answer = procedure(object, event, a, b, userData);
  } catch (abi::__forced_unwind&) {
    throw;  // thread cancellation must go on unwinding
  } catch (...) {
    answer = 0;
  }
  return answer;
}

}  // namespace vm
