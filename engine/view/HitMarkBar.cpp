// The hit-mark bar.
#include "view/HitMarkBar.h"

#include "layout/OutputDevice.h"

namespace vm {

int HitBarY(int32_t position, int32_t start, int32_t end, int height) {
  return static_cast<int>(int64_t{position - int64_t{start}} * height / (int64_t{end} - start));
}

void PaintHitMarkBar(OutputDevice& device, const RangeList& marks, int32_t start, int32_t end,
                     int32_t firstVisible, int32_t lastVisible) {
  const int width = device.Width();
  const int height = device.Height();
  const int left = width - kHitBarWidth;
  device.FillRect(left, 0, width, height, device.StdColor(OutputDevice::kLightGray));
  device.SelectColor(device.StdColor(OutputDevice::kBlack));
  device.DrawLine(left - 1, 0, left - 1, height);
  if (end <= start) return;
  for (RangeItem* mark = marks.FirstItem(); mark; mark = mark->NextItem()) {
    int y = HitBarY(mark->Start(), start, end, height);
    device.DrawLine(left, y, width, y);
  }
  device.InvertRect(left, HitBarY(firstVisible, start, end, height), width,
                    HitBarY(lastVisible, start, end, height));
}

}  // namespace vm
