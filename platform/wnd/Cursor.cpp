// The cursor state; a screen back end shows it.
#include "wnd/Cursor.h"

#include "wnd/WindowTable.h"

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
  // Setting the cursor that is already current still counts and still notifies. The new cursor is
  // stored first, so a back end that calls GetCursor from CursorChanged reads the new one.
  ++state.setCount;
  if (Backend* backend = CurrentBackend()) backend->CursorChanged(cursor);
  return previous;
}

const sys::Cursor* GetCursor() { return State().current; }

int SetCursorCount() { return State().setCount; }

}  // namespace vm::wnd
