// Reaching the picture host.
#include "layout/PictureHost.h"

#include "core/CoreContext.h"

namespace vm {

PictureHost* CurrentPictureHost() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<PictureHost*>(context->Host(HostKind::kPicture)) : nullptr;
}

}  // namespace vm
