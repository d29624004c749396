// Window timers: WM_TIMER with the timer's id, on the platform's timers, so one clock step fires
// window timers and window-less ones in due order.
#pragma once

#include "wnd/Window.h"

namespace vm::wnd {

// Starts the window's timer id (the same id restarts it) and answers the id; 0 for no window or id 0.
uintptr_t SetTimer(WindowHandle window, uintptr_t id, unsigned ms);
bool KillTimer(WindowHandle window, uintptr_t id);

}  // namespace vm::wnd
