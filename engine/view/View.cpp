// The view base: its link with the device.
#include "view/View.h"

namespace vm {

View::View(OutputDevice* device) : device_(device) {
  if (device_) device_->SetClient(this);
}

View::~View() {
  if (device_ && device_->Client() == this) device_->SetClient(nullptr);
}

void View::OnDeviceGone() { delete this; }

}  // namespace vm
