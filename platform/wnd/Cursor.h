// The mouse cursor shown over the application's windows.
//
// The cursor is remembered for tests, which read it back and count the calls; a screen back end
// shows it over the window under the pointer or holding the capture.
#pragma once

#include "sys/Resource.h"

namespace vm::wnd {

// Makes the cursor current (none hides it) and answers the previous one. Starts as the arrow.
const sys::Cursor* SetCursor(const sys::Cursor* cursor);
const sys::Cursor* GetCursor();
// How many times SetCursor ran since the process started.
int SetCursorCount();

}  // namespace vm::wnd
