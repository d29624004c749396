// The window being opened.
#include "layout/OpeningWindow.h"

namespace vm {

namespace {
uintptr_t openingWindow = 0;
}  // namespace

uintptr_t WindowBeingOpened() { return openingWindow; }

ScopedOpeningWindow::ScopedOpeningWindow(uintptr_t window) : saved_(openingWindow) {
  openingWindow = window;
}

ScopedOpeningWindow::~ScopedOpeningWindow() { openingWindow = saved_; }

}  // namespace vm
