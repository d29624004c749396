// The scroll-bar model.
#include "wnd/ScrollBar.h"

#include <algorithm>

#include "wnd/Messages.h"
#include "wnd/WindowTable.h"

namespace vm::wnd {

namespace {

// Keeps the range, page, position and flags of a window's two scroll bars inside the window's
// record. A setter looks the bar up here, changes the state in place and ends in Commit, which
// tells the back end and recomputes the client size if the bar appeared or vanished. That can send
// WM_SIZE and run a window procedure, so setters copy their answer beforehand and leave the state
// pointer alone afterwards. The getters read the same record without asking the back end.
ScrollBarState* FindBar(WindowHandle window, int bar) {
  WindowRecord* record = FindWindow(window);
  if (!record || (bar != kSbHorz && bar != kSbVert)) return nullptr;
  return &record->bars[bar];
}

// 64 bits: a range from INT_MIN to INT_MAX spans more than an int holds.
int64_t Span(const ScrollBarState& state) { return int64_t{state.max} - state.min + 1; }

int ClampPos(const ScrollBarState& state, int64_t pos) {
  // With a range of 0 to 99 and a page of 10 the highest position is 99 - 9 = 90, so the last page
  // ends exactly at max. The outer max keeps the bound from falling below min, which std::clamp
  // requires.
  int64_t highest = std::max<int64_t>(state.min, int64_t{state.max} - std::max(state.page - 1, 0));
  return static_cast<int>(std::clamp<int64_t>(pos, state.min, highest));
}

// Applies a change of shown or enabled: the back end follows, and a shown bar changes the client size.
void Commit(WindowHandle window, int bar, bool wasShown) {
  if (Backend* backend = CurrentBackend()) backend->ScrollBarChanged(window, bar);
  // Looked up again after the back end call, so a window that went away meanwhile is simply not
  // found.
  const ScrollBarState* state = FindBar(window, bar);
  if (state && state->shown != wasShown) UpdateClientSize(window);
}

}  // namespace

bool SetScrollRange(WindowHandle window, int bar, int min, int max, bool) {
  ScrollBarState* state = FindBar(window, bar);
  if (!state) return false;
  bool wasShown = state->shown;
  state->min = min;
  state->max = std::max(min, max);
  // The page shrinks before the position is clamped, since the reachable range depends on it.
  state->page = static_cast<int>(std::min<int64_t>(state->page, Span(*state)));
  state->pos = ClampPos(*state, state->pos);
  state->shown = max > min;
  state->enabled = true;
  Commit(window, bar, wasShown);
  return true;
}

int SetScrollInfo(WindowHandle window, int bar, const SCROLLINFO* info, bool) {
  ScrollBarState* state = FindBar(window, bar);
  if (!state || !info) return 0;
  bool wasShown = state->shown;
  if (info->fMask & kSifRange) {
    state->min = info->nMin;
    state->max = std::max(info->nMin, info->nMax);
  }
  // Capped before the cast, as a larger unsigned value would turn negative.
  if (info->fMask & kSifPage) state->page = static_cast<int>(std::min<unsigned>(info->nPage, 0x7FFFFFFF));
  // Runs without kSifPage too, because a new range may be shorter than the old page.
  state->page = static_cast<int>(std::min<int64_t>(state->page, Span(*state)));
  state->pos = ClampPos(*state, (info->fMask & kSifPos) ? info->nPos : state->pos);
  // A range of 0 to 99 with a page of 100 fits whole and needs no bar; a page of 99 does. A page
  // of 0 leaves the decision to the range alone.
  bool needed = state->max > state->min && (state->page == 0 || state->page < Span(*state));
  state->shown = needed || (info->fMask & kSifDisableNoScroll);
  state->enabled = needed;
  int pos = state->pos;
  Commit(window, bar, wasShown);
  return pos;
}

bool GetScrollInfo(WindowHandle window, int bar, SCROLLINFO* info) {
  const ScrollBarState* state = FindBar(window, bar);
  if (!state || !info) return false;
  info->nMin = state->min;
  info->nMax = state->max;
  info->nPage = static_cast<unsigned>(state->page);
  info->nPos = state->pos;
  return true;
}

int SetScrollPos(WindowHandle window, int bar, int pos, bool) {
  ScrollBarState* state = FindBar(window, bar);
  if (!state) return 0;
  int old = state->pos;
  state->pos = ClampPos(*state, pos);
  // Passing the current flag means no change of shown, so the client size stays.
  Commit(window, bar, state->shown);
  return old;
}

int GetScrollPos(WindowHandle window, int bar) {
  const ScrollBarState* state = FindBar(window, bar);
  return state ? state->pos : 0;
}

bool ShowScrollBar(WindowHandle window, int bar, bool show) {
  ScrollBarState* state = FindBar(window, bar);
  if (!state) return false;
  bool wasShown = state->shown;
  state->shown = show;
  Commit(window, bar, wasShown);
  return true;
}

bool EnableScrollBar(WindowHandle window, int bar, bool enable) {
  ScrollBarState* state = FindBar(window, bar);
  if (!state) return false;
  state->enabled = enable;
  Commit(window, bar, state->shown);
  return true;
}

std::optional<ScrollBarState> GetScrollBarState(WindowHandle window, int bar) {
  const ScrollBarState* state = FindBar(window, bar);
  if (!state) return std::nullopt;
  return *state;
}

}  // namespace vm::wnd
