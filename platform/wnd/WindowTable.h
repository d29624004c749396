// The process-wide table of window records behind the handles, shared by the model's files.
//
// Records live in a node map, so a record stays put while others come and go; anything that calls
// a procedure finds the record again afterwards, since the procedure may have destroyed it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "sys/Timer.h"
#include "wnd/Backend.h"
#include "wnd/ScrollBar.h"
#include "wnd/Window.h"

namespace vm::wnd {

struct OutstandingDc {
  gdi::HDC handed = 0;  // what the caller draws on: the memory DC, or a recording DC over it
  gdi::HDC memory = 0;
};

struct WindowRecord {
  WindowHandle parent = 0;
  unsigned style = 0;
  std::vector<WindowHandle> children;
  gdi::RECT rect;
  gdi::POINT screenOrigin;  // a top-level window's
  std::string title;
  WindowProc proc = nullptr;
  intptr_t userData = 0;
  std::optional<gdi::COLORREF> background;
  int clientWidth = 0;
  int clientHeight = 0;
  ScrollBarState bars[2];
  gdi::HBITMAP image = 0;
  int imageWidth = 0;
  int imageHeight = 0;
  std::vector<OutstandingDc> dcs;
  bool invalid = false;
  bool erase = false;
  gdi::RECT update;
  std::map<uintptr_t, sys::TimerId> timers;
  bool destroying = false;
  bool recording = false;
  std::string drawingLog;
};

struct PostedMessage {
  WindowHandle window;
  unsigned message;
  uintptr_t wordParam;
  intptr_t longParam;
};

struct WindowTable {
  std::map<WindowHandle, WindowRecord> windows;
  std::vector<WindowHandle> raised;
  std::vector<PostedMessage> posted;
  std::vector<LoggedMessage> defLog;
  bool keepDefLog = true;
  WindowHandle capture = 0;
  Backend* backend = nullptr;
  // Far from small integers, so a window is never mistaken for a handle number or a count.
  WindowHandle next = 0x10000;
};

WindowTable& Table();
WindowRecord* FindWindow(WindowHandle window);
Backend* CurrentBackend();
int BarWidth();
gdi::COLORREF BackgroundOf(const WindowRecord& record);

// Client size from the rectangle and the shown bars; sends WM_SIZE and invalidates on a change.
void UpdateClientSize(WindowHandle window);
// Brings the backing image to the client size when no DC is out.
void SyncImage(WindowRecord& record);
// Frees the window's DCs and image when it retires.
void DropImage(WindowRecord& record);
void KillWindowTimers(WindowRecord& record);

}  // namespace vm::wnd
