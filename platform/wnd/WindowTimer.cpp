// Window timers on the platform's timers.
#include "wnd/WindowTimer.h"

#include "wnd/Messages.h"
#include "wnd/WindowTable.h"

namespace vm::wnd {

// Ties a window's timer ids to platform timers kept in its record, each sending WM_TIMER until
// KillTimer or the window's destruction stops it.
uintptr_t SetTimer(WindowHandle window, uintptr_t id, unsigned ms) {
  WindowRecord* record = FindWindow(window);
  if (!record || id == 0 || record->destroying) return 0;
  // Without this the old platform timer would keep running beside the new one.
  if (auto running = record->timers.find(id); running != record->timers.end()) sys::KillTimer(running->second);
  // The callback captures the handle, not the record pointer, which dies with the window.
  record->timers[id] = sys::SetTimer(window, ms, [window, id](sys::TimerId) { SendMessage(window, kWmTimer, id, 0); });
  return id;
}

bool KillTimer(WindowHandle window, uintptr_t id) {
  WindowRecord* record = FindWindow(window);
  if (!record) return false;
  auto running = record->timers.find(id);
  if (running == record->timers.end()) return false;
  sys::KillTimer(running->second);
  record->timers.erase(running);
  return true;
}

void KillWindowTimers(WindowRecord& record) {
  for (const auto& [id, timer] : record.timers) sys::KillTimer(timer);
  record.timers.clear();
}

}  // namespace vm::wnd
