// The opening part of the drawing level.
#include "layout/OpeningWindow.h"

#include "layout/DrawingLevel.h"

namespace vm {

uintptr_t WindowBeingOpened() { return CurrentLevel().openingWindow; }

ScopedOpeningWindow::ScopedOpeningWindow(uintptr_t window) { PushOpeningLevel(window); }

ScopedOpeningWindow::~ScopedOpeningWindow() { PopLevel(LevelKind::kOpening); }

}  // namespace vm
