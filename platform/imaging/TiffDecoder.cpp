// TIFF pages through libtiff, read from memory: bilevel pages (CCITT G3/G4 fax among them) stay
// one bit per pixel, every other kind becomes 24-bit through libtiff's RGBA reader.
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

constexpr int kMaxPages = 65535;

struct MemFile {
  std::span<const uint8_t> bytes;
  uint64_t pos = 0;
};

tmsize_t ReadMem(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemFile*>(handle);
  if (size <= 0 || file->pos >= file->bytes.size()) return 0;
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->pos);
  std::memcpy(buffer, file->bytes.data() + file->pos, static_cast<size_t>(count));
  file->pos += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t WriteMem(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekMem(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemFile*>(handle);
  uint64_t base = whence == SEEK_CUR ? file->pos : whence == SEEK_END ? file->bytes.size() : 0;
  file->pos = base + offset;
  return file->pos;
}
int CloseMem(thandle_t) { return 0; }
toff_t SizeMem(thandle_t handle) { return static_cast<MemFile*>(handle)->bytes.size(); }
int MapMem(thandle_t, void**, toff_t*) { return 0; }
void UnmapMem(thandle_t, void*, toff_t) {}

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Closes the TIFF when it goes.
struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr Open(MemFile& file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<uint64_t>(MemoryLimit(), INT32_MAX)));
  // "m": no memory mapping; "h": the header only, directories read on demand.
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, ReadMem, WriteMem, SeekMem, CloseMem, SizeMem, MapMem,
                                 UnmapMem, options);
  TIFFOpenOptionsFree(options);
  return TiffPtr(tiff);
}

std::unique_ptr<RasterImage> DecodeBilevel(TIFF* tiff, uint32_t width, uint32_t height, uint16_t photometric) {
  const std::vector<Rgb> colors = photometric == PHOTOMETRIC_MINISWHITE
                                      ? std::vector<Rgb>{{255, 255, 255}, {0, 0, 0}}
                                      : std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}};
  auto image = NewImage(width, height, 1, colors);
  if (!image) return nullptr;
  const tmsize_t lineSize = TIFFScanlineSize(tiff);
  const size_t used = (width + 7) / 8;
  if (lineSize <= 0 || static_cast<size_t>(lineSize) < used) return nullptr;
  std::vector<uint8_t> line(static_cast<size_t>(lineSize));
  for (uint32_t y = 0; y < height; ++y) {
    if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) return nullptr;
    std::memcpy(image->Row(static_cast<int32_t>(y)), line.data(), used);
  }
  return image;
}

// Rows of 0xAABBGGRR words into the picture and its transparency.
void PutRgba(RasterImage& image, PixelBytes& transparent, bool& anyTransparent, const uint32_t* raster,
             uint32_t first, uint32_t count) {
  const uint32_t width = static_cast<uint32_t>(image.Width());
  for (uint32_t y = first; y < first + count; ++y) {
    uint8_t* row = image.Row(static_cast<int32_t>(y));
    const uint32_t* from = raster + static_cast<size_t>(y - first) * width;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = from[x];
      row[3 * x] = static_cast<uint8_t>(TIFFGetB(p));
      row[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(p));
      row[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(p));
      if (TIFFGetA(p) < 128) transparent[static_cast<size_t>(y) * width + x] = 1, anyTransparent = true;
    }
  }
}

// Rows a band read through the RGBA reader takes at once.
constexpr uint32_t kBandRows = 256;

