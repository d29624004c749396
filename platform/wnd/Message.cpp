// Sending, posting and pumping messages, and the default procedure.
#include <utility>

#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"
#include "wnd/WindowTable.h"

namespace vm::wnd {

intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  const WindowRecord* record = FindWindow(window);
  if (!record) return 0;
  // The procedure is copied out and the record is not used after the call, since the procedure may
  // destroy the window. A dead window's 0 looks the same as a procedure that answers 0.
  WindowProc proc = record->proc ? record->proc : DefWindowProc;
  return proc(window, message, wordParam, longParam);
}

bool PostMessage(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (!IsWindow(window)) return false;
  Table().posted.push_back(PostedMessage{window, message, wordParam, longParam});
  if (Backend* backend = CurrentBackend()) backend->WorkPending();
  return true;
}

int PumpMessages() {
  // Only what was queued at the start, so a procedure that posts again cannot hold the pump.
  std::vector<PostedMessage> queue = std::exchange(Table().posted, {});
  int delivered = 0;
  for (const PostedMessage& posted : queue) {
    // A message delivered earlier in this batch may have destroyed the window; its remaining
    // messages are dropped and not counted.
    if (!IsWindow(posted.window)) continue;
    SendMessage(posted.window, posted.message, posted.wordParam, posted.longParam);
    ++delivered;
  }
  // Parents before children (handles grow with creation); each invalid window once per pump.
  std::vector<WindowHandle> invalid;
  // Handles are collected first because a paint procedure may create or destroy windows, which
  // changes this map during the walk.
  for (const auto& [window, record] : Table().windows) {
    if (record.invalid) invalid.push_back(window);
  }
  for (WindowHandle window : invalid) {
    const WindowRecord* record = FindWindow(window);
    // Looks the window up again, as an earlier paint may have destroyed or validated it. A hidden
    // window is passed over but stays invalid, so it is painted by a pump after it is shown.
    if (!record || !record->invalid || !IsWindowVisible(window)) continue;
    SendMessage(window, kWmPaint, 0, 0);
    ++delivered;
  }
  return delivered;
}

bool MessagesPosted() { return !Table().posted.empty(); }

intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  WindowRecord* record = FindWindow(window);
  if (!record) return 0;
  if (Table().keepDefLog) Table().defLog.push_back(LoggedMessage{window, message, wordParam, longParam});
  switch (message) {
    case kWmPaint:
      // Validates without drawing; a window left invalid would get WM_PAINT again on each pump.
      ValidateRect(window);
      return 0;
    case kWmEraseBkgnd: {
      // Answering 0 tells BeginPaint that nothing was erased, and it passes that on in fErase.
      if (!record->background) return 0;
      gdi::HBRUSH brush = gdi::CreateSolidBrush(*record->background);
      // Fills the whole client area, not just the update rectangle.
      gdi::RECT whole{0, 0, record->clientWidth, record->clientHeight};
      bool filled = gdi::FillRect(static_cast<gdi::HDC>(wordParam), &whole, brush);
      gdi::DeleteObject(brush);
      return filled ? 1 : 0;
    }
    case kWmClose:
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

const std::vector<LoggedMessage>& DefWindowProcLog() { return Table().defLog; }

void ClearDefWindowProcLog() { Table().defLog.clear(); }

void KeepDefWindowProcLog(bool on) {
  Table().keepDefLog = on;
  if (!on) Table().defLog.clear();
}

}  // namespace vm::wnd
