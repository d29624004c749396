// The window device's messages: the table that hands them to the view, the scroll bars with
// their deferred changes, the wheel and middle-button autoscroll.
#include "view/ViewWnd.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "view/View.h"
#include "view/ViewHost.h"
#include "wnd/Capture.h"
#include "wnd/Cursor.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"
#include "wnd/WindowTimer.h"

namespace vm {

namespace {

// Turns the messages of one window into calls on its view. HandleMessage holds the device for the
// length of a message and Dispatch picks the view call, answering 0 for handled and 1 for default
// handling. Bar changes made inside a scroll message are parked as bits in state_ and values in
// vBar_ and hBar_, until the end-scroll code applies them. Wheel deltas gather in wheelRest_ until
// they make whole notches. Autoscroll runs from middle button down to up: moves only store the
// pointer, and a timer does the scrolling.
constexpr int kWheelNotch = 120;
// The height in pixels of the smallest text line a wheel step passes, for the bound of one
// message's steps.
constexpr int kSmallestWheelLine = 8;
// Pointer movement from the autoscroll origin that does not scroll, each way.
constexpr int kAutoScrollDeadZone = 8;
// The wheel cursor in the middle of the 3 x 3 grid.
constexpr int kWheelCursorCentre = 4;

// Serves rows as well as columns: 0 before the zone, 1 inside it, 2 past it. The bounds belong to
// the zone, so -8 and 8 both give 1.
int DeadZoneColumn(int d) {
  if (d < -kAutoScrollDeadZone) return 0;
  return d > kAutoScrollDeadZone ? 2 : 1;
}

// Measures from the zone's edge, not from the origin, so scrolling starts gently: 9 gives 1, 20
// gives 12, -20 gives -12.
int BeyondDeadZone(int d) {
  if (d < -kAutoScrollDeadZone) return d + kAutoScrollDeadZone;
  return d > kAutoScrollDeadZone ? d - kAutoScrollDeadZone : 0;
}

// Without a host, or a cursor from it for this cell, the present cursor stays.
void SetWheelCursor(int cell) {
  ViewHost* host = CurrentViewHost();
  if (const sys::Cursor* cursor = host ? host->WheelCursor(cell) : nullptr) wnd::SetCursor(cursor);
}

}  // namespace

// View calls may destroy the window, and members are still used after they return. The count keeps
// the device alive until the outermost message ends.
class ViewWnd::MessageLevel {
 public:
  explicit MessageLevel(ViewWnd& device) : device_(device) { ++device_.messageDepth_; }
  ~MessageLevel() {
    // The level gives up its own hold first, else it would itself keep a destroyed device from
    // going. After the next call device_ may be gone.
    --device_.messageDepth_;
    device_.DeleteIfDestroyed();
  }
  MessageLevel(const MessageLevel&) = delete;
  MessageLevel& operator=(const MessageLevel&) = delete;

