// The installed current device: unless a test installs its own, the current output device.
#include "layout/CurrentDevice.h"

#include "layout/CurrentView.h"
#include "layout/GdiFont.h"
#include "layout/OutputDevice.h"

namespace vm {

namespace {

CurrentDevice*& Installed() {
  static CurrentDevice* device = nullptr;
  return device;
}

// Fonts measure in the DC of the current output device and become its current font there; with
// no current device, or one without a DC, they measure on the screen.
class OutputCurrentDevice final : public CurrentDevice {
 public:
  gdi::HDC Dc() override {
    OutputDevice* device = CurrentOutputDevice();
    return device ? device->Dc() : 0;
  }
  void SelectFont(GdiFont* font) override {
    if (OutputDevice* device = CurrentOutputDevice()) device->SelectFont(font);
  }
};

}  // namespace

CurrentDevice& TheCurrentDevice() {
  static OutputCurrentDevice current;
  return Installed() ? *Installed() : current;
}

void InstallCurrentDevice(CurrentDevice* device) { Installed() = device; }

}  // namespace vm
