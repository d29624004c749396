// The scroll bars of a window, vertical and horizontal: range, page, position, shown and enabled.
//
// A shown bar takes its width from the client area (16 pixels headless, its own width on a
// screen), so showing or hiding one sends WM_SIZE at once.
#pragma once

#include "wnd/Window.h"

namespace vm::wnd {

inline constexpr unsigned kSifRange = 0x1;
inline constexpr unsigned kSifPage = 0x2;
inline constexpr unsigned kSifPos = 0x4;
inline constexpr unsigned kSifDisableNoScroll = 0x8;
inline constexpr unsigned kSifAll = kSifRange | kSifPage | kSifPos;

struct SCROLLINFO {
  unsigned fMask = 0;
  int nMin = 0;
  int nMax = 0;
  unsigned nPage = 0;
  int nPos = 0;
};

struct ScrollBarState {
  int min = 0;
  int max = 0;
  int page = 0;
  int pos = 0;
  bool shown = false;
  bool enabled = true;
};

// Shows the bar when max > min, hides it otherwise; the position is kept within the range.
bool SetScrollRange(WindowHandle window, int bar, int min, int max, bool redraw);
// Sets what the mask names (the page clamped to max - min + 1, the position to the reachable range)
// and answers the new position. A bar not needed is hidden, or shown disabled with
// kSifDisableNoScroll.
int SetScrollInfo(WindowHandle window, int bar, const SCROLLINFO* info, bool redraw);
bool GetScrollInfo(WindowHandle window, int bar, SCROLLINFO* info);
// Clamps to [min, max - max(page - 1, 0)] and answers the old position.
int SetScrollPos(WindowHandle window, int bar, int pos, bool redraw);
int GetScrollPos(WindowHandle window, int bar);
bool ShowScrollBar(WindowHandle window, int bar, bool show);
bool EnableScrollBar(WindowHandle window, int bar, bool enable);
// The whole state of a bar; none for no window or no such bar.
std::optional<ScrollBarState> GetScrollBarState(WindowHandle window, int bar);

}  // namespace vm::wnd