std::unique_ptr<RasterImage> DecodeRgba(TIFF* tiff, uint32_t width, uint32_t height, size_t fileBytes) {
  uint16_t extra = 0, orientation = ORIENTATION_TOPLEFT;
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra, &extraKinds);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  // Pages stored top row first are read a band of whole strips or tiles at a time; the others
  // whole. The band's 32-bit rows and the library's buffer for a strip (or a row of tiles) are
  // held beside the picture.
  const bool banded = orientation == ORIENTATION_TOPLEFT;
  uint32_t unit = height;
  uint64_t buffer = 0;
  if (TIFFIsTiled(tiff)) {
    uint32_t tileWidth = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit);
    if (tileWidth > 0) buffer = TIFFTileSize64(tiff) * ((uint64_t{width} + tileWidth - 1) / tileWidth);
  } else {
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    buffer = TIFFStripSize64(tiff);
  }
  unit = std::clamp<uint32_t>(unit, 1, height);
  const uint32_t band = banded ? std::min(height, unit * std::max<uint32_t>(1, kBandRows / unit)) : height;
  const uint64_t working = buffer + uint64_t{band} * width * 4;
  const int bits = 24 + (extra > 0 ? kTransparencyBits : 0);
  if (!FitsMemory(width, height, bits, fileBytes + std::min<uint64_t>(working, SIZE_MAX / 2))) return nullptr;
  auto image = NewImage(width, height, 24);
  if (!image) return nullptr;
  bool anyTransparent = false;
  PixelBytes transparent(static_cast<size_t>(width) * height);
  if (!banded) {
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) return nullptr;
    PutRgba(*image, transparent, anyTransparent, raster.data(), 0, height);
  } else {
    char message[1024] = {};
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&reader, tiff, 0, message)) return nullptr;
    reader.req_orientation = ORIENTATION_TOPLEFT;
    std::vector<uint32_t> raster(static_cast<size_t>(width) * band);
    bool read = true;
    for (uint32_t y = 0; y < height && read; y += band) {
      const uint32_t rows = std::min(band, height - y);
      reader.row_offset = static_cast<int>(y);
      reader.col_offset = 0;
      read = TIFFRGBAImageGet(&reader, raster.data(), width, rows) != 0;
      if (read) PutRgba(*image, transparent, anyTransparent, raster.data(), y, rows);
    }
    TIFFRGBAImageEnd(&reader);
    if (!read) return nullptr;
  }
  if (anyTransparent) image->Transparent() = std::move(transparent);
  return image;
}

// Whether the file is long enough for the page it declares, where the page's compression has a
// greatest ratio: a few bytes that declare a large page are refused before it is made.
bool LongEnough(TIFF* tiff, uint32_t width, uint32_t height, size_t fileBytes) {
  uint16_t compression = COMPRESSION_NONE, bits = 1, samples = 1;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  uint64_t ratio = 0;
  switch (compression) {
    case COMPRESSION_NONE: ratio = 1; break;
    case COMPRESSION_PACKBITS: ratio = 64; break;  // 128 bytes from two
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: ratio = 1032; break;  // 258 bytes from two bits
    case COMPRESSION_LZW: ratio = 4096; break;  // a code of at least 9 bits for at most 4096 bytes
    default: return true;  // fax, JPEG and the rest: no useful bound
  }
  const uint64_t rowBytes = (uint64_t{width} * samples * bits + 7) / 8;
  return uint64_t{fileBytes} * ratio >= rowBytes * height;
}

}  // namespace

std::unique_ptr<RasterImage> DecodeTiff(std::span<const uint8_t> bytes, int page) {
  if (page < 0 || page >= kMaxPages) return nullptr;
  MemFile file{bytes};
  TiffPtr tiff = Open(file);
  if (!tiff) return nullptr;
  if (page > 0 && !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(page))) return nullptr;
  uint32_t width = 0, height = 0;
  uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
    return nullptr;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  const bool bilevel = bits == 1 && samples == 1 && !TIFFIsTiled(tiff.get()) &&
                       (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
  if (!FitsMemory(width, height, bilevel ? 1 : 24, bytes.size()) ||
      !LongEnough(tiff.get(), width, height, bytes.size()))
    return nullptr;
  if (bilevel) return DecodeBilevel(tiff.get(), width, height, photometric);
  return DecodeRgba(tiff.get(), width, height, bytes.size());
}

int CountTiffPages(std::span<const uint8_t> bytes) {
  MemFile file{bytes};
  TiffPtr tiff = Open(file);
  if (!tiff) return 0;
  // libtiff stops at a directory chain that loops back.
  int count = 1;
  while (count < kMaxPages && TIFFReadDirectory(tiff.get())) ++count;
  return count;
}

}  // namespace vm::imaging
