// The raster sample writers.
#include "RasterFixtures.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace vm::fixtures {

namespace {

bool FaxBlack(int x, int y, int width, int height, int page) {
  if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2) return true;
  if (y < 16 || y >= height - 16 || x < 16) return false;
  const int bar = (x - 16) / 16;
  return bar <= page && (x - 16) % 16 < 8;
}

void Gradient(int x, int y, int width, int height, uint8_t* rgb) {
  rgb[0] = static_cast<uint8_t>(width > 1 ? x * 255 / (width - 1) : 0);
  rgb[1] = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
  rgb[2] = 128;
}

void Quiet(const char*, const char*, va_list) {}

}  // namespace

bool WriteFaxTiff(const std::string& path, int width, int height, int pages) {
  TIFFSetWarningHandler(Quiet);
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  std::vector<uint8_t> row(static_cast<size_t>((width + 7) / 8));
  bool ok = true;
  for (int page = 0; page < pages && ok; ++page) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (pages > 1) {
      TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, pages);
    }
    for (int y = 0; y < height && ok; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < width; ++x)
        if (FaxBlack(x, y, width, height, page)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
  return ok;
}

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

bool WriteJpeg(const std::string& path, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Gradient(x, y, width, height, &row[3 * static_cast<size_t>(x)]);
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(file) == 0;
}

bool WritePng(const std::string& path, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0, r = std::min(width, height) / 3.0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      if (x < width / 4 && y < height / 4) {
        p[0] = 255, p[3] = 255;
      } else if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
        p[1] = 160, p[3] = 255;
      }
    }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool WriteGif(const std::string& path, int width, int height, int frames) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  GifColorType colors[4] = {{255, 255, 255}, {255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 2, 0, map) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int f = 0; f < frames && ok; ++f) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    const int left = f * 4 % std::max(width / 2, 1);
    for (int y = 0; y < height && ok; ++y) {
      for (int x = 0; x < width; ++x)
        row[x] = (x >= left && x < left + width / 2 && y >= height / 4 && y < height / 4 + height / 2)
                     ? static_cast<GifPixelType>(f % 3 + 1)
                     : 0;
      ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
    }
  }
  GifFreeMapObject(map);
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool WritePnm(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n# gradient\n" << width << " " << height << "\n255\n";
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Gradient(x, y, width, height, &row[3 * static_cast<size_t>(x)]);
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

bool WriteCals(const std::string& path, int width, int height) {
  // The G4 strip of a one-page fax TIFF is the CALS body.
  const std::string temporary = path + ".g4.tif";
  if (!WriteFaxTiff(temporary, width, height, 1)) return false;
  std::vector<uint8_t> strip;
  if (TIFF* tiff = TIFFOpen(temporary.c_str(), "r")) {
    uint64_t* sizes = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &sizes) && sizes) {
      strip.resize(static_cast<size_t>(sizes[0]));
      if (TIFFReadRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size())) < 0) strip.clear();
    }
    TIFFClose(tiff);
  }
  std::filesystem::remove(temporary);
  if (strip.empty()) return false;
  char counts[64];
  std::snprintf(counts, sizeof counts, "%06d,%06d", width, height);
  const std::string records[] = {"srcdocid: sample", "dstdocid: NONE", "txtfilid: NONE", "figid: 1",
                                 "srcgph: NONE", "doccls: NONE", "rtype: 1", "rorient: 000,270",
                                 std::string("rpelcnt: ") + counts, "rdensty: 0200", "notes: NONE"};
  std::string header(2048, ' ');
  size_t at = 0;
  for (const std::string& record : records) {
    header.replace(at, record.size(), record);
    at += 128;
  }
  std::ofstream out(path, std::ios::binary);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  out.write(reinterpret_cast<const char*>(strip.data()), static_cast<std::streamsize>(strip.size()));
  return static_cast<bool>(out);
}

}  // namespace vm::fixtures
