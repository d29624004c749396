// The mouse capture: while a window holds it, mouse input goes to it, in its client coordinates
// (which may be negative).
#pragma once

#include "wnd/Window.h"

namespace vm::wnd {

// Answers the window that held the capture before (0 for none); a dead window takes nothing.
WindowHandle SetCapture(WindowHandle window);
bool ReleaseCapture();
WindowHandle GetCapture();

}  // namespace vm::wnd
