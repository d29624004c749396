// A window procedure that logs every message, for the window layer's tests.
#pragma once

#include <string>
#include <vector>

#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::wnd::testing {

// userData bits of a logging window.
inline constexpr intptr_t kPaintsProperly = 0x1;  // WM_PAINT runs BeginPaint/EndPaint

inline std::vector<LoggedMessage>& Log() {
  static std::vector<LoggedMessage> log;
  return log;
}

inline intptr_t LoggingProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  Log().push_back(LoggedMessage{window, message, wordParam, longParam});
  if (message == kWmPaint && (GetWindowLongPtr(window, kGwlpUserData) & kPaintsProperly)) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == kWmPaint) return 0;  // leaves the window invalid
  return DefWindowProc(window, message, wordParam, longParam);
}

inline WindowHandle MakeWindow(int width, int height, intptr_t flags = kPaintsProperly, WindowHandle parent = 0,
                               int x = 0, int y = 0) {
  WindowSpec spec;
  spec.parent = parent;
  spec.style = kWsVisible | (parent ? kWsChild : 0);
  spec.rect = gdi::RECT{x, y, x + width, y + height};
  spec.proc = LoggingProc;
  spec.userData = flags;
  return CreateWindow(spec);
}

// The logged messages of one kind, for one window.
inline std::vector<LoggedMessage> Messages(WindowHandle window, unsigned message) {
  std::vector<LoggedMessage> out;
  for (const LoggedMessage& each : Log()) {
    if (each.window == window && each.message == message) out.push_back(each);
  }
  return out;
}

}  // namespace vm::wnd::testing
