// The current view and output device of the drawing level (DrawingLevel.h). Every layout,
// measuring and painting step runs between a push and its pop. Views live above layout, which
// asks them what it must through LayoutView.
#pragma once

#include <cstdint>

#include "layout/DrawingLevel.h"

namespace vm {

class LayoutView;
class OutputDevice;

// Option bits of a level.
inline constexpr uint8_t kViewShowsNavigatorHits = 0x02;

// Saves the level in force, makes (view or none, device) current and opens a drawing level on
// the device. A level may hold a use of its view (ViewUse::kHeld), given back when it is
// popped, so a view let go meanwhile lives to the end of the level.
void PushCurrentView(LayoutView* view, OutputDevice* device, uint8_t options = 0,
                     ViewUse use = ViewUse::kBorrowed);
// Restores the saved level, closes the drawing level on the device that was current, then gives
// back the level's use of its view. Nothing when the current level is not a view's.
void PopCurrentView();
LayoutView* CurrentView();
OutputDevice* CurrentOutputDevice();
// The current level's options (kViewShowsNavigatorHits); 0 outside every level.
uint8_t CurrentViewOptions();
void SetCurrentViewOptions(uint8_t options);

// A push that pops on every way out of its scope, so an unwinding fatal error leaves no level
// behind.
class ScopedCurrentView {
 public:
  ScopedCurrentView(LayoutView* view, OutputDevice* device) { PushCurrentView(view, device); }
  ~ScopedCurrentView() { PopCurrentView(); }
  ScopedCurrentView(const ScopedCurrentView&) = delete;
  ScopedCurrentView& operator=(const ScopedCurrentView&) = delete;
};

}  // namespace vm
