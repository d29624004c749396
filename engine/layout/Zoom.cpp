// The zoom, its stack and the font-size limits.
#include "layout/Zoom.h"

#include <algorithm>
#include <vector>

namespace vm {

namespace {

struct ZoomState {
  int16_t zoom = kZoomNormal;
  // Grows with the depth of nested scales, which the document's depth drives.
  std::vector<int16_t> saved;
  uint16_t minSize = kDefaultMinFontSize;
  uint16_t maxSize = kDefaultMaxFontSize;
};

ZoomState& State() {
  static ZoomState state;
  return state;
}

}  // namespace

int16_t CurrentZoom() { return State().zoom; }

void ZoomPush(int percent) {
  if (percent == 0) return;
  ZoomState& state = State();
  state.saved.push_back(state.zoom);
  int64_t scaled = static_cast<int64_t>(percent) * state.zoom / 100;
  state.zoom = static_cast<int16_t>(std::clamp<int64_t>(scaled, 1, kZoomMax));
}

void ZoomPop(int percent) {
  ZoomState& state = State();
  if (percent == 0 || state.saved.empty()) return;
  state.zoom = state.saved.back();
  state.saved.pop_back();
}

size_t ZoomDepth() { return State().saved.size(); }

uint16_t ScaleFontSize(uint16_t size) {
  const ZoomState& state = State();
  // 32 bits before the limits: narrowing first would turn a large zoom into a small font.
  int32_t scaled = size;
  if (state.zoom != kZoomNormal) scaled = static_cast<int32_t>(size) * state.zoom / 100;
  if (scaled < state.minSize) scaled = state.minSize;
  if (scaled > state.maxSize) scaled = state.maxSize;
  return static_cast<uint16_t>(scaled);
}

uint16_t MinFontSize() { return State().minSize; }
uint16_t MaxFontSize() { return State().maxSize; }

void SetFontSizeLimits(uint16_t minSize, uint16_t maxSize) {
  State().minSize = minSize;
  State().maxSize = maxSize;
}

}  // namespace vm
