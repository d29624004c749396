// Opens a drawing level on a device for drawing outside a paint, closed when it goes.
#pragma once

#include "layout/OutputDevice.h"

namespace vm {

class DrawLevel {
 public:
  explicit DrawLevel(OutputDevice* device) : device_(device) {
    if (device_) device_->BeginDraw();
  }
  ~DrawLevel() {
    if (device_) device_->EndDraw();
  }
  DrawLevel(const DrawLevel&) = delete;
  DrawLevel& operator=(const DrawLevel&) = delete;

 private:
  OutputDevice* device_;
};

}  // namespace vm
