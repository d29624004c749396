// The current context as layout's host.
#include "layout/LayoutHost.h"

#include "core/CoreContext.h"

namespace vm {

LayoutHost* CurrentLayoutHost() { return dynamic_cast<LayoutHost*>(CurrentContext()); }

}  // namespace vm
