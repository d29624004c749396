// The PNG back end: libpng's simplified reading into 0xAARRGGBB pixels.
#include <png.h>

#include <utility>
#include <vector>

#include "sys/PngBackEnd.h"

namespace vm::sys {

namespace {

std::unique_ptr<Bitmap> Decode(const unsigned char* data, size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // Resources are small pictures; a huge header is a damaged or hostile file.
  constexpr png_uint_32 kMaxSide = 8192;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return nullptr;
  }
  // BGRA bytes in memory are 0xAARRGGBB words on a little-endian machine; ARGB order on a
  // big-endian one gives the same words.
  image.format = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return std::make_unique<Bitmap>(static_cast<int>(image.width), static_cast<int>(image.height),
                                  std::move(pixels));
}

}  // namespace

}  // namespace vm::sys

extern "C" vm::sys::PngDecoder VmSysPngDecoder() { return &vm::sys::Decode; }
