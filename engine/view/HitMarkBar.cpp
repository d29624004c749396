// The hit-mark bar.
#include "view/HitMarkBar.h"

#include "layout/OutputDevice.h"

namespace vm {

// Maps text positions to bar rows and paints the strip in order: background, left border, ticks,
// then the visible stretch.
int HitBarY(int32_t position, int32_t start, int32_t end, int height) {
  // Division truncates: position 500 in [0, 2000) on a bar 400 high gives 500 * 400 / 2000 = 100.
  return static_cast<int>(int64_t{position - int64_t{start}} * height / (int64_t{end} - start));
}

void PaintHitMarkBar(OutputDevice& device, HitBarTicks& ticks, int32_t start, int32_t end,
                     int32_t firstVisible, int32_t lastVisible) {
  const int width = device.Width();
  const int height = device.Height();
  const int left = width - kHitBarWidth;
  device.FillRect(left, 0, width, height, device.StdColor(OutputDevice::kLightGray));
  device.SelectColor(device.StdColor(OutputDevice::kBlack));
  device.DrawLine(left - 1, 0, left - 1, height);
  if (end <= start) return;
  const std::vector<int32_t>& rows = ticks.Rows(start, end, height);
  for (size_t y = 0; y < rows.size(); ++y)
    if (rows[y] > 0) device.DrawLine(left, static_cast<int>(y), width, static_cast<int>(y));
  // Inverted last, so ticks inside the visible stretch are inverted with it instead of being drawn
  // over it.
  device.InvertRect(left, HitBarY(firstVisible, start, end, height), width,
                    HitBarY(lastVisible, start, end, height));
}

}  // namespace vm
