// The engine context as the SGML front end sees it.
#include "sgml/resources/SgmlHost.h"

#include "core/CoreContext.h"

namespace vm {

// The current context answers its own front-end host, so there is no second global to keep in
// step.
SgmlHost* CurrentSgmlHost() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<SgmlHost*>(context->Host(HostKind::kSgml)) : nullptr;
}

}  // namespace vm
