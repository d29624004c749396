// The raster sample writers.
#include "RasterFixtures.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace vm::fixtures {

namespace {

// The tests run in order, so the frame wins over the margins and the margins over the bars. On
// page 1, x = 16 to 23 gives bar 0 and x = 32 to 39 gives bar 1, both black; x = 24 has remainder
// 8 and is white, and x = 48 gives bar 2, past the page number, also white.
bool FaxBlack(int x, int y, int width, int height, int page) {
  if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return true;
  // The x < 16 test must come before the division below: x = 10 would give bar 0 and remainder -6,
  // which would count as black.
  if (y < 16 || y >= height - 16 || x < 16) return false;
  const int bar = (x - 16) / 16;
  return bar <= page && (x - 16) % 16 < 8;
}

// Writes exactly three bytes at `rgb`, so callers pass the start of a pixel in a row of 3 * width
// bytes. A picture one pixel wide or high takes 0 instead of dividing by zero. Division truncates:
// at width 5, x = 1 gives 63.
void Gradient(int x, int y, int width, int height, uint8_t* rgb) {
  rgb[0] = static_cast<uint8_t>(width > 1 ? x * 255 / (width - 1) : 0);
  rgb[1] = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
  rgb[2] = 128;
}

// Drops libtiff's warnings. WriteFaxTiff installs it for the whole process and doesn't put the old
// handler back, so later libtiff calls are quiet too; errors go through a separate handler.
void Quiet(const char*, const char*, va_list) {}

}  // namespace

// Each page is one TIFF directory: its tags, then its rows, then TIFFWriteDirectory. The first
// failure ends both loops, and the file is still closed.
bool WriteFaxTiff(const std::string& path, int width, int height, int pages) {
  TIFFSetWarningHandler(Quiet);
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  std::vector<uint8_t> row(static_cast<size_t>((width + 7) / 8));
  bool ok = true;
  for (int page = 0; page < pages && ok; ++page) {
    // The tags are set again for each page because TIFFWriteDirectory leaves a fresh directory
    // with none of them.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // The whole page goes into one strip. WriteCals depends on this: it takes strip 0 as the
    // complete coded picture.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (pages > 1) {
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, pages);
    }
    for (int y = 0; y < height && ok; ++y) {
      // The row is shared by all lines and black pixels are only ORed in, so without this clearing
      // the black of earlier lines would stay.
      std::fill(row.begin(), row.end(), 0);
      // Eight pixels a byte, leftmost in the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in row[1].
      for (int x = 0; x < width; ++x)
        if (FaxBlack(x, y, width, height, page)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  return ok;
}

// The rows hold interleaved RGB from Gradient. Unlike the fax writer, it leaves the writing of its
// single directory to TIFFClose.
bool WriteRgbTiff(const std::string& path, int width, int height) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Eight rows a strip gives a picture of several strips when it is higher than that: height 20
  // makes strips of 8, 8 and 4 rows.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    for (int x = 0; x < width; ++x) Gradient(x, y, width, height, &row[3 * static_cast<size_t>(x)]);
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
  }
  TIFFClose(tiff);
  return ok;
}

