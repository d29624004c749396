// The most a picture read from a file may cost. A few bytes of a file can declare a picture of a
// billion pixels (a run-length BMP that holds only its end code, a PNG of one colour): every
// reader checks the declared size against these bounds before it allocates, and so does every
// copy made to draw one.
//
// Pixels: 2^30 / 12 (about 89.5 million), the figure common imaging libraries take against such
// files. Bytes: a picture's budget counts what it holds at once — the file read whole, the
// decoded rows, a decoder's working buffers, the transparency and every copy made to draw it —
// so that any picture admitted is shown, with the rest of a viewer, within about 300 MB. The
// budget is the tighter bound for all but 1-bit pictures: 24-bit pictures above about 67 million
// pixels (8,192 x 8,192) are refused, pictures with transparency above about 28 million.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vm::gdi {

inline constexpr int64_t kMaxPicturePixels = (int64_t{1} << 30) / 12;
inline constexpr int64_t kPictureBudgetBytes = int64_t{192} << 20;

// Whether a picture of that size is within the pixel bound (sides of at least one pixel).
constexpr bool PicturePixelsFit(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPicturePixels && width * height <= kMaxPicturePixels;
}

// The bytes of buffers of that size holding `bitsPerPixel` bits a pixel between them, each row
// padded to 32 bits; sides within the pixel bound.
constexpr int64_t PictureBytes(int64_t width, int64_t height, int64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4 * height;
}

// Whether a picture of that size, within the pixel bound, holding `bitsPerPixel` bits a pixel at
// once besides `otherBytes` (a file read whole), is within the budget.
constexpr bool PictureBytesFit(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t otherBytes = 0) {
  return PicturePixelsFit(width, height) && bitsPerPixel >= 0 && otherBytes >= 0 &&
         PictureBytes(width, height, bitsPerPixel) <= kPictureBudgetBytes - std::min(otherBytes, kPictureBudgetBytes);
}

}  // namespace vm::gdi
