// The engine context as the SGML front end sees it.
#include "sgml/resources/SgmlHost.h"

#include "core/CoreContext.h"

namespace vm {

// The current context is one object; the front end's view of it is a cross-cast, so there is no
// second global to keep in step.
SgmlHost* CurrentSgmlHost() { return dynamic_cast<SgmlHost*>(CurrentContext()); }

}  // namespace vm
