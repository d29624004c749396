// Clipping a stretched picture.
#include "core/RectClipScaled.h"

#include <algorithm>

namespace vm {

namespace {

// The source span for the visible span [from, to) of a target span that starts at `start` and
// is `extent` long; products in 64 bits, so large pictures on large targets cannot overflow.
void ScaleSpan(int64_t start, int64_t extent, int64_t size, int64_t from, int64_t to,
               int32_t* sourceFrom, int32_t* sourceTo) {
  int64_t first = (extent / 2 + size * (from - start)) / extent;
  int64_t length = (extent / 2 + size * (to - from)) / extent;
  *sourceFrom = static_cast<int32_t>(first);
  *sourceTo = static_cast<int32_t>(first + length);
}

}  // namespace

int RectClipScaled(const IntRect& target, const IntRect& clip, IntRect* sourcePart,
                   IntRect* visiblePart, int32_t sourceWidth, int32_t sourceHeight) {
  int64_t width = int64_t{target.right} - target.left;
  int64_t height = int64_t{target.bottom} - target.top;
  if (width <= 0 || height <= 0) return 0;
  IntRect visible{std::max(target.left, clip.left), std::max(target.top, clip.top),
                  std::min(target.right, clip.right), std::min(target.bottom, clip.bottom)};
  if (visible.left >= visible.right || visible.top >= visible.bottom) return 0;
  IntRect source;
  ScaleSpan(target.left, width, sourceWidth, visible.left, visible.right, &source.left,
            &source.right);
  ScaleSpan(target.top, height, sourceHeight, visible.top, visible.bottom, &source.top,
            &source.bottom);
  if (sourcePart) *sourcePart = source;
  if (visiblePart) *visiblePart = visible;
  return 1;
}

}  // namespace vm
