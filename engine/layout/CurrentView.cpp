// The current view and device and their stack of saved pairs.
#include "layout/CurrentView.h"

#include <vector>

#include "layout/OutputDevice.h"

namespace vm {

namespace {

struct ViewPair {
  LayoutView* view = nullptr;
  OutputDevice* device = nullptr;
  uint8_t options = 0;
  ViewRelease release = nullptr;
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

void PushCurrentView(LayoutView* view, OutputDevice* device, uint8_t options, ViewRelease release) {
  CurrentPairs& pairs = Pairs();
  pairs.saved.push_back(pairs.current);
  pairs.current = {view, device, options, release};
  try {
    if (device) device->BeginDraw();
  } catch (...) {
    // A push that throws is no push: its scope will not pop it.
    pairs.current = pairs.saved.back();
    pairs.saved.pop_back();
    if (release) release(view);
    throw;
  }
}

void PopCurrentView() {
  CurrentPairs& pairs = Pairs();
  if (pairs.saved.empty()) return;
  ViewPair leaving = pairs.current;
  pairs.current = pairs.saved.back();
  pairs.saved.pop_back();
  // The use goes back even when closing the level throws: the level is gone either way.
  struct GiveBack {
    const ViewPair& pair;
    ~GiveBack() {
      if (pair.release) pair.release(pair.view);
    }
  } giveBack{leaving};
  if (leaving.device) leaving.device->EndDraw();
}

LayoutView* CurrentView() { return Pairs().current.view; }

OutputDevice* CurrentOutputDevice() { return Pairs().current.device; }

uint8_t CurrentViewOptions() { return Pairs().current.options; }

void SetCurrentViewOptions(uint8_t options) {
  if (!Pairs().saved.empty()) Pairs().current.options = options;
}

size_t SavedViewCount() { return Pairs().saved.size(); }

}  // namespace vm
