// Clipping a stretched picture: which part of the source lands in the visible part of a target.
#pragma once

#include <cstdint>

namespace vm {

// A rectangle (left, top, right, bottom); right and bottom are exclusive.
struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const IntRect&) const = default;
};

// For a source of sourceWidth x sourceHeight drawn stretched into `target`: the part of the
// target inside `clip` (visible) and the matching part of the source, rounded to the nearest.
// 0 when the target has no area or the visible part is empty; the outputs are then unchanged.
int RectClipScaled(const IntRect& target, const IntRect& clip, IntRect* sourcePart,
                   IntRect* visiblePart, int32_t sourceWidth, int32_t sourceHeight);

}  // namespace vm
