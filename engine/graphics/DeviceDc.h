// The DC that a placement draws on for an output device: a window device's open drawing level,
// or the DC of a device that offers one (test and off-screen devices).
#pragma once

#include "gdi/Gdi.h"

namespace vm {

class OutputDevice;

// A device that is no window but has a DC to draw pictures on.
class DcSource {
 public:
  virtual ~DcSource() = default;
  virtual gdi::HDC Dc() = 0;
};

// 0 when the device has none (outside a drawing level, or a device that only records).
gdi::HDC DeviceDc(OutputDevice& device);

}  // namespace vm
