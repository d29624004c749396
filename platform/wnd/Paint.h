// Painting: invalidation, WM_PAINT, and DCs on each window's backing image.
//
// Every window keeps an RGB image of its client size, filled with the class background (white
// without one), so the engine may draw into it at any time; the screen back end only copies it out.
// A new client size keeps the old pixels at the top left, background elsewhere, but only once no DC
// of the window is out: until then the image keeps its old size.
#pragma once

#include <string>

#include "gdi/Gdi.h"
#include "wnd/Window.h"

namespace vm::wnd {

struct PAINTSTRUCT {
  gdi::HDC hdc = 0;
  bool fErase = false;  // the background still needs erasing: WM_ERASEBKGND answered 0
  gdi::RECT rcPaint;
};

// Grows the window's one update rectangle (none: the whole client area); false for no window.
bool InvalidateRect(WindowHandle window, const gdi::RECT* rect, bool erase);
bool ValidateRect(WindowHandle window);
bool GetUpdateRect(WindowHandle window, gdi::RECT* rect);
// Sends WM_PAINT at once to an invalid visible window.
bool UpdateWindow(WindowHandle window);

// Takes the update rectangle and validates, so that what is invalidated while painting (a bar shown,
// a resize) asks for another WM_PAINT; sends WM_ERASEBKGND first when an erase was asked.
gdi::HDC BeginPaint(WindowHandle window, PAINTSTRUCT* paint);
bool EndPaint(WindowHandle window, const PAINTSTRUCT* paint);
// DCs on the backing image; several may be out. Releasing one tells the back end the image changed.
gdi::HDC GetDC(WindowHandle window);
bool ReleaseDC(WindowHandle window, gdi::HDC dc);

// The backing image, 0 for no window or an empty client area. Owned by the window.
gdi::HBITMAP WindowImage(WindowHandle window);
// Writes the backing image as a PNG; false for no image or a path that cannot be written.
bool SaveWindowPng(WindowHandle window, const std::string& path);
// What a screen shows of the window without one: its backing image with every shown descendant's
// image over it at its place, later siblings above earlier ones (as the screen stacks them), each
// cut to its parent's client area. A new bitmap the caller deletes; 0 for no image.
gdi::HBITMAP ComposeWindowImage(WindowHandle window);
// Writes ComposeWindowImage as a PNG; false as SaveWindowPng.
bool SaveComposedWindowPng(WindowHandle window, const std::string& path);

// Tees the window's DCs into recording DCs; each DC's log joins the window's log when released.
bool RecordDrawing(WindowHandle window, bool on);
std::string DrawingLog(WindowHandle window);
void ClearDrawingLog(WindowHandle window);

}  // namespace vm::wnd
