// Window and dialog maps.
#include "view/WindowMap.h"

#include "view/ViewHost.h"

namespace vm {

HostWnd::~HostWnd() {
  if (ViewHost* host = CurrentViewHost()) host->RaiseEvent(Window(), VM_EV_WINDOW_DESTROYED, 0, 0);
}

HostWnd* WindowMap::Find(VmWord window) const {
  return static_cast<HostWnd*>(table_.Find(&window, sizeof(window)));
}

HostWnd* WindowMap::FindOrCreate(VmWord window, unsigned flags, int paletteFlag) {
  if (HostWnd* found = Find(window)) return found;
  auto* record = new HostWnd(window, flags, paletteFlag);
  table_.Insert(record);
  return record;
}

int WindowMap::Count() { return static_cast<int>(table_.RecordCount()); }

DlgWnd* DialogMap::Find(VmWord window) const {
  return static_cast<DlgWnd*>(table_.Find(&window, sizeof(window)));
}

DlgWnd* DialogMap::FindOrCreate(VmWord window) {
  if (DlgWnd* found = Find(window)) return found;
  auto* record = new DlgWnd(window);
  table_.Insert(record);
  return record;
}

}  // namespace vm
