// Headless cursor state.
#include "wnd/Cursor.h"

namespace vm::wnd {

namespace {

struct CursorState {
  const sys::Cursor* current = sys::ArrowCursor();
  int setCount = 0;
};

CursorState& State() {
  static CursorState state;
  return state;
}

}  // namespace

const sys::Cursor* SetCursor(const sys::Cursor* cursor) {
  CursorState& state = State();
  const sys::Cursor* previous = state.current;
  state.current = cursor;
  ++state.setCount;
  return previous;
}

const sys::Cursor* GetCursor() { return State().current; }

int SetCursorCount() { return State().setCount; }

}  // namespace vm::wnd