namespace {

// A baseline JPEG at quality 95 of `components` channels (1 grey, 3 RGB), each row filled by `fill`.
template <typename FillRow>
bool WriteJpegRows(const std::string& path, int width, int height, int components, FillRow fill) {
  // `fill` is called once for each y, from the top, with a buffer of width * components bytes that
  // is reused, so it must set every byte of the row.
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager must be in place before jpeg_create_compress, which already reports through
  // it. The standard one ends the process on a fatal error, so false comes only from opening or
  // closing the file.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes after, as the
  // defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  for (int y = 0; y < height; ++y) {
    fill(y, row.data());
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  // Finishing needs all image_height rows written, and it flushes the last coded bytes to the
  // file, so it comes before fclose.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

}  // namespace

// JPEG is lossy, so decoded pixels come near Gradient's values but need not equal them.
bool WriteJpeg(const std::string& path, int width, int height) {
  return WriteJpegRows(path, width, height, 3, [&](int y, uint8_t* row) {
    for (int x = 0; x < width; ++x) Gradient(x, y, width, height, &row[3 * static_cast<size_t>(x)]);
  });
}

// The divisor is width + height, not the largest x + y, so the ramp stops short of white: at 100 x
// 100 the last pixel is 198 * 255 / 200 = 252.
bool WriteGreyJpeg(const std::string& path, int width, int height) {
  return WriteJpegRows(path, width, height, 1, [&](int y, uint8_t* row) {
    for (int x = 0; x < width; ++x) row[x] = static_cast<uint8_t>((x + y) * 255 / (width + height));
  });
}

bool WritePng(const std::string& path, int width, int height) {
  // Everything starts as zero, which is transparent black; the loop fills in only the opaque
  // shapes.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  // Centres fall between pixels for even sizes: 90 x 60 gives centre (44.5, 29.5) and radius 20.
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, r = std::min(width, height) / 3.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      // The square is tested first, so it covers the disc wherever the two would overlap.
      if (x < width / 4 && y < height / 4) {
        p[0] = 255, p[3] = 255;
      } else if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
        p[1] = 160, p[3] = 255;
      }
    }
  png_image png;
  // libpng's simplified interface wants the structure zeroed before the version and size are set.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  // The first 0 keeps the samples as they are, the second is the row stride and means tightly
  // packed rows; the null is the colour map, which RGBA doesn't use.
  return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool WriteGif(const std::string& path, int width, int height, int frames) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  GifColorType colors[4] = {{255, 255, 255}, {255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  // Graphics control extensions belong to GIF89a, and the version goes out with the screen
  // descriptor, so it must be chosen before that call.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 2, 0, map) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int f = 0; f < frames && ok; ++f) {
    // A control block applies to the image after it, so each frame writes its own first. The delay
    // of 10 is in hundredths of a second.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // The square moves 4 pixels a frame and wraps at half the width: at width 40, frames 0 to 4
    // start at 0, 4, 8, 12 and 16, and frame 5 at 0 again. The max avoids a modulo by zero at
    // width 1.
    const int left = f * 4 % std::max(width / 2, 1);
    for (int y = 0; y < height && ok; ++y) {
      for (int x = 0; x < width; ++x)
        row[x] = (x >= left && x < left + width / 2 && y >= height / 4 && y < height / 4 + height / 2)
                     ? static_cast<GifPixelType>(f % 3 + 1)
                     : 0;
      ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
  }
  // giflib keeps its own copy of the colour map for the screen, so this one remains ours to free.
  GifFreeMapObject(map);
  // The close comes first in the condition so that it runs even when a frame has failed.
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// WritePngKind takes its colour and alpha samples from here but works out grey levels and palette
// indexes itself, with the same formulas; a change to either formula must be made in both.
uint32_t PngKindSample(const PngKind& kind, int x, int y) {
  // A 16-bit depth still has 256 levels here, because the result holds 8 bits a channel.
  const int levels = 1 << std::min(kind.bitDepth, 8);
  const bool hasAlpha = (kind.colorType & PNG_COLOR_MASK_ALPHA) != 0;
  const uint32_t alpha = hasAlpha ? ((x + y) % 3 == 0 ? 60 : (x + y) % 3 == 1 ? 200 : 255) : 255;
  uint32_t r = 0, g = 0, b = 0, a = alpha;
  // The palette type also has the colour bit set, so it must be tested before the mask, or it
  // would fall into the last branch.
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
    const int index = (x + 3 * y) % levels;
    r = static_cast<uint32_t>(16 * index), g = static_cast<uint32_t>(255 - 16 * index), b = 77;
    if (kind.transparentColor && index == 0) a = 0;
  } else if ((kind.colorType & PNG_COLOR_MASK_COLOR) == 0) {
    const int level = (3 * x + 2 * y) % levels;
    // Spreads the levels over 0 to 255: at 2 bits, level 1 of 0 to 3 becomes 85.
    r = g = b = static_cast<uint32_t>(level * 255 / (levels - 1));
    if (kind.transparentColor && level == 0) a = 0;
  } else {
    // Over the 7 x 5 picture these reach 240 and 200, so they fit a byte, and no two pixels share
    // a colour; the transparent colour therefore belongs to pixel (0, 0) alone.
    r = static_cast<uint32_t>(40 * x), g = static_cast<uint32_t>(50 * y), b = 100;
    if (kind.transparentColor && x == 0 && y == 0) a = 0;
  }
  return a << 24 | r << 16 | g << 8 | b;
}

// Samples, palette and row pointers are all prepared first; the libpng calls that may fail follow
// inside the setjmp block, and the structures and the file are released after it on either
// outcome.
bool WritePngKind(const std::string& path, const PngKind& kind) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const int levels = 1 << std::min(kind.bitDepth, 8);
  const bool palette = kind.colorType == PNG_COLOR_TYPE_PALETTE;
  const bool color = (kind.colorType & PNG_COLOR_MASK_COLOR) != 0 && !palette;
  const bool hasAlpha = (kind.colorType & PNG_COLOR_MASK_ALPHA) != 0;
  const int channels = (palette ? 1 : color ? 3 : 1) + (hasAlpha ? 1 : 0);
  const int sampleBytes = kind.bitDepth == 16 ? 2 : 1;
  // Samples one a byte (or two, big-endian, at 16 bits); packed by libpng below 8 bits.
  std::vector<png_byte> rows(static_cast<size_t>(kPngKindWidth * kPngKindHeight * channels * sampleBytes));
  for (int y = 0; y < kPngKindHeight; ++y)
    for (int x = 0; x < kPngKindWidth; ++x) {
      const uint32_t truth = PngKindSample(kind, x, y);
      std::vector<int> samples;
      // Palette and grey pictures store the raw index or level, not the 8-bit colour that
      // PngKindSample returns.
      if (palette) samples.push_back((x + 3 * y) % levels);
      else if (!color) samples.push_back((3 * x + 2 * y) % levels);
      else samples = {static_cast<int>(truth >> 16 & 0xFF), static_cast<int>(truth >> 8 & 0xFF), static_cast<int>(truth & 0xFF)};
      if (hasAlpha) samples.push_back(static_cast<int>(truth >> 24));
      png_byte* at = &rows[static_cast<size_t>((y * kPngKindWidth + x) * channels * sampleBytes)];
      for (int value : samples) {
        if (sampleBytes == 2) {
          // value * 257, high byte first, moved off it by up to 100 (not for a keyed colour):
          // still `value` when scaled to 8 bits, but not the high byte alone.
          const int off = kind.transparentColor ? 0 : ((x + y) % 3 - 1) * 100;
          // For value 200 and an offset of 100 the sample is 51500, or 0xC92C: its high byte is
          // 201, but 51500 / 257 rounds to 200. The clamp keeps 0 and 255 from leaving the 16-bit
          // range.
          const int wide = std::clamp(value * 257 + off, 0, 65535);
          *at++ = static_cast<png_byte>(wide >> 8);
          *at++ = static_cast<png_byte>(wide & 0xFF);
        } else {
          *at++ = static_cast<png_byte>(value);
        }
      }
    }
  std::vector<png_color> entries;
  for (int i = 0; i < levels && palette; ++i)
    entries.push_back({static_cast<png_byte>(16 * i), static_cast<png_byte>(255 - 16 * i), 77});
  std::vector<png_bytep> pointers;
  // The pointers lead into `rows`, which must not be resized from here on.
  for (int y = 0; y < kPngKindHeight; ++y)
    pointers.push_back(&rows[static_cast<size_t>(y * kPngKindWidth * channels * sampleBytes)]);
  png_byte alphas[2] = {0, 200};
  png_color_16 key{};  // grey level 0; the colour of (0, 0)
  key.blue = 100;
  // A failed png_create_write_struct leaves `info` null as well, so this one test covers both
  // allocations.
  if (!info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  // Nothing below owns memory: libpng's errors jump back to the setjmp.
  volatile bool ok = false;
  // setjmp gives 0 at first; an error inside libpng returns here with another value, skips the
  // block and leaves `ok` false. `ok` is volatile so that its value is still defined after the
  // jump.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kPngKindWidth, kPngKindHeight, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    if (kind.transparentColor) png_set_tRNS(png, info, alphas, palette ? 2 : 0, palette ? nullptr : &key);
    // The gamma is an integer in units of 1/100000, so 45455 means 0.45455; 0 writes no chunk.
    if (kind.gamma > 0) png_set_gAMA_fixed(png, info, kind.gamma);
    png_write_info(png, info);
    // Makes libpng pack samples given one a byte: seven 2-bit pixels go from 7 bytes to 2. It is
    // set after the header is written and before any row.
    if (kind.bitDepth < 8) png_set_packing(png);
    // png_write_image runs the Adam7 passes itself, so it gets full rows whether or not the
    // picture is interlaced.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

bool WriteDisposalGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  GifColorType colors[4] = {{255, 255, 255}, {255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  struct Frame {
    int disposal, transparent, left, top, width, height, color;
    bool interlaced;
  };
  // The columns follow Frame: disposal, transparent index, left, top, width, height, colour,
  // interlaced. The order matters, since each frame is drawn on what the disposal of the one
  // before has left.
  const Frame frames[] = {
      {DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, 0, 0, 24, 16, 1, false},
      {DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR, 12, 2, 8, 8, 2, false},
      {DISPOSE_PREVIOUS, 3, 4, 6, 8, 6, 2, false},
      {DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR, 0, 0, 4, 4, 1, true},
  };
  bool ok = EGifPutScreenDesc(gif, 24, 16, 2, 0, map) == GIF_OK;
  for (size_t f = 0; f < std::size(frames) && ok; ++f) {
    const Frame& frame = frames[f];
    GraphicsControlBlock control{frame.disposal, false, 10, frame.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(static_cast<size_t>(frame.width));
    // Rows go in the file's order: for an interlaced frame the passes 0, 4, 2, 1 from the top.
    std::vector<int> order;
    if (frame.interlaced) {
      // The passes step by 8, 8, 4 and 2 rows; for the 4-row frame that gives 0, 2, 1, 3, and pass
      // 4 adds nothing.
      for (int pass : {0, 4, 2, 1})
        for (int y = pass; y < frame.height; y += pass == 0 || pass == 4 ? 8 : pass == 2 ? 4 : 2) order.push_back(y);
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      if (!ok) break;
      for (int x = 0; x < frame.width; ++x) {
        // Frame 0's square is placed in screen coordinates, the checker of frame 2 in the frame's
        // own.
        const int gx = frame.left + x, gy = frame.top + y;
        int color = frame.color;
        if (f == 0) color = gx >= 2 && gx < 10 && gy >= 2 && gy < 10 ? 1 : 0;
        if (f == 2 && (x + y) % 2 == 1) color = 3;
        row[static_cast<size_t>(x)] = static_cast<GifPixelType>(color);
      }
      ok = EGifPutLine(gif, row.data(), frame.width) == GIF_OK;
    }
  }
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

namespace {

// With bitfields the result points into `kind`, so it must not outlive it. WriteBmpKind and
// BmpKindSample both get their masks here, which keeps the file and the expected colours in step.
const uint32_t* BmpMasks(const BmpKind& kind) {
  static const uint32_t k555[3] = {0x7C00, 0x03E0, 0x001F};
  static const uint32_t k888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  return kind.bitfields ? kind.masks : kind.bits == 16 ? k555 : k888;
}

// Position of the lowest set bit: 0x7C00 gives 10. A zero mask gives 0, and testing it first keeps
// the loop from running on without end.
int MaskShift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask >> shift & 1)) ++shift;
  return shift;
}

// The level of channel c at (x, y) in a mask of `levels` levels.
uint32_t BmpLevel(int x, int y, int c, uint32_t levels) {
  // The formula would give red level 0 here; the exception makes sure the top level of each
  // channel occurs in the picture.
  if (x == 0 && y == 0) return levels - 1;
  return static_cast<uint32_t>((5 * x + 3 * y + 7 * c) * 37 + c) % levels;
}

// Lowest byte first: 0x7C00 in two bytes is 00 7C.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

uint32_t BmpKindSample(const BmpKind& kind, int x, int y) {
  const uint32_t* masks = BmpMasks(kind);
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    // The mask moved down to bit 0 is also its largest level, so top + 1 is the count of levels.
    // This relies on the mask's bits being adjacent.
    const uint32_t top = masks[c] >> MaskShift(masks[c]);
    int bits = 0;
    while (bits < 32 && top >> bits) ++bits;
    uint32_t byte = 0;
    if (bits >= 8) {
      byte = BmpLevel(x, y, c, top + 1) >> (bits - 8);
    } else if (bits > 0) {
      const uint32_t level = BmpLevel(x, y, c, top + 1);
      // Walks the byte from its top bit and starts again at the level's top bit after `bits`
      // steps: 5-bit level 00011 becomes 00011000, or 24.
      for (int at = 7; at >= 0; --at) byte |= (level >> ((bits - 1) - (7 - at) % bits) & 1) << at;
    }
    rgb = rgb << 8 | byte;
  }
  return rgb;
}

bool WriteBmpKind(const std::string& path, const BmpKind& kind) {
  const uint32_t* masks = BmpMasks(kind);
  const uint32_t headerBytes = kind.longHeader ? 108 : 40;
  // With the 40-byte header the masks are an extra 12 bytes after it; the 108-byte one has fields
  // for them. The pixels thus start at 54, 66 or 122.
  const uint32_t maskBytes = kind.bitfields && !kind.longHeader ? 12 : 0;
  // Rows are rounded up to 4 bytes: seven 16-bit pixels take 14 bytes and are stored in 16.
  const uint32_t rowBytes = (kBmpKindWidth * kind.bits + 31) / 32 * 4;
  const uint32_t offset = 14 + headerBytes + maskBytes;
  std::string out = "BM";
  PutLe(out, offset + rowBytes * kBmpKindHeight, 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  PutLe(out, headerBytes, 4);
  PutLe(out, kBmpKindWidth, 4);
  // A negative height marks rows stored from the top; -5 goes out in two's complement as FB FF FF
  // FF.
  PutLe(out, static_cast<uint32_t>(kind.topDown ? -kBmpKindHeight : kBmpKindHeight), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(kind.bits), 2);
  PutLe(out, kind.bitfields ? 3 : 0, 4);
  PutLe(out, rowBytes * kBmpKindHeight, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // The masks: in a long header its next fields (then alpha, colour space and the rest, zero).
  if (kind.bitfields || kind.longHeader)
    for (int c = 0; c < 3; ++c) PutLe(out, kind.bitfields ? masks[c] : 0, 4);
  // Zeroes the rest of a long header up to the pixel offset; with a short header the length is
  // already right.
  out.resize(offset, '\0');
  for (int row = 0; row < kBmpKindHeight; ++row) {
    // Turns the file's row into the picture's: bottom-up, the first row stored is y = 4.
    const int y = kind.topDown ? row : kBmpKindHeight - 1 - row;
    std::string line;
    for (int x = 0; x < kBmpKindWidth; ++x) {
      uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) {
        const int shift = MaskShift(masks[c]);
        pixel |= BmpLevel(x, y, c, (masks[c] >> shift) + 1) << shift;
      }
      PutLe(line, pixel, kind.bits / 8);
    }
    line.resize(rowBytes, '\0');
    out += line;
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Flushing before the test lets a failure to write buffered bytes show in the result.
  return static_cast<bool>(file.flush());
}

bool WritePnm(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  // Exactly one whitespace byte may stand between 255 and the pixels; a further one would be read
  // as the first red sample.
  out << "P6\n# gradient\n" << width << " " << height << "\n255\n";
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Gradient(x, y, width, height, &row[3 * static_cast<size_t>(x)]);
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

// Borrows libtiff's group 4 coder through a temporary file next to the target, lifts the coded
// strip out undecoded and puts it after a CALS header.
bool WriteCals(const std::string& path, int width, int height) {
  // The G4 strip of a one-page fax TIFF is the CALS body.
  const std::string temporary = path + ".g4.tif";
  if (!WriteFaxTiff(temporary, width, height, 1)) return false;
  std::vector<uint8_t> strip;
  if (TIFF* tiff = TIFFOpen(temporary.c_str(), "r")) {
    uint64_t* sizes = nullptr;
    // The array of strip sizes belongs to libtiff: it isn't freed here and is read only while the
    // file is open.
    if (TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &sizes) && sizes) {
      strip.resize(static_cast<size_t>(sizes[0]));
      if (TIFFReadRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size())) < 0) strip.clear();
    }
    TIFFClose(tiff);
  }
  std::filesystem::remove(temporary);
  // An empty strip stands for any failure above: the file not opening, no byte counts, or a failed
  // read.
  if (strip.empty()) return false;
  char counts[64];
  // Six digits each with leading zeros: 1728 x 2200 gives 001728,002200.
  std::snprintf(counts, sizeof counts, "%06d,%06d", width, height);
  const std::string records[] = {"srcdocid: sample", "dstdocid: NONE", "txtfilid: NONE", "figid: 1",
                                 "srcgph: NONE", "doccls: NONE", "rtype: 1", "rorient: 000,270",
                                 std::string("rpelcnt: ") + counts, "rdensty: 0200", "notes: NONE"};
  // The header is 16 records of 128 bytes padded with spaces. The eleven records start at 0, 128
  // and so on up to 1280, and the rest stays blank.
  std::string header(2048, ' ');
  size_t at = 0;
  for (const std::string& record : records) {
    // Replaces as many characters as it inserts, so the header stays 2048 bytes long and the coded
    // picture starts right after it.
    header.replace(at, record.size(), record);
    at += 128;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(strip.data()), static_cast<std::streamsize>(strip.size()));
  return static_cast<bool>(out);
}

}  // namespace vm::fixtures
