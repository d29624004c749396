// The current context, the message report that works with or without one, and the check after
// a host call.
#include "core/CoreContext.h"

#include <cstdio>

#include "core/EngineFatal.h"

namespace vm {
namespace {

// The texts of the messages this layer raises itself; the engine context's table holds them all.
void PrintMessage(int number, intptr_t arg1) {
  switch (number) {
    case 0:
      std::fprintf(stderr, "Internal Error %ld\n", static_cast<long>(arg1));
      break;
    case 3:
      std::fprintf(stderr, "Fatal: Can't open file '%s'\n",
                   arg1 ? reinterpret_cast<const char*>(arg1) : "");
      break;
    case 5:
      std::fprintf(stderr, "Fatal: All cache files are locked\n");
      break;
    case 6:
      std::fprintf(stderr, "Fatal: Bad block requested\n");
      break;
    default:
      std::fprintf(stderr, "Engine message %d\n", number);
      break;
  }
}

}  // namespace

namespace detail {
CoreContext* currentContext = nullptr;
}  // namespace detail

void SetCurrentContext(CoreContext* context) { detail::currentContext = context; }

int ShowEngineMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) {
  if (CoreContext* context = CurrentContext()) return context->ShowMessage(number, arg1, arg2, arg3, arg4);
  PrintMessage(number, arg1);
  return 0;
}

HostCallWatch::HostCallWatch()
    : context_(CurrentContext()), damagedBefore_(context_ && context_->Damage().IsDamaged()) {}

void HostCallWatch::AfterCall() const {
  // A nested export failed fatally while the host ran: the engine state this call stands on can
  // no longer be trusted, so the enclosing export unwinds too. The nested export already reported
  // the error; this one carries no message of its own. Nothing unwinds out of a teardown.
  if (context_ && context_ == CurrentContext() && !damagedBefore_ && context_->Damage().IsDamaged() &&
      !context_->IsTearingDown()) {
    throw EngineFatalError(-1, intptr_t{0});
  }
}

}  // namespace vm
