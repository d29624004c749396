// Raw input turned into window messages, one module for both back ends (and for tests, which inject
// input here as a screen would).
//
// Points are in the client coordinates of the window the input arrived in; a window holding the
// capture gets mouse input instead, in its own client coordinates. Key states are kMk bits of the
// modifiers and of the buttons held before the event.
#pragma once

#include <cstdint>

#include "wnd/Window.h"

namespace vm::wnd {

// Buttons numbered as X numbers them: 1 left, 2 middle, 3 right.
// A second press of the same button in the same window within the double-click time and distance
// (on each axis) of the first is a DBLCLK message; the press after a double click starts afresh.
void InputButton(WindowHandle window, int button, bool press, int x, int y, uint64_t timeMs, uintptr_t keyState);
void InputMotion(WindowHandle window, int x, int y, uintptr_t keyState);
// Wheel notches, up positive, 120 each; the point is on the screen.
void InputWheelNotches(WindowHandle window, int notches, int screenX, int screenY, uintptr_t keyState);
// A smooth vertical delta (down positive) of d sends round(-d * 120); zero sends nothing.
void InputSmoothWheel(WindowHandle window, double deltaY, int screenX, int screenY, uintptr_t keyState);
// An X keysym; unmapped keys send nothing.
void InputKey(WindowHandle window, unsigned keysym, bool press);
void InputFocus(WindowHandle window, bool in);
// The virtual key for an X keysym, 0 for none.
unsigned VirtualKeyFromKeysym(unsigned keysym);

enum class ScrollAction { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumbMove, kThumbRelease };
// Line, page, top and bottom send their code, then SB_ENDSCROLL. Each thumb move sends
// SB_THUMBTRACK; the release SB_THUMBPOSITION at the last position, then SB_ENDSCROLL. Positions
// are clamped to 0..65535.
void InputScrollBar(WindowHandle window, int bar, ScrollAction action, int position);

// 400 ms and 5 pixels unless a screen says otherwise.
void SetDoubleClickLimits(unsigned ms, int distance);
// Forgets the last press, so the next one cannot be a double click.
void ResetClickState();

}  // namespace vm::wnd
