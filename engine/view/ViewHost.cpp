// The engine context as the views see it.
#include "view/ViewHost.h"

#include "core/CoreContext.h"

namespace vm {

// A cross-cast of the one current context: no second global to keep in step.
ViewHost* CurrentViewHost() { return dynamic_cast<ViewHost*>(CurrentContext()); }

}  // namespace vm
