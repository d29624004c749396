// A tooltip-like pop-up that shows one line near the mouse once it has rested for the show delay;
// the graphical navigator shows its pictures' descriptions in it. It is a child of the owner's
// top-level window, never activated. A key, a button press on it, leaving the small rectangle
// round the point it was shown at, or Hide takes it away; a key during the delay cancels the tip.
#pragma once

#include <string>

#include "api/Vellumat.h"
#include "gdi/Gdi.h"

namespace trevik {

class RKVDataTip {
 public:
  static constexpr uintptr_t kTimerId = 1010;

  RKVDataTip();
  ~RKVDataTip();
  RKVDataTip(const RKVDataTip&) = delete;
  RKVDataTip& operator=(const RKVDataTip&) = delete;

  // Makes the hidden window over the owner; false when there is no owner window.
  bool Create(VmHWnd owner);
  void Destroy();
  void Enable(bool on) { enabled_ = on; }
  // The delay before the tip shows, for every tip (500 ms at start).
  static void SetShowDelay(unsigned ms);
  static unsigned ShowDelay();

  // The mouse at (x, y) of the owner's client area with the text to show: a new point restarts
  // the delay; the same point again does not.
  void Track(int x, int y, const std::string& text);
  void Hide();
  // The tip shown now (any instance), or null.
  static RKVDataTip* Shown();
  // What the application's pre-translation calls for every key message.
  static void OnKeyMessage();

  VmHWnd Window() const { return window_; }
  const std::string& Text() const { return text_; }
  bool IsCreated() const { return window_ != 0; }

 private:
  static intptr_t WindowProc(intptr_t window, unsigned message, uintptr_t wparam, intptr_t lparam);
  void OnTimer();
  void PopUp();
  void Paint();
  void OnMouseMove(int x, int y);
  vm::gdi::HFONT Font();

  VmHWnd owner_ = 0;
  std::string text_;
  vm::gdi::POINT offset_{10, 5};
  vm::gdi::POINT lastPoint_{-1, -1};   // screen coordinates
  vm::gdi::POINT mousePoint_{-1, -1};  // where the owner last saw the mouse, screen coordinates
  VmHWnd window_ = 0;
  bool enabled_ = false;
  bool timerRunning_ = false;
  vm::gdi::RECT hover_{};
  vm::gdi::HFONT font_ = 0;
};

}  // namespace trevik
