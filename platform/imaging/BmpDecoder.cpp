// BMP files: 1, 4, 8, 16, 24 and 32 bits (16 and 32 become 24), bottom-up or top-down,
// run-length coded 4- and 8-bit data decoded into 8-bit indexes. 16- and 32-bit pixels are read
// through their colour masks: 5-5-5 and 8-8-8 without BITFIELDS, any masks with them (after a
// 40-byte header, or in a longer one).
#include <algorithm>
#include <bit>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Run-length data into the 8-bit image's rows, the first run at the bottom; false on a bad run.
bool DecodeRle(std::span<const uint8_t> data, int bits, RasterImage& image) {
  const int32_t width = image.Width(), height = image.Height();
  int64_t x = 0, y = 0;
  size_t i = 0;
  auto put = [&](int index) {
    if (x < width && y < height) image.Row(static_cast<int32_t>(height - 1 - y))[x] = static_cast<uint8_t>(index);
    ++x;
  };
  while (i + 1 < data.size()) {
    const int count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int n = 0; n < count; ++n) put(bits == 8 ? value : (n % 2 == 0 ? value >> 4 : value & 0x0F));
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (i + 1 >= data.size()) return false;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {
      const size_t bytes = bits == 8 ? static_cast<size_t>(value) : (static_cast<size_t>(value) + 1) / 2;
      if (i + bytes > data.size()) return false;
      for (int n = 0; n < value; ++n) {
        const uint8_t b = data[i + (bits == 8 ? n : n / 2)];
        put(bits == 8 ? b : (n % 2 == 0 ? b >> 4 : b & 0x0F));
      }
      i += (bytes + 1) & ~size_t{1};
    }
    if (y > height) return false;
  }
  return true;
}

// One colour's bits of a 16- or 32-bit pixel, widened or narrowed to 8 bits: fewer bits are
// repeated to fill the byte (5 bits 10110 give 10110101), more keep their top 8.
class ColorMask {
 public:
  explicit ColorMask(uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), bits_(mask ? 32 - std::countl_zero(mask) - shift_ : 0) {}

  uint8_t Of(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<uint8_t>(value >> (bits_ - 8));
    uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += bits_) wide = wide << bits_ | value;
    return static_cast<uint8_t>(wide >> (filled - 8));
  }

 private:
  uint32_t mask_;
  int shift_;
  int bits_;
};

}  // namespace

std::unique_ptr<RasterImage> DecodeBmp(std::span<const uint8_t> b) {
  if (b.size() < 14 + 40) return nullptr;
  const uint32_t offset = Le32(&b[10]);
  const uint32_t headerSize = Le32(&b[14]);
  if (headerSize < 40 || headerSize > b.size() - 14) return nullptr;
  const int32_t width = static_cast<int32_t>(Le32(&b[18]));
  const int32_t rawHeight = static_cast<int32_t>(Le32(&b[22]));
  const int bits = Le16(&b[28]);
  const uint32_t compression = Le32(&b[30]);
  uint32_t used = Le32(&b[46]);
  if (rawHeight == INT32_MIN) return nullptr;
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  if (!FitsMemory(width, height, 1)) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  const bool rle = compression == 1 || compression == 2;
  // BITFIELDS (3), and ALPHABITFIELDS (6) whose alpha mask is not read.
  const bool masked = compression == 3 || compression == 6;
  if (!(compression == 0 || (masked && (bits == 16 || bits == 32)) || (compression == 1 && bits == 8) ||
        (compression == 2 && bits == 4)) || (rle && topDown))
    return nullptr;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (masked) {
    // Red, green and blue: in the header from its version 2 (52 bytes) on, else just after it.
    if (14 + 40 + 12 > b.size()) return nullptr;
    for (int i = 0; i < 3; ++i) masks[i] = Le32(&b[14 + 40 + 4 * i]);
  }
  std::vector<Rgb> colors;
  if (bits <= 8) {
    const uint32_t full = 1u << bits;
    if (used == 0 || used > full) used = full;
    const size_t table = 14 + static_cast<size_t>(headerSize);
    if (table + 4 * static_cast<size_t>(used) > b.size()) return nullptr;
    for (uint32_t i = 0; i < used; ++i) colors.push_back({b[table + 4 * i + 2], b[table + 4 * i + 1], b[table + 4 * i]});
  }
  if (offset >= b.size()) return nullptr;
  const std::span<const uint8_t> data = b.subspan(offset);
  const int outBits = rle ? 8 : bits >= 16 ? 24 : bits;
  if (!FitsMemory(width, height, outBits, b.size())) return nullptr;
  // Plain rows are all in the file before the picture is made; run-length rows fill it as they come.
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  if (!rle && rowBytes * static_cast<size_t>(height) > data.size()) return nullptr;
  auto image = NewImage(width, height, outBits, colors);
  if (!image) return nullptr;
  if (rle) return DecodeRle(data, bits, *image) ? std::move(image) : nullptr;
  const ColorMask red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = data.data() + rowBytes * static_cast<size_t>(topDown ? y : height - 1 - y);
    uint8_t* to = image->Row(y);
    if (bits == 16 || bits == 32) {
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t pixel = bits == 16 ? Le16(from + 2 * x) : Le32(from + 4 * x);
        to[3 * x] = blue.Of(pixel);
        to[3 * x + 1] = green.Of(pixel);
        to[3 * x + 2] = red.Of(pixel);
      }
    } else {
      std::copy_n(from, std::min(rowBytes, image->RowBytes()), to);
    }
  }
  return image;
}

}  // namespace vm::imaging
