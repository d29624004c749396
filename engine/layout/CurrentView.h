// The engine-wide current view and output device, with the pairs saved beneath them. Every
// layout, measuring and painting step runs between a push and its pop. The view is opaque here:
// views live above layout, which hands it back to the context when it must ask the view
// something (LayoutHost).
#pragma once

#include <cstddef>

namespace vm {

class OutputDevice;

// Saves the current pair, makes (view or none, device) current and opens a drawing level on the
// device.
void PushCurrentView(void* view, OutputDevice* device);
// Restores the previous pair and closes the level on the device that was current. Nothing when
// no pair is saved.
void PopCurrentView();
void* CurrentView();
OutputDevice* CurrentOutputDevice();
size_t SavedViewCount();

// A push that pops on every way out of its scope, so an unwinding fatal error leaves no pair
// behind.
class ScopedCurrentView {
 public:
  ScopedCurrentView(void* view, OutputDevice* device) { PushCurrentView(view, device); }
  ~ScopedCurrentView() { PopCurrentView(); }
  ScopedCurrentView(const ScopedCurrentView&) = delete;
  ScopedCurrentView& operator=(const ScopedCurrentView&) = delete;
};

}  // namespace vm
