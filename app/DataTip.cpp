/*
 * Shows a line of text beside the mouse once it has rested for the shared delay. Track records the
 * point and text and starts a window timer; its message comes back through WindowProc to OnTimer,
 * which lets PopUp size, place and show the window that Paint fills. The delay, the tip now shown
 * and the list of live tips are shared by all instances, so showing one hides another. Create must
 * succeed before Track can start a timer, and Destroy leaves the shared state before the window
 * goes.
 */
#include "DataTip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"
#include "wnd/WindowTimer.h"

namespace trevik {
namespace {

namespace gdi = vm::gdi;
namespace wnd = vm::wnd;

// The platform's tooltip colours: background and text.
constexpr gdi::COLORREF kInfoBackground = gdi::RGB(255, 255, 225);
constexpr gdi::COLORREF kInfoText = gdi::RGB(0, 0, 0);

// A change reaches a tip at its next SetTimer; a delay already running keeps its old length.
unsigned& Delay() {
  static unsigned delay = 500;
  return delay;
}
RKVDataTip*& ShownTip() {
  static RKVDataTip* shown = nullptr;
  return shown;
}
// Every tip with a window, so a key reaches the ones still waiting out their delay.
std::vector<RKVDataTip*>& LiveTips() {
  static std::vector<RKVDataTip*> tips;
  return tips;
}

// Climbs until a window has no parent. The tip is a child of that outermost window, so it may
// extend past the owner's own edges without being cut off there.
wnd::WindowHandle TopLevel(wnd::WindowHandle window) {
  for (wnd::WindowHandle up = wnd::GetParent(window); up; up = wnd::GetParent(up)) window = up;
  return window;
}

bool Inside(const gdi::RECT& rect, gdi::POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

RKVDataTip::RKVDataTip() = default;

RKVDataTip::~RKVDataTip() {
  Destroy();
  if (font_) gdi::DeleteObject(font_);
}

void RKVDataTip::SetShowDelay(unsigned ms) { Delay() = ms; }
unsigned RKVDataTip::ShowDelay() { return Delay(); }
RKVDataTip* RKVDataTip::Shown() { return ShownTip(); }

void RKVDataTip::OnKeyMessage() {
  // A user who typed expects no tip: the shown one goes and a pending one never comes. A copy,
  // as hiding a window may run code that creates or destroys tips.
  const std::vector<RKVDataTip*> tips = LiveTips();
  // Membership is tested by address before the tip is used, so one destroyed by an earlier Hide is
  // skipped.
  for (RKVDataTip* tip : tips)
    if (std::find(LiveTips().begin(), LiveTips().end(), tip) != LiveTips().end()) tip->Hide();
}

bool RKVDataTip::Create(VmHWnd owner) {
  if (!wnd::IsWindow(owner)) return false;
  owner_ = owner;
  wnd::WindowSpec spec;
  spec.parent = TopLevel(owner);
  spec.style = wnd::kWsChild;
  spec.rect = {0, 0, 10, 10};
  spec.proc = &WindowProc;
  spec.userData = reinterpret_cast<intptr_t>(this);
  spec.background = kInfoBackground;
  window_ = wnd::CreateWindow(spec);
  if (!window_) return false;
  wnd::SetWindowLongPtr(window_, wnd::kGwlpUserData, reinterpret_cast<intptr_t>(this));
  std::erase(LiveTips(), this);
  LiveTips().push_back(this);
  return true;
}

void RKVDataTip::Destroy() {
  if (ShownTip() == this) ShownTip() = nullptr;
  std::erase(LiveTips(), this);
  if (!window_) return;
  wnd::KillTimer(window_, kTimerId);
  // window_ is cleared before the window is destroyed, so messages sent meanwhile fail
  // WindowProc's match and get default handling, and a nested Destroy returns early.
  const VmHWnd window = window_;
  window_ = 0;
  wnd::DestroyWindow(window);
}

void RKVDataTip::Track(int x, int y, const std::string& text) {
  if (!enabled_ || !wnd::IsWindow(owner_)) return;
  gdi::RECT client;
  wnd::GetClientRect(owner_, &client);
  gdi::POINT point{x, y};
  wnd::ClientToScreen(owner_, &point);
  // Recorded even when the point lies outside the client area: OnTimer then finds that it differs
  // from lastPoint_ and shows nothing.
  mousePoint_ = point;
  if (!Inside(client, {x, y})) return;
  // Hide leaves lastPoint_ alone, so a tip taken away stays away until the mouse is tracked at
  // another point.
  if (point.x == lastPoint_.x && point.y == lastPoint_.y) return;
  text_ = text;
  lastPoint_ = point;
  if (window_) timerRunning_ = wnd::SetTimer(window_, kTimerId, Delay()) != 0;
}

void RKVDataTip::Hide() {
  if (!window_) return;
  wnd::ShowWindow(window_, false);
  wnd::KillTimer(window_, kTimerId);
  timerRunning_ = false;
  if (ShownTip() == this) ShownTip() = nullptr;
}

void RKVDataTip::OnTimer() {
  // Window timers repeat, so this one is stopped at its first tick.
  wnd::KillTimer(window_, kTimerId);
  timerRunning_ = false;
  // Only when the mouse has rested where it was last tracked.
  if (mousePoint_.x == lastPoint_.x && mousePoint_.y == lastPoint_.y) PopUp();
}

// Created on first use and kept until the destructor, so PopUp measures with the same font that
// Paint draws with.
gdi::HFONT RKVDataTip::Font() {
  if (!font_) {
    gdi::LOGFONT face;
    face.lfHeight = 14;
    std::strncpy(face.lfFaceName, "Arial", sizeof face.lfFaceName - 1);
    font_ = gdi::CreateFontIndirect(&face);
  }
  return font_;
}

void RKVDataTip::PopUp() {
  if (!window_) return;
  if (RKVDataTip* shown = ShownTip()) shown->Hide();
  gdi::SIZE size;
  gdi::HDC dc = gdi::ScreenDC();
  gdi::HGDIOBJ old = gdi::SelectObject(dc, Font());
  gdi::GetTextExtentPoint32(dc, text_.c_str(), static_cast<int>(text_.size()), &size);
  gdi::SelectObject(dc, old);
  // The rectangle in screen coordinates, then in the parent's client coordinates.
  gdi::POINT at{lastPoint_.x - 4 + offset_.x, lastPoint_.y - 2 + offset_.y};
  wnd::ScreenToClient(wnd::GetParent(window_), &at);
  // The text gets four pixels on either side and four in all on its height: a 60 by 14 text makes
  // a 68 by 18 window, and Paint starts it at 34 - 30 = 4.
  wnd::MoveWindow(window_, at.x, at.y, size.cx + 8, size.cy + 4, true);
  wnd::ShowWindow(window_, true);
  wnd::BringWindowToTop(window_);
  // For a point of (100, 200) this runs from 98 to 103 and from 198 to 203; as Inside excludes
  // right and bottom, that is two pixels each way.
  hover_ = {lastPoint_.x - 2, lastPoint_.y - 2, lastPoint_.x + 3, lastPoint_.y + 3};
  ShownTip() = this;
}

void RKVDataTip::Paint() {
  wnd::PAINTSTRUCT paint;
  gdi::HDC dc = wnd::BeginPaint(window_, &paint);
  if (dc) {
    gdi::RECT client;
    wnd::GetClientRect(window_, &client);
    gdi::HBRUSH brush = gdi::CreateSolidBrush(kInfoBackground);
    gdi::FillRect(dc, &client, brush);
    gdi::DeleteObject(brush);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, Font());
    gdi::SetTextColor(dc, kInfoText);
    gdi::SetBkMode(dc, gdi::kTransparent);
    gdi::SIZE size;
    gdi::GetTextExtentPoint32(dc, text_.c_str(), static_cast<int>(text_.size()), &size);
    gdi::TextOut(dc, client.right / 2 - size.cx / 2, 1, text_.c_str(), static_cast<int>(text_.size()));
    gdi::SelectObject(dc, old);
  }
  wnd::EndPaint(window_, &paint);
}

void RKVDataTip::OnMouseMove(int x, int y) {
  gdi::POINT point{x, y};
  wnd::ClientToScreen(window_, &point);
  if (!Inside(hover_, point)) Hide();
}

intptr_t RKVDataTip::WindowProc(intptr_t window, unsigned message, uintptr_t wparam,
                                intptr_t lparam) {
  auto* tip = reinterpret_cast<RKVDataTip*>(wnd::GetWindowLongPtr(window, wnd::kGwlpUserData));
  if (!tip || tip->window_ != window) return wnd::DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case wnd::kWmPaint:
      tip->Paint();
      return 0;
    case wnd::kWmTimer:
      if (wparam == kTimerId) tip->OnTimer();
      return 0;
    case wnd::kWmMouseMove:
      tip->OnMouseMove(wnd::PointParamX(lparam), wnd::PointParamY(lparam));
      return 0;
    case wnd::kWmLButtonDown:
    case wnd::kWmRButtonDown:
    case wnd::kWmMButtonDown:
      tip->Hide();
      return 0;
    default:
      return wnd::DefWindowProc(window, message, wparam, lparam);
  }
}

}  // namespace trevik
