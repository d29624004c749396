// The current view and device and their stack of saved pairs.
#include "layout/CurrentView.h"

#include <vector>

#include "layout/OutputDevice.h"

namespace vm {

namespace {

struct ViewPair {
  void* view = nullptr;
  OutputDevice* device = nullptr;
};

struct CurrentPairs {
  ViewPair current;
  // Grows as deep as drawing nests; views can nest displays inside displays.
  std::vector<ViewPair> saved;
};

CurrentPairs& Pairs() {
  static CurrentPairs pairs;
  return pairs;
}

}  // namespace

void PushCurrentView(void* view, OutputDevice* device) {
  CurrentPairs& pairs = Pairs();
  pairs.saved.push_back(pairs.current);
  pairs.current = {view, device};
  try {
    if (device) device->BeginDraw();
  } catch (...) {
    // A push that throws is no push: its scope will not pop it.
    pairs.current = pairs.saved.back();
    pairs.saved.pop_back();
    throw;
  }
}

void PopCurrentView() {
  CurrentPairs& pairs = Pairs();
  if (pairs.saved.empty()) return;
  OutputDevice* leaving = pairs.current.device;
  pairs.current = pairs.saved.back();
  pairs.saved.pop_back();
  if (leaving) leaving->EndDraw();
}

void* CurrentView() { return Pairs().current.view; }

OutputDevice* CurrentOutputDevice() { return Pairs().current.device; }

size_t SavedViewCount() { return Pairs().saved.size(); }

}  // namespace vm
