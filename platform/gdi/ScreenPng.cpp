#include "gdi/ScreenPng.h"

#include <png.h>

#include <csetjmp>

namespace vm::gdi {

namespace {

// libpng answers an error by a long jump to its setjmp: nothing here has a destructor to skip.
bool WriteRows(png_structp png, png_infop info, const uint32_t* pixels, int width, int height,
               std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  // A screen's flat colours compress well at the fastest level, and trying every row filter
  // would cost more than it saves.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  // Each pixel is B, G, R and an unused byte in memory (little-endian): reorder and drop it.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * width));
  }
  png_write_end(png, nullptr);
  return std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace

bool WriteScreenPng(const uint32_t* pixels, int width, int height, std::FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const bool written = info && WriteRows(png, info, pixels, width, height, file);
  png_destroy_write_struct(&png, &info);
  return written;
}

}  // namespace vm::gdi
