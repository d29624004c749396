// The current output device as fonts see it: the DC it draws in, and making a font its current one.
// By default it is the current output device (CurrentView.h); tests may install a fake.
#pragma once

#include "gdi/Gdi.h"

namespace vm {

class GdiFont;

class CurrentDevice {
 public:
  CurrentDevice() = default;
  CurrentDevice(const CurrentDevice&) = delete;
  CurrentDevice& operator=(const CurrentDevice&) = delete;
  virtual ~CurrentDevice() = default;

  // The current output device's DC, or 0 when there is none.
  virtual gdi::HDC Dc() { return 0; }
  // Makes the font the device's current font unless it already is.
  virtual void SelectFont(GdiFont* font) { (void)font; }
};

// The installed current device; the current output device's when none is installed.
CurrentDevice& TheCurrentDevice();
// Installs a device (none: back to the current output device); the caller keeps it alive while
// installed.
void InstallCurrentDevice(CurrentDevice* device);

}  // namespace vm
