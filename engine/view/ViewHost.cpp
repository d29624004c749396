// The engine context as the views see it.
#include "view/ViewHost.h"

#include "core/CoreContext.h"
#include "wnd/Cursor.h"

namespace vm {

void ViewHost::SetViewCursor(VmWord, int, int, int, int, int, const sys::Cursor* cursor) {
  wnd::SetCursor(cursor);
}

// A cross-cast of the one current context: no second global to keep in step.
ViewHost* CurrentViewHost() { return dynamic_cast<ViewHost*>(CurrentContext()); }

}  // namespace vm
