// Raw input to window messages: clicks and double clicks, the wheel, keys and scroll-bar actions.
#include "wnd/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "wnd/Capture.h"
#include "wnd/Messages.h"

namespace vm::wnd {

namespace {

struct LastPress {
  WindowHandle window = 0;
  int button = 0;
  uint64_t timeMs = 0;
  int x = 0;
  int y = 0;
};

struct ThumbDrag {
  bool active = false;
  int position = 0;
};

struct InputState {
  unsigned doubleClickMs = 400;
  int doubleClickDistance = 5;
  LastPress last;  // window 0: the next press cannot be a double click
  // Keyed by window and bar, so a drag on one bar of a window does not disturb the other's
  // position.
  std::map<std::pair<WindowHandle, int>, ThumbDrag> drags;
};

InputState& State() {
  static InputState state;
  return state;
}

struct ButtonMessages {
  unsigned down;
  unsigned up;
  unsigned doubleClick;
  uintptr_t flag;
};

// Null for a button outside 1 to 3, on which InputButton drops the event. The tables are static,
// so the pointer stays valid after the return.
const ButtonMessages* MessagesFor(int button) {
  static const ButtonMessages kLeft{kWmLButtonDown, kWmLButtonUp, kWmLButtonDblClk, kMkLButton};
  static const ButtonMessages kMiddle{kWmMButtonDown, kWmMButtonUp, kWmMButtonDblClk, kMkMButton};
  static const ButtonMessages kRight{kWmRButtonDown, kWmRButtonUp, kWmRButtonDblClk, kMkRButton};
  switch (button) {
    case 1: return &kLeft;
    case 2: return &kMiddle;
    case 3: return &kRight;
    default: return nullptr;
  }
}

// The window mouse input goes to and the point in its client coordinates: the capture's, if held.
WindowHandle RouteMouse(WindowHandle window, int* x, int* y) {
  WindowHandle capture = GetCapture();
  if (!capture || capture == window) return window;
  // The point goes through screen coordinates on a copy. If either conversion fails, x and y are
  // untouched and the event stays with the window it arrived in.
  gdi::POINT point{*x, *y};
  if (!ClientToScreen(window, &point) || !ScreenToClient(capture, &point)) return window;
  *x = point.x;
  *y = point.y;
  return capture;
}

// The order of the time tests matters: the times are unsigned, so an earlier timeMs would wrap to
// a huge difference if subtracted. Limits are inclusive: with 400 ms, a press at 1000 pairs with
// one at 1400 but not with one at 1401.
bool IsDoubleClick(const LastPress& last, WindowHandle window, int button, uint64_t timeMs, int x, int y) {
  const InputState& state = State();
  return last.window == window && last.button == button && timeMs >= last.timeMs &&
         timeMs - last.timeMs <= state.doubleClickMs && std::abs(x - last.x) <= state.doubleClickDistance &&
         std::abs(y - last.y) <= state.doubleClickDistance;
}

void SendWheel(WindowHandle window, int delta, int screenX, int screenY, uintptr_t keyState) {
  if (delta == 0) return;
  WindowHandle capture = GetCapture();
  WindowHandle target = capture ? capture : window;
  // Unlike the other mouse messages the point stays in screen coordinates, so RouteMouse is not
  // used. A negative delta survives as its low 16 bits: -120 travels as 0xFF88, and a reader must
  // take HighWord as a signed 16-bit value.
  SendMessage(target, kWmMouseWheel, MakeWordParam(static_cast<unsigned>(keyState), static_cast<unsigned>(delta)),
              MakePointParam(screenX, screenY));
}

}  // namespace

void InputButton(WindowHandle window, int button, bool press, int x, int y, uint64_t timeMs, uintptr_t keyState) {
  const ButtonMessages* messages = MessagesFor(button);
  if (!messages || !IsWindow(window)) return;
  WindowHandle target = RouteMouse(window, &x, &y);
  InputState& state = State();
  if (!press) {
    // The key state describes the buttons before the event, so the released button's own flag is
    // taken out here and the pressed one's is added below. A release leaves the last press alone,
    // or no second press could ever pair with the first.
    SendMessage(target, messages->up, keyState & ~messages->flag, MakePointParam(x, y));
    return;
  }
  unsigned message = messages->down;
  if (IsDoubleClick(state.last, target, button, timeMs, x, y)) {
    message = messages->doubleClick;
    // The click state is settled before the message goes out, because the procedure may call
    // ResetClickState or feed in more input, and a later store would overwrite that. Three quick
    // presses at one spot give down, double click, down.
    state.last = LastPress{};
  } else {
    // Remembers the routed window and its own coordinates, the same ones the next press is
    // compared in.
    state.last = LastPress{target, button, timeMs, x, y};
  }
  SendMessage(target, message, keyState | messages->flag, MakePointParam(x, y));
}

void InputMotion(WindowHandle window, int x, int y, uintptr_t keyState) {
  if (!IsWindow(window)) return;
  WindowHandle target = RouteMouse(window, &x, &y);
  SendMessage(target, kWmMouseMove, keyState, MakePointParam(x, y));
}

void InputWheelNotches(WindowHandle window, int notches, int screenX, int screenY, uintptr_t keyState) {
  SendWheel(window, notches * 120, screenX, screenY, keyState);
}

void InputSmoothWheel(WindowHandle window, double deltaY, int screenX, int screenY, uintptr_t keyState) {
  // Down is positive in deltaY but negative in the message: 0.5 sends -60. Fractions are not
  // carried over, so a delta of 0.004 rounds to 0 and is dropped by SendWheel.
  double delta = std::round(-deltaY * 120.0);
  if (!std::isfinite(delta)) return;
  // The clamp comes before the cast: the delta has 16 signed bits in the message, and casting a
  // double beyond the range of int is undefined.
  SendWheel(window, static_cast<int>(std::clamp(delta, -32768.0, 32767.0)), screenX, screenY, keyState);
}

void InputKey(WindowHandle window, unsigned keysym, bool press) {
  unsigned key = VirtualKeyFromKeysym(keysym);
  if (key == 0) return;
  SendMessage(window, press ? kWmKeyDown : kWmKeyUp, key, 1);
}

void InputFocus(WindowHandle window, bool in) { SendMessage(window, in ? kWmSetFocus : kWmKillFocus, 0, 0); }

void InputScrollBar(WindowHandle window, int bar, ScrollAction action, int position) {
  if (bar != kSbHorz && bar != kSbVert) return;
  unsigned message = bar == kSbVert ? kWmVScroll : kWmHScroll;
  // The position must fit the high 16 bits of the word parameter, where a larger one would wrap:
  // 70000 becomes 65535 and -3 becomes 0.
  unsigned at = static_cast<unsigned>(std::clamp(position, 0, 65535));
  ThumbDrag& drag = State().drags[{window, bar}];
  unsigned code = kSbEndScroll;
  switch (action) {
    case ScrollAction::kLineUp: code = kSbLineUp; break;
    case ScrollAction::kLineDown: code = kSbLineDown; break;
    case ScrollAction::kPageUp: code = kSbPageUp; break;
    case ScrollAction::kPageDown: code = kSbPageDown; break;
    case ScrollAction::kTop: code = kSbTop; break;
    case ScrollAction::kBottom: code = kSbBottom; break;
    case ScrollAction::kThumbMove:
      drag = ThumbDrag{true, static_cast<int>(at)};
      SendMessage(window, message, MakeWordParam(kSbThumbTrack, at), 0);
      return;
    case ScrollAction::kThumbRelease:
      // The last tracked position wins over the one given with the release: a move to 40 and a
      // release at 0 send SB_THUMBPOSITION at 40. Without a move before it, the release's own
      // position counts.
      if (drag.active) at = static_cast<unsigned>(drag.position);
      // The position was copied out above because drag refers into this entry and dangles once it
      // is erased. Erasing before sending also lets a procedure that causes new scroll input start
      // with a fresh drag.
      State().drags.erase({window, bar});
      SendMessage(window, message, MakeWordParam(kSbThumbPosition, at), 0);
      SendMessage(window, message, MakeWordParam(kSbEndScroll, 0), 0);
      return;
  }
  // Only the thumb codes carry a position; these send 0 in its place.
  SendMessage(window, message, MakeWordParam(code, 0), 0);
  SendMessage(window, message, MakeWordParam(kSbEndScroll, 0), 0);
}

void SetDoubleClickLimits(unsigned ms, int distance) {
  State().doubleClickMs = ms;
  State().doubleClickDistance = distance;
}

void ResetClickState() { State().last = LastPress{}; }

unsigned VirtualKeyFromKeysym(unsigned keysym) {
  // X keysyms: Latin-1 letters and digits are their own codes; the rest sit at 0xFFxx.
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
  // Keypad digits become the same codes as the main row: 0xFFB5 gives '5'.
  if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return '0' + (keysym - 0xFFB0);  // keypad digits
  // The function keys run on in both numberings, so the offset carries over: 0xFFC9 is 11 past
  // 0xFFBE and gives kVkF12.
  if (keysym >= 0xFFBE && keysym <= 0xFFC9) return kVkF1 + (keysym - 0xFFBE);
  // Several keysyms may share one virtual key: 0xFF51 and 0xFF96 both give kVkLeft, so a procedure
  // cannot tell which was pressed.
  static const std::map<unsigned, unsigned> kKeys = {
      {0x0020, kVkSpace},   {0xFF08, kVkBack},    {0xFF09, kVkTab},     {0xFE20, kVkTab},
      {0xFF0D, kVkReturn},  {0xFF8D, kVkReturn},  {0xFF1B, kVkEscape},  {0xFF50, kVkHome},
      {0xFF51, kVkLeft},    {0xFF52, kVkUp},      {0xFF53, kVkRight},   {0xFF54, kVkDown},
      {0xFF55, kVkPrior},   {0xFF56, kVkNext},    {0xFF57, kVkEnd},     {0xFF63, kVkInsert},
      {0xFFFF, kVkDelete},  {0xFF95, kVkHome},    {0xFF96, kVkLeft},    {0xFF97, kVkUp},
      {0xFF98, kVkRight},   {0xFF99, kVkDown},    {0xFF9A, kVkPrior},   {0xFF9B, kVkNext},
      {0xFF9C, kVkEnd},     {0xFF9E, kVkInsert},  {0xFF9F, kVkDelete},  {0xFFE1, kVkShift},
      {0xFFE2, kVkShift},   {0xFFE3, kVkControl}, {0xFFE4, kVkControl}, {0xFFE9, kVkMenu},
      {0xFFEA, kVkMenu},
  };
  auto found = kKeys.find(keysym);
  return found == kKeys.end() ? 0 : found->second;
}

}  // namespace vm::wnd