 private:
  ViewWnd& device_;
};

// The return value is ready before the level's destructor runs, so nothing reads the device after
// its possible deletion.
int ViewWnd::HandleMessage(unsigned message, uintptr_t wordParam, intptr_t longParam,
                           intptr_t* result) {
  MessageLevel level(*this);
  return Dispatch(message, wordParam, longParam, result);
}

int ViewWnd::Dispatch(unsigned message, uintptr_t wordParam, intptr_t longParam,
                      intptr_t* result) {
  intptr_t ignored = 0;
  if (!result) result = &ignored;
  *result = 0;
  View* view = Client();
  // With no view only the extent is kept up to date; other messages go to default handling. Past
  // this point view is not null, which HandleScrollMessage relies on.
  if (!view) {
    if (message != wnd::kWmSize) return 1;
    // WM_SIZE packs the width in the low word and the height in the high word: 0x012C0190 is 400 x
    // 300.
    SetExtent(static_cast<int>(longParam & 0xFFFF), static_cast<int>((longParam >> 16) & 0xFFFF));
    return 0;
  }
  const int x = wnd::PointParamX(longParam);
  const int y = wnd::PointParamY(longParam);
  switch (message) {
    case wnd::kWmDestroy:
      Destroy();  // the device goes when the message's level ends
      return 0;
    case wnd::kWmSize:
      SetExtent(static_cast<int>(longParam & 0xFFFF), static_cast<int>((longParam >> 16) & 0xFFFF));
      // Inside a drawing level the new extent waits, and the view hears of it when the level ends.
      if (DrawDepth() == 0) view->OnSize();
      return 0;
    case wnd::kWmPaint:
      Paint();
      return 0;
    case wnd::kWmEraseBkgnd:
      *result = 1;  // painting covers the whole extent
      return 0;
    case wnd::kWmKeyDown:
      view->OnKey(static_cast<unsigned>(wordParam));
      return 0;
    case wnd::kWmTimer:
      if (wordParam == kTickTimer) {
        view->OnTick();
        return 0;
      }
      if (wordParam == kAutoScrollTimer) {
        AutoScrollStep();
        return 0;
      }
      return 1;
    case wnd::kWmHScroll:
    case wnd::kWmVScroll:
      return HandleScrollMessage(message == wnd::kWmHScroll, wordParam, result);
    case wnd::kWmMouseMove:
      // While autoscroll runs the view hears no mouse moves; they only steer the cursor and the
      // scrolling speed.
      if ((flags_ & kAutoScrollAllowed) && AutoScrolling())
        AutoScrollCursor(x, y);
      else
        view->OnMouseMove(x, y);
      return 0;
    case wnd::kWmLButtonDown:
      flags_ |= kLeftButtonDown;
      // Capture brings the moves and the release here even when the pointer leaves the window, so
      // the flag does not stay set after a drag outside.
      wnd::SetCapture(window_);
      view->OnLButtonDown(x, y, static_cast<int>(wordParam & wnd::kMkShift));
      return 0;
    case wnd::kWmLButtonUp:
      flags_ &= ~kLeftButtonDown;
      // Flag, tick and capture are all ended before the view hears of the release, so its handler
      // runs with the drag already over.
      SetTickTimer(0);
      wnd::ReleaseCapture();
      view->OnLButtonUp(x, y);
      return 0;
    case wnd::kWmLButtonDblClk:
      view->OnLButtonDblClk(x, y);
      return 0;
    case wnd::kWmRButtonDown:
      wnd::SetCapture(window_);
      // The view answers 0 for a click it did not use, which turns into 1 here so that the default
      // handling still follows.
      return view->OnRButtonDown(x, y) == 0 ? 1 : 0;
    case wnd::kWmRButtonUp:
      wnd::ReleaseCapture();
      return view->OnRButtonUp(x, y) == 0 ? 1 : 0;
    case wnd::kWmMButtonDown:
      if (flags_ & kAutoScrollAllowed) StartAutoScroll(x, y);
      return 0;
    case wnd::kWmMButtonUp:
      if (flags_ & kAutoScrollAllowed) StopAutoScroll();
      return 0;
    case wnd::kWmMouseWheel:
      // The cast keeps the sign: a high word of 0xFF88 is -120, one notch back. Here x and y are
      // screen coordinates, unlike those of the button messages.
      HandleWheel(static_cast<int16_t>(wnd::HighWord(wordParam)),
                  static_cast<int>(wordParam & wnd::kMkControl), x, y);
      return 0;
    case wnd::kWmWheelRoll:
      // The delta is a signed 16-bit value, as in WM_MOUSEWHEEL's high word.
      HandleWheel(static_cast<int16_t>(wordParam & 0xFFFF), 0, x, y);
      return 0;
    default:
      return 1;
  }
}

// The result doubles as the return value: 0 for codes the view took, 1 for those left to default
// handling. Dispatch has set it to 0 beforehand, so a dropped nested message counts as handled.
int ViewWnd::HandleScrollMessage(bool horizontal, uintptr_t wordParam, intptr_t* result) {
  // A scroll message sent while the view handles one is dropped, not nested.
  if (state_ & kInScrollMessage) return static_cast<int>(*result);
  state_ |= kInScrollMessage;
  View* view = Client();
  switch (wnd::LowWord(wordParam)) {
    case wnd::kSbLineUp:
      view->OnScroll(horizontal, kScrollLineBack, 0);
      break;
    case wnd::kSbLineDown:
      view->OnScroll(horizontal, kScrollLineOn, 0);
      break;
    case wnd::kSbPageUp:
      view->OnScroll(horizontal, kScrollPageBack, 0);
      break;
    case wnd::kSbPageDown:
      view->OnScroll(horizontal, kScrollPageOn, 0);
      break;
    case wnd::kSbThumbPosition:
      // The message carries only 16 bits of position. The vertical bar's scale of 8192 fits in
      // them however long the document is.
      view->OnScroll(horizontal, kScrollThumb, static_cast<int>(wnd::HighWord(wordParam)));
      break;
    case wnd::kSbEndScroll:
      // The bit must go before the pending changes are applied, or HideBar would see it and put
      // the hiding off again.
      state_ &= ~kInScrollMessage;
      ApplyPendingScroll();
      break;
    default:  // the thumb's track, top, bottom and unknown codes are the host's
      *result = 1;
      break;
  }
  state_ &= ~kInScrollMessage;
  return static_cast<int>(*result);
}

// The deferred changes call the Own forms directly, so an override of these methods is not run a
// second time for them.
void ViewWnd::ShowVScroll() { OwnShowVScroll(); }
void ViewWnd::SetVScroll(int position, int page, int maximum) { OwnSetVScroll(position, page, maximum); }
void ViewWnd::HideVScroll() { OwnHideVScroll(); }
void ViewWnd::ShowHScroll() { OwnShowHScroll(); }
void ViewWnd::SetHScroll(int position, int page, int maximum) { OwnSetHScroll(position, page, maximum); }
void ViewWnd::HideHScroll() { OwnHideHScroll(); }

void ViewWnd::OwnShowVScroll() { ShowBar(vBar_); }
void ViewWnd::OwnHideVScroll() { HideBar(vBar_); }
void ViewWnd::OwnShowHScroll() { ShowBar(hBar_); }
void ViewWnd::OwnHideHScroll() { HideBar(hBar_); }

// A later show cancels a pending hide. The range 0 to 16 is a stand-by that makes the bar appear
// until real values are set; inside a scroll message it is only noted.
void ViewWnd::ShowBar(BarState& bar) {
  state_ &= ~bar.hidePending;
  if (!(state_ & kInScrollMessage)) {
    if (window_) wnd::SetScrollRange(window_, bar.bar, 0, 16, true);
    return;
  }
  state_ |= bar.setPending;
  bar.pos = 0;
  bar.page = 0;
  bar.max = 16;
}

// Cancels a pending show. An empty range, 0 to 0, makes Windows hide the bar.
void ViewWnd::HideBar(BarState& bar) {
  state_ &= ~bar.setPending;
  if (!(state_ & kInScrollMessage)) {
    if (window_) wnd::SetScrollRange(window_, bar.bar, 0, 0, true);
    return;
  }
  state_ |= bar.hidePending;
  bar.pos = 0;
}

// Scales to kVScrollScale: position 500 and page 100 of 2000 become 2048 and 409 of 8192. Scaling
// stored values again changes nothing, as their maximum is already 8192, so ApplyPendingScroll can
// pass them back in.
void ViewWnd::OwnSetVScroll(int position, int page, int maximum) {
  if (maximum != 0) {
    // 64 bits: the view counts characters, and 32 would wrap past 262,143 of them.
    position = static_cast<int>(static_cast<int64_t>(position) * kVScrollScale / maximum);
    page = static_cast<int>(static_cast<int64_t>(page) * kVScrollScale / maximum);
    maximum = kVScrollScale;
  }
  vBar_.pos = position;
  vBar_.page = page;
  vBar_.max = maximum;
  // While a show is pending the values are only stored, and the last ones set win.
  if ((state_ & kVSetPending) || !window_) return;
  if (flags_ & kOldStyleVBar) {
    // The range is set without redrawing and the position with it, so the bar is drawn once. This
    // style has no page size.
    wnd::SetScrollRange(window_, wnd::kSbVert, 0, maximum, false);
    wnd::SetScrollPos(window_, wnd::kSbVert, position, true);
    return;
  }
  wnd::SCROLLINFO info;
  // With this flag a bar that has nothing to scroll is greyed, not hidden, so the client width
  // does not change.
  info.fMask = wnd::kSifAll | wnd::kSifDisableNoScroll;
  info.nMin = 0;
  info.nMax = maximum;
  info.nPage = static_cast<unsigned>(page);
  info.nPos = position;
  wnd::SetScrollInfo(window_, wnd::kSbVert, &info, true);
}

// Horizontal values go to the bar unscaled. A page of 0 takes the older range and position calls.
void ViewWnd::OwnSetHScroll(int position, int page, int maximum) {
  hBar_.pos = position;
  hBar_.page = page;
  hBar_.max = maximum;
  if ((state_ & kHSetPending) || !window_) return;
  if (page != 0) {
    wnd::SCROLLINFO info;
    info.fMask = wnd::kSifAll | wnd::kSifDisableNoScroll;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = static_cast<unsigned>(page);
    info.nPos = position;
    wnd::SetScrollInfo(window_, wnd::kSbHorz, &info, true);
    return;
  }
  wnd::SetScrollRange(window_, wnd::kSbHorz, 0, maximum, false);
  wnd::SetScrollPos(window_, wnd::kSbHorz, position, true);
}

void ViewWnd::ApplyPendingScroll() {
  if (state_ & kVHidePending) {
    // Each pending bit is cleared before its call: the set methods return early while theirs is
    // on, and a bar change can send WM_SIZE back into this device at once.
    state_ &= ~kVHidePending;
    OwnHideVScroll();
  } else if (state_ & kVSetPending) {
    state_ &= ~kVSetPending;
    OwnSetVScroll(vBar_.pos, vBar_.page, vBar_.max);
  }
  if (state_ & kHHidePending) {
    state_ &= ~kHHidePending;
    OwnHideHScroll();
  } else if (state_ & kHSetPending) {
    state_ &= ~kHSetPending;
    // The bar is brought up with the stand-by range first, then given the stored values.
    if (window_) wnd::SetScrollRange(window_, wnd::kSbHorz, 0, 16, true);
    OwnSetHScroll(hBar_.pos, hBar_.page, hBar_.max);
  }
}

// Small deltas add up across messages. Two of -100 give first no notch and a rest of -100, then a
// total of -200: one notch back and a rest of -80. At three lines a notch the view gets -3.
void ViewWnd::HandleWheel(int delta, int ctrl, int x, int y) {
  // 64 bits: the rest stays below one notch, but a caller's delta may be any int.
  const int64_t total = int64_t{wheelRest_} + delta;
  const int64_t notches = (total < 0 ? -total : total) / kWheelNotch;
  const bool back = total < 0;
  wheelRest_ = static_cast<int32_t>(total - (back ? -notches : notches) * kWheelNotch);
  ViewHost* host = CurrentViewHost();
  const int64_t perNotch = host ? host->WheelLines() : 3;
  // One message scrolls a window's worth of lines at most, whatever the delta or the host's
  // lines per notch: each line is a step of the view.
  const int64_t bound = std::max(1, Height() / kSmallestWheelLine);
  const int lines = static_cast<int>(std::clamp<int64_t>(notches * perNotch, 0, bound));
  View* view = Client();
  if (lines == 0 || !view) return;
  gdi::POINT point{x, y};
  if (window_) wnd::ScreenToClient(window_, &point);
  view->OnWheel(back ? -lines : lines, ctrl, point.x, point.y);
}

void ViewWnd::StartAutoScroll(int x, int y) {
  if (!window_) return;
  wnd::SetCapture(window_);
  // An origin other than kNoAutoScroll is what makes AutoScrolling true. Current and origin start
  // equal, so nothing scrolls until the pointer moves.
  autoOriginX_ = autoCurrentX_ = static_cast<int16_t>(x);
  autoOriginY_ = autoCurrentY_ = static_cast<int16_t>(y);
  if (gdi::HDC dc = wnd::GetDC(window_)) {
    DrawAutoScrollMark(dc);
    wnd::ReleaseDC(window_, dc);
  }
  SetWheelCursor(kWheelCursorCentre);
  wnd::SetTimer(window_, kAutoScrollTimer, kTimerPeriodMs);
}

void ViewWnd::AutoScrollCursor(int x, int y) {
  int column = DeadZoneColumn(x - autoOriginX_);
  int row = DeadZoneColumn(y - autoOriginY_);
  // Cells count row by row: 20 right and 30 up is column 2, row 0, cell 2.
  SetWheelCursor(row * 3 + column);
  autoCurrentX_ = static_cast<int16_t>(x);
  autoCurrentY_ = static_cast<int16_t>(y);
}

void ViewWnd::AutoScrollStep() {
  if (!AutoScrolling()) {
    // A timer message already queued can arrive after the stop, so a step without autoscroll only
    // ends the timer.
    if (window_) wnd::KillTimer(window_, kAutoScrollTimer);
    return;
  }
  // The distance is sent again on every tick, so a pointer held further out scrolls faster.
  int dx = BeyondDeadZone(autoCurrentX_ - autoOriginX_);
  int dy = BeyondDeadZone(autoCurrentY_ - autoOriginY_);
  View* view = Client();
  if ((dx != 0 || dy != 0) && view) view->OnAutoScroll(dx, dy);
}

void ViewWnd::StopAutoScroll() {
  wnd::ReleaseCapture();
  autoOriginX_ = kNoAutoScroll;
  autoOriginY_ = kNoAutoScroll;
  if (window_) wnd::KillTimer(window_, kAutoScrollTimer);
  // The mark was drawn straight on the window; a repaint with the origin reset removes it.
  Invalidate();
}

}  // namespace vm
