// The current context as layout's host.
#include "layout/LayoutHost.h"

#include "core/CoreContext.h"

namespace vm {

LayoutHost* CurrentLayoutHost() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<LayoutHost*>(context->Host(HostKind::kLayout)) : nullptr;
}

}  // namespace vm
