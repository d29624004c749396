// A table shrunk to paper: lengths and the device's scale and clip.
#include "layout/ShrunkTablePaint.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "layout/CurrentView.h"
#include "layout/OutputDevice.h"

namespace vm {

int ShownLength(int laid, int num, int den) {
  if (num == den) return laid;
  return static_cast<int>((int64_t{laid} * num + den - 1) / den);
}

int LaidLength(int shown, int num, int den) {
  if (num == den) return shown;
  return static_cast<int>(std::min<int64_t>(int64_t{shown} * den / num, INT_MAX / 4));
}

ShrunkTablePaint::ShrunkTablePaint(int x, int top, int height, int num, int den, int keptWidth, int width)
    : device_(CurrentOutputDevice()) {
  if (!device_) return;
  if (num != den) scaled_ = device_->PushScale(x, top, num, den);
  if (keptWidth < width) {
    // A cell that spans past the columns shown ends at them.
    device_->PushClip(x, top, x + keptWidth, top + height);
    clipped_ = true;
  }
}

ShrunkTablePaint::~ShrunkTablePaint() {
  if (clipped_) device_->PopClip();
  if (scaled_) device_->PopScale();
}

}  // namespace vm
