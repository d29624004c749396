// Windows as a tree of handles: creation with a procedure, sizes, visibility, raising, messages.
//
// A window is a record in a process-wide table, made by CreateWindow and gone after DestroyWindow.
// Handles are pointer-sized words that are never reused within a process, so a stale handle stays
// dead: every call on it answers 0, false or none and calls no procedure. Messages go to the
// window's procedure by direct call; posted ones wait for PumpMessages. A top-level window's
// rectangle is in screen coordinates, a child's in its parent's client coordinates; the client area
// is the rectangle less the shown scroll bars (no borders or captions in this model).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gdi/Gdi.h"

namespace vm::wnd {

using WindowHandle = intptr_t;
using WindowProc = intptr_t (*)(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam);

// Window styles, our own values.
inline constexpr unsigned kWsChild = 0x40000000;
inline constexpr unsigned kWsVisible = 0x10000000;
inline constexpr unsigned kWsVScroll = 0x00200000;
inline constexpr unsigned kWsHScroll = 0x00100000;

// What CreateWindow makes; WM_CREATE carries a pointer to it in the long parameter.
struct WindowSpec {
  WindowHandle parent = 0;
  unsigned style = 0;
  gdi::RECT rect;
  std::string title;
  WindowProc proc = nullptr;  // none: DefWindowProc answers
  intptr_t userData = 0;
  std::optional<gdi::COLORREF> background;  // the class background; none leaves erasing to the procedure
};

// Makes the window, sends WM_CREATE (an answer of -1 destroys it again and answers 0), then WM_SIZE.
WindowHandle CreateWindow(const WindowSpec& spec);
// A window without a procedure or a size, under the parent (0: a top-level window).
WindowHandle CreateWindow(WindowHandle parent, unsigned style);
// Sends WM_DESTROY to the window, then to its descendants depth first while they are still valid;
// then kills their timers, releases the capture and retires the handles. False for no window.
bool DestroyWindow(WindowHandle window);

bool IsWindow(WindowHandle window);
// The parent, 0 for a top-level window or no window.
WindowHandle GetParent(WindowHandle window);
// The style bits, 0 for no window.
unsigned GetWindowStyle(WindowHandle window);
// Whether the window and all its ancestors are shown.
bool IsWindowVisible(WindowHandle window);
// Shows or hides the window (showing invalidates it); false when it is no window.
bool ShowWindow(WindowHandle window, bool visible);
// Raises the window above its siblings; false when it is no window.
bool BringWindowToTop(WindowHandle window);
// Every descendant of the window, depth first in creation order, as EnumChildWindows visits them.
std::vector<WindowHandle> ChildWindows(WindowHandle window);
std::string GetWindowText(WindowHandle window);

// Sizes. GetWindowRect answers the rectangle as given to CreateWindow or MoveWindow.
bool GetClientRect(WindowHandle window, gdi::RECT* rect);
bool GetWindowRect(WindowHandle window, gdi::RECT* rect);
// A new client size sends WM_SIZE at once and invalidates the window.
bool MoveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
bool ScreenToClient(WindowHandle window, gdi::POINT* point);
bool ClientToScreen(WindowHandle window, gdi::POINT* point);
// Where a top-level window's client area sits on the screen (tests; the screen back end reports it).
bool SetScreenOrigin(WindowHandle window, int x, int y);

// Window words.
inline constexpr int kGwlpUserData = -21;
inline constexpr int kGwlpWndProc = -4;
inline constexpr int kGwlStyle = -16;
intptr_t GetWindowLongPtr(WindowHandle window, int index);
// Answers the previous value.
intptr_t SetWindowLongPtr(WindowHandle window, int index, intptr_t value);

// Messages. SendMessage calls the procedure at once; PostMessage queues (false for no window).
intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam);
bool PostMessage(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam);
// Delivers the messages queued when it starts, then WM_PAINT once to each invalid visible window.
// Answers how many messages it delivered.
int PumpMessages();
// Whether posted messages wait for the next PumpMessages (invalid windows not counted).
bool MessagesPosted();
// Validates on WM_PAINT, fills the class background on WM_ERASEBKGND (1; 0 without one), destroys
// the window on WM_CLOSE, answers 0 to anything else.
intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam);

// The messages DefWindowProc received, oldest first; tests read and clear it.
struct LoggedMessage {
  WindowHandle window;
  unsigned message;
  uintptr_t wordParam;
  intptr_t longParam;
  bool operator==(const LoggedMessage&) const = default;
};
// Kept headless; a screen turns it off, since a long session would grow it without end.
const std::vector<LoggedMessage>& DefWindowProcLog();
void ClearDefWindowProcLog();
void KeepDefWindowProcLog(bool on);

// The windows raised so far, in order; tests read and clear it.
const std::vector<WindowHandle>& RaiseLog();
void ClearRaiseLog();

}  // namespace vm::wnd
