// The graphic view a host window shows, for the exports that take a window.
#pragma once

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "view/GraphicView.h"
#include "view/HostWnd.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"

namespace vm {

// None when the window shows something else or nothing.
inline GraphicView* GraphicViewOfWindow(HostContext& host, VmWord window) {
  HostWnd* record = window ? host.Windows().Find(window) : nullptr;
  if (!record || record->ClientKind() != static_cast<int>(ViewKind::kGraphic)) return nullptr;
  return static_cast<GraphicView*>(record->Client());
}

}  // namespace vm
