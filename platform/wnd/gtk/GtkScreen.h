// The GTK 3 screen for the window model: start-up, the message loop and screenshots.
//
// A library of its own, so the engine libraries and test programs never load GTK; only Init
// starts it. After Init every window made through platform/wnd gets a widget, and WM_PAINT,
// input, scroll bars, timers and cursors go through GTK. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wnd/Window.h"

namespace vm::wnd::gtk {

// Opens the display and installs the screen back end and the timer clock; sets the drawing layer's
// screen resolution from GDK (96 when GDK has none). False when there is no display.
bool Init(int* argc, char*** argv);
// Runs until PostQuitMessage and answers its code.
int RunMessageLoop();
void PostQuitMessage(int code);
// Handles what is pending without waiting (for modal loops); false once a quit was posted.
bool PumpPending();
// Waits for one event or timer and handles it.
void PumpOnce();

// Writes what the screen shows of a top-level window as a PNG; false when it cannot.
bool CaptureWindowPng(WindowHandle topLevel, const std::string& path);
// What the screen shows of the window's client area, as 0x00RRGGBB words row by row.
bool ReadScreenPixels(WindowHandle window, int* width, int* height, std::vector<uint32_t>* pixels);
// The GtkWidget holding a child window's area and bars (a GtkWindow's content for a top-level
// window), for a framework that puts it into a pane; null for no window.
void* WindowWidget(WindowHandle window);
// For a framework that puts menus and bars around a top-level window's area: from now on the
// screen sizes the GtkWindow, and the model's rectangle no longer resizes it. False for no
// top-level window.
bool LetScreenSizeWindow(WindowHandle topLevel);
// How many times the window's client area was drawn on the screen.
int DrawCount(WindowHandle window);

}  // namespace vm::wnd::gtk
