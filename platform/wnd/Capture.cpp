// The mouse capture.
#include "wnd/Capture.h"

#include <utility>

#include "wnd/WindowTable.h"

namespace vm::wnd {

WindowHandle SetCapture(WindowHandle window) {
  // A dead window answers 0 and leaves the present holder in place, so 0 does not prove the mouse
  // was free.
  if (!IsWindow(window)) return 0;
  return std::exchange(Table().capture, window);
}

bool ReleaseCapture() {
  Table().capture = 0;
  return true;
}

WindowHandle GetCapture() { return Table().capture; }

}  // namespace vm::wnd
