// PNG pictures through libpng: 24-bit, pixels under half opacity counted as transparent.
// Files in sRGB (no gamma chunk, or sRGB's) are read a row at a time straight into the picture: a
// full-size 32-bit copy would double the fresh memory a large picture touches, which is most of
// what decoding it costs. 16-bit samples are scaled to 8 bits with no change of gamma (a file
// that names none is sRGB whatever its depth); interlaced files come in pass by pass. A file of
// another gamma, and any file the row reader stops on, goes through libpng's simplified reader,
// which gives the same pixels for the 8-bit files the row reader takes.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

constexpr png_fixed_point kSrgbGamma = 45455;

struct MemoryReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (count > reader->bytes.size() - reader->pos) png_error(png, "cut short");
  std::memcpy(out, reader->bytes.data() + reader->pos, count);
  reader->pos += count;
}

void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

class RowReader {
 public:
  explicit RowReader(std::span<const uint8_t> bytes) : reader_{bytes} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (info_) png_set_read_fn(png_, &reader_, ReadFromMemory);
  }
  ~RowReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

  // Reads the header and sets 8-bit BGR or BGRA rows; false when the file is not one this reader
  // takes. Holds no object with a destructor: libpng's errors jump out of it.
  bool Start() {
    if (!info_) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_info(png_, info_);
    int depth = 0, type = 0, interlace = 0;
    png_uint_32 width = 0, height = 0;
    png_get_IHDR(png_, info_, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    png_fixed_point gamma = 0;
    const bool srgb = !png_get_gAMA_fixed(png_, info_, &gamma) || gamma == kSrgbGamma;
    if (!srgb) return false;
    alpha_ = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
    width_ = width;
    height_ = height;
    if (depth == 16) png_set_scale_16(png_);
    passes_ = interlace == PNG_INTERLACE_NONE ? 1 : png_set_interlace_handling(png_);
    png_set_expand(png_);
    png_set_gray_to_rgb(png_);
    png_set_bgr(png_);
    png_read_update_info(png_, info_);
    return png_get_rowbytes(png_, info_) == width_ * (alpha_ ? 4 : 3);
  }

  bool Alpha() const { return alpha_; }
  // Interlaced files with alpha keep a whole 32-bit picture until the last pass.
  bool WholeAlpha() const { return alpha_ && passes_ > 1; }
  png_uint_32 Width() const { return width_; }
  png_uint_32 Height() const { return height_; }

  // The rows into the picture (and its transparency, through rows of Width() * 4 bytes when the
  // file has alpha: one row, or the whole picture for WholeAlpha), then the rest of the file;
  // false when the file is bad. Each pass of an interlaced file writes only its own pixels, so
  // the rows fill in place. Holds no object with a destructor: libpng's errors jump out of it.
  bool ReadRows(RasterImage& image, uint8_t* transparent, uint8_t* rows, bool& anyTransparent) {
    if (setjmp(png_jmpbuf(png_))) return false;
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int pass = 0; pass < passes_; ++pass) {
      for (png_uint_32 y = 0; y < height_; ++y) {
        if (!alpha_)
          png_read_row(png_, image.Row(static_cast<int32_t>(y)), nullptr);
        else
          png_read_row(png_, rows + (WholeAlpha() ? rowBytes * y : 0), nullptr);
        if (alpha_ && !WholeAlpha()) SplitAlpha(image, y, rows, transparent, anyTransparent);
      }
    }
    if (WholeAlpha())
      for (png_uint_32 y = 0; y < height_; ++y) SplitAlpha(image, y, rows + rowBytes * y, transparent, anyTransparent);
    png_read_end(png_, nullptr);
    return true;
  }

 private:
  // A BGRA row into the picture's row and its transparency.
  void SplitAlpha(RasterImage& image, png_uint_32 y, const uint8_t* row, uint8_t* transparent,
                  bool& anyTransparent) const {
    uint8_t* to = image.Row(static_cast<int32_t>(y));
    uint8_t* clear = transparent + static_cast<size_t>(width_) * y;
    for (png_uint_32 x = 0; x < width_; ++x) {
      std::memcpy(to + 3 * x, row + 4 * x, 3);
      if (row[4 * x + 3] < 128) clear[x] = 1, anyTransparent = true;
    }
  }

  MemoryReader reader_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  bool alpha_ = false;
  int passes_ = 1;
  png_uint_32 width_ = 0;
  png_uint_32 height_ = 0;
};

// Through the row reader; none when it does not take the file or stops on it.
std::unique_ptr<RasterImage> DecodeByRows(std::span<const uint8_t> bytes) {
  RowReader reader(bytes);
  if (!reader.Start()) return nullptr;
  // The picture and its transparency, and while it is read a 32-bit copy for WholeAlpha.
  const int bits = 24 + (reader.Alpha() ? kTransparencyBits : 0) + (reader.WholeAlpha() ? 32 : 0);
  if (!FitsMemory(reader.Width(), reader.Height(), bits, bytes.size())) return nullptr;
  auto image = NewImage(reader.Width(), reader.Height(), 24);
  if (!image) return nullptr;
  PixelBytes transparent(reader.Alpha() ? static_cast<size_t>(reader.Width()) * reader.Height() : 0);
  const size_t rowCount = reader.WholeAlpha() ? reader.Height() : 1;
  PixelBytes rows(reader.Alpha() ? static_cast<size_t>(reader.Width()) * 4 * rowCount : 0);
  bool any = false;
  if (!reader.ReadRows(*image, transparent.data(), rows.data(), any)) return nullptr;
  if (any) image->Transparent() = std::move(transparent);
  return image;
}

std::unique_ptr<RasterImage> DecodeSimplified(std::span<const uint8_t> bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return nullptr;
  const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  if (!FitsMemory(png.width, png.height, alpha ? 24 + 32 + kTransparencyBits : 24, bytes.size())) {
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
  PixelBytes pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return nullptr;
  PixelBytes transparent(width * png.height);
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

// Whether the file is long enough for the picture its header declares: deflate codes at most
// 258 bytes in two bits, so the compressed rows take at least 1/1032 of their size. A few bytes
// that declare a large picture are refused before it is made.
bool LongEnough(std::span<const uint8_t> bytes) {
  if (bytes.size() < 26) return false;
  auto be32 = [&](size_t at) {
    return uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 | uint64_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  const uint64_t width = be32(16), height = be32(20), depth = bytes[24];
  static constexpr uint64_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const uint64_t channels = bytes[25] < 7 ? kChannels[bytes[25]] : 0;
  // Sides past the pixel bound are the bound's to refuse, and their product could overflow.
  if (channels == 0 || width > UINT32_MAX / 2 || height > UINT32_MAX / 2 || !gdi::PicturePixelsFit(width, height))
    return true;
  const uint64_t rowBytes = (width * channels * depth + 7) / 8;
  if (static_cast<uint64_t>(bytes.size()) * 1032 >= rowBytes * height) return true;
  // A picture past the budget is refused as that (with its size noted), whatever the file holds.
  const bool alpha = channels == 2 || channels == 4;
  FitsMemory(static_cast<int64_t>(width), static_cast<int64_t>(height), alpha ? 24 + kTransparencyBits : 24,
             bytes.size());
  return false;
}

}  // namespace

std::unique_ptr<RasterImage> DecodePng(std::span<const uint8_t> bytes) {
  if (!LongEnough(bytes)) return nullptr;
  if (auto image = DecodeByRows(bytes)) return image;
  return DecodeSimplified(bytes);
}

}  // namespace vm::imaging
