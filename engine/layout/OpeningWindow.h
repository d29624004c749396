// The window a view is being opened in, a part of the drawing level (DrawingLevel.h), so host
// requests made while its display is formatted can name that window. Set for the length of an
// opening, restored on every way out.
#pragma once

#include <cstdint>

namespace vm {

// The window being opened, 0 when none.
uintptr_t WindowBeingOpened();

class ScopedOpeningWindow {
 public:
  explicit ScopedOpeningWindow(uintptr_t window);
  ~ScopedOpeningWindow();
  ScopedOpeningWindow(const ScopedOpeningWindow&) = delete;
  ScopedOpeningWindow& operator=(const ScopedOpeningWindow&) = delete;
};

}  // namespace vm
