// The most pixels a picture read from a file may have. A few bytes of a file can declare a picture
// of a billion pixels (a run-length BMP that holds only its end code, a PNG of one colour): every
// reader checks the declared size against this bound before it allocates, and so does every copy
// made to draw one. The bound is 2^30 / 12 pixels (about 89.5 million), the figure common imaging
// libraries take against such files: a gigabyte of 32-bit pixels in thirds. It keeps the largest
// picture's 32-bit drawing copy near 350 MB, and admits an A0 drawing scanned at 200 dpi.
#pragma once

#include <cstdint>

namespace vm::gdi {

inline constexpr int64_t kMaxPicturePixels = (int64_t{1} << 30) / 12;

// Whether a picture of that size is within the bound (sides of at least one pixel).
constexpr bool PicturePixelsFit(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

}  // namespace vm::gdi
