// The view part of the drawing level.
#include "layout/CurrentView.h"

namespace vm {

// Gives layout code the view side of the drawing level. The getters read the level in force at
// each call, so their answers change with every push and pop.
void PushCurrentView(LayoutView* view, OutputDevice* device, uint8_t options, ViewUse use) {
  PushViewLevel(view, device, options, use);
}

void PopCurrentView() { PopLevel(LevelKind::kView); }

LayoutView* CurrentView() { return CurrentLevel().view; }

OutputDevice* CurrentOutputDevice() { return CurrentLevel().device; }

uint8_t CurrentViewOptions() { return CurrentLevel().options; }

void SetCurrentViewOptions(uint8_t options) { SetLevelOptions(options); }

}  // namespace vm
