// The pixels of a bitmap: opaque 0x00RRGGBB words, row by row, the layout of a Cairo RGB24 image.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/PixelAllocator.h"

namespace vm::gdi {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t, PixelAllocator<uint32_t>> pixels;

  // The clip rectangle of the DC drawing now, [clipLeft, clipRight) x [clipTop, clipBottom) in
  // pixels; SurfaceOf sets it for each drawing call. Reading is never clipped.
  bool clipped = false;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Whether the drawing may write the pixel: on the surface and inside the clip.
  bool Writable(int x, int y) const {
    return Contains(x, y) && (!clipped || (x >= clipLeft && y >= clipTop && x < clipRight && y < clipBottom));
  }
  // Cuts [left, right) x [top, bottom) to the writable part (possibly empty).
  void Limit(int& left, int& top, int& right, int& bottom) const {
    left = left > 0 ? left : 0;
    top = top > 0 ? top : 0;
    right = right < width ? right : width;
    bottom = bottom < height ? bottom : height;
    if (!clipped) return;
    left = left > clipLeft ? left : clipLeft;
    top = top > clipTop ? top : clipTop;
    right = right < clipRight ? right : clipRight;
    bottom = bottom < clipBottom ? bottom : clipBottom;
  }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace vm::gdi
