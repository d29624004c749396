// Test hooks of the GTK screen: GDK events fed through GTK's own dispatch, as the X server would
// deliver them, so a test checks the way from a GDK event to a window message.
#pragma once

#include <cstdint>

#include "wnd/Window.h"

namespace vm::wnd::gtk {

enum class ScreenButton { kPress, kDoublePress, kTriplePress, kRelease };
// A button event over the window's client area at (x, y), time in ms, modifiers as GDK state bits.
bool SimulateButton(WindowHandle window, ScreenButton kind, int button, int x, int y, uint32_t timeMs);
// A vertical wheel step (up: true) or a smooth delta over the window's client area.
bool SimulateWheel(WindowHandle window, bool up);
bool SimulateSmoothWheel(WindowHandle window, double deltaY);
// What a scroll bar reports when used, as "change-value" gets it: a kind of scroll and a value.
enum class ScreenScroll { kStepBackward, kStepForward, kPageBackward, kPageForward, kStart, kEnd, kJump };
bool SimulateScrollBar(WindowHandle window, int bar, ScreenScroll scroll, double value);
// The release of the button that held the bar's slider.
bool SimulateScrollBarRelease(WindowHandle window, int bar);
// The value the bar's adjustment shows.
double ScrollBarValue(WindowHandle window, int bar);

}  // namespace vm::wnd::gtk
