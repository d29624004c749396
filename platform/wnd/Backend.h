// What a screen back end hears from the window model, and what it tells the model.
//
// The model runs headless with no back end installed. A back end (GTK 3 in its own library) keeps a
// widget per window and follows these calls; it never calls a window procedure from a draw handler.
#pragma once

#include "sys/Resource.h"
#include "wnd/Window.h"

namespace vm::wnd {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void WindowCreated(WindowHandle) {}
  // Before the handle retires; descendants come before their ancestors.
  virtual void WindowDestroyed(WindowHandle) {}
  // The rectangle, the client size or the visibility changed.
  virtual void WindowMoved(WindowHandle) {}
  virtual void ImageChanged(WindowHandle) {}
  // A WM_PAINT or a posted message waits for PumpMessages.
  virtual void WorkPending() {}
  virtual void ScrollBarChanged(WindowHandle, int /*bar*/) {}
  virtual void CursorChanged(const sys::Cursor*) {}
  // The width a shown vertical bar takes from the client area (the height of a horizontal one).
  virtual int ScrollBarWidth() const { return 16; }
};

// Installs the back end (none: headless); answers the previous one. The caller keeps ownership.
Backend* InstallBackend(Backend* backend);

// The size the screen gave the client area: a top-level window's rectangle follows it, a child's
// client area is worked out again from its rectangle; WM_SIZE when the client size changes.
bool SetClientSizeFromScreen(WindowHandle window, int width, int height);
// The colour for screen area the backing image does not cover: the class background, else white.
gdi::COLORREF ScreenBackground(WindowHandle window);
// A widget went away under the model: the window is destroyed (WM_DESTROY first).
void ScreenWindowGone(WindowHandle window);

}  // namespace vm::wnd
