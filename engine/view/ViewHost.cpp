// The engine context as the views see it.
#include "view/ViewHost.h"

#include "core/CoreContext.h"
#include "wnd/Cursor.h"

namespace vm {

void ViewHost::SetViewCursor(VmWord, int, int, int, int, int, const sys::Cursor* cursor) {
  wnd::SetCursor(cursor);
}

// The current context's own answer: no second global to keep in step.
ViewHost* CurrentViewHost() {
  CoreContext* context = CurrentContext();
  return context ? static_cast<ViewHost*>(context->Host(HostKind::kView)) : nullptr;
}

}  // namespace vm
