// The zoom part of the drawing level, and the font-size limits.
#include "layout/Zoom.h"

#include <algorithm>

#include "layout/DrawingLevel.h"

namespace vm {

namespace {

// Set for the length of a pass by the formatters that need others; not part of a level.
struct SizeLimits {
  uint16_t minSize = kDefaultMinFontSize;
  uint16_t maxSize = kDefaultMaxFontSize;
};

SizeLimits& Limits() {
  static SizeLimits limits;
  return limits;
}

}  // namespace

int16_t CurrentZoom() { return CurrentLevel().zoom; }

void ZoomPush(int percent) {
  if (percent == 0) return;
  int64_t scaled = static_cast<int64_t>(percent) * CurrentZoom() / 100;
  PushZoomLevel(static_cast<int16_t>(std::clamp<int64_t>(scaled, 1, kZoomMax)));
}

void ZoomPop(int percent) {
  if (percent == 0) return;
  PopLevel(LevelKind::kZoom);
}

uint16_t ScaleFontSize(uint16_t size) {
  const SizeLimits& limits = Limits();
  const int16_t zoom = CurrentZoom();
  // 32 bits before the limits: narrowing first would turn a large zoom into a small font.
  int32_t scaled = size;
  if (zoom != kZoomNormal) scaled = static_cast<int32_t>(size) * zoom / 100;
  if (scaled < limits.minSize) scaled = limits.minSize;
  if (scaled > limits.maxSize) scaled = limits.maxSize;
  return static_cast<uint16_t>(scaled);
}

uint16_t MinFontSize() { return Limits().minSize; }
uint16_t MaxFontSize() { return Limits().maxSize; }

void SetFontSizeLimits(uint16_t minSize, uint16_t maxSize) {
  Limits().minSize = minSize;
  Limits().maxSize = maxSize;
}

}  // namespace vm
