// Windows as a tree of handles: parents, the child style, visibility, raising and enumeration.
//
// Headless for now: a window is a record in a process-wide table, made by CreateWindow and gone
// after DestroyWindow. Raising is recorded in a log that tests read; nothing is drawn. Handles are
// pointer-sized words that are never reused within a process, so a stale handle stays dead.
#pragma once

#include <cstdint>
#include <vector>

namespace vm::wnd {

using WindowHandle = intptr_t;

// Window styles, our own values.
inline constexpr unsigned kWsChild = 0x40000000;
inline constexpr unsigned kWsVisible = 0x10000000;

// Makes a window under the parent (0: a top-level window); visible when the style says so.
WindowHandle CreateWindow(WindowHandle parent, unsigned style);
// Destroys the window and its descendants; false when it is no window.
bool DestroyWindow(WindowHandle window);

bool IsWindow(WindowHandle window);
// The parent, 0 for a top-level window or no window.
WindowHandle GetParent(WindowHandle window);
// The style bits, 0 for no window.
unsigned GetWindowStyle(WindowHandle window);
bool IsWindowVisible(WindowHandle window);
// Shows or hides the window; false when it is no window.
bool ShowWindow(WindowHandle window, bool visible);
// Raises the window above its siblings; false when it is no window.
bool BringWindowToTop(WindowHandle window);
// Every descendant of the window, depth first in creation order, as EnumChildWindows visits them.
std::vector<WindowHandle> ChildWindows(WindowHandle window);

// The windows raised so far, in order; tests read and clear it.
const std::vector<WindowHandle>& RaiseLog();
void ClearRaiseLog();

}  // namespace vm::wnd
