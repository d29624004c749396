// The engine context as a view that shows places sees it.
#include "view/ViewPlaces.h"

#include "core/CoreContext.h"

namespace vm {

ViewPlaces* CurrentViewPlaces() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<ViewPlaces*>(context->Host(HostKind::kViewPlaces)) : nullptr;
}

}  // namespace vm
