// PNG pictures through libpng's simplified reader: 24-bit, pixels under half opacity counted as
// transparent.
#include <png.h>

#include <cstring>

#include "imaging/RasterImage.h"

namespace vm::imaging {

std::unique_ptr<RasterImage> DecodePng(std::span<const uint8_t> bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return nullptr;
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  if (!FitsMemory(png.width, png.height, alpha ? 32 : 24)) {
    png_image_free(&png);
    return nullptr;
  }
  auto image = NewImage(png.width, png.height, 24);
  if (!image) {
    png_image_free(&png);
    return nullptr;
  }
  if (!alpha) {
    png.format = PNG_FORMAT_BGR;
    // A negative stride: the rows go bottom first, as the DIB keeps them.
    const auto stride = -static_cast<png_int_32>(image->RowBytes());
    if (!png_image_finish_read(&png, nullptr, image->Row(image->Height() - 1), stride, nullptr)) return nullptr;
    return image;
  }
  png.format = PNG_FORMAT_BGRA;
  const size_t width = png.width;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return nullptr;
  std::vector<uint8_t> transparent(width * png.height, 0);
  bool any = false;
  for (int32_t y = 0; y < image->Height(); ++y) {
    uint8_t* row = image->Row(y);
    const uint8_t* from = pixels.data() + 4 * width * static_cast<size_t>(y);
    for (size_t x = 0; x < width; ++x) {
      std::memcpy(row + 3 * x, from + 4 * x, 3);
      if (from[4 * x + 3] < 128) transparent[width * static_cast<size_t>(y) + x] = 1, any = true;
    }
  }
  if (any) image->Transparent() = std::move(transparent);
  return image;
}

}  // namespace vm::imaging
