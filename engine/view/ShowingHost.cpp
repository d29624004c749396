// The engine context as the views' showing host.
#include "view/ShowingHost.h"

#include "core/CoreContext.h"

namespace vm {

ShowingHost* CurrentShowingHost() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<ShowingHost*>(context->Host(HostKind::kShowing)) : nullptr;
}

}  // namespace vm
