// The engine context as the location code sees it.
#include "web/WebHost.h"

#include "core/CoreContext.h"

namespace vm {

WebHost* CurrentWebHost() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<WebHost*>(context->Host(HostKind::kWeb)) : nullptr;
}

}  // namespace vm
