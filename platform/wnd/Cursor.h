// The mouse cursor shown over the application's windows.
//
// Headless for now: the cursor is remembered, not drawn. Tests read it back and count the calls.
#pragma once

#include "sys/Resource.h"

namespace vm::wnd {

// Makes the cursor current (none hides it) and answers the previous one. Starts as the arrow.
const sys::Cursor* SetCursor(const sys::Cursor* cursor);
const sys::Cursor* GetCursor();
// How many times SetCursor ran since the process started.
int SetCursorCount();

}  // namespace vm::wnd
