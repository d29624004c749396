// BMP files: 1, 4, 8, 24 and 32 bits (32 becomes 24), bottom-up or top-down, run-length coded
// 4- and 8-bit data decoded into 8-bit indexes.
#include <algorithm>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Run-length data into one index byte a pixel, rows from the bottom; false on a bad run.
bool DecodeRle(std::span<const uint8_t> data, int bits, int32_t width, int32_t height, std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(width) * height, 0);
  int64_t x = 0, y = 0;
  size_t i = 0;
  auto put = [&](int index) {
    if (x < width && y < height) out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(index);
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
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  const bool rle = compression == 1 || compression == 2;
  if (!(compression == 0 || (compression == 3 && bits == 32) || (compression == 1 && bits == 8) ||
        (compression == 2 && bits == 4)) || (rle && topDown))
    return nullptr;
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
  const int outBits = rle ? 8 : bits == 32 ? 24 : bits;
  auto image = NewImage(width, height, outBits, colors);
  if (!image) return nullptr;
  if (rle) {
    std::vector<uint8_t> indexes;
    if (!DecodeRle(data, bits, width, height, indexes)) return nullptr;
    for (int32_t y = 0; y < height; ++y)
      std::copy_n(indexes.data() + static_cast<size_t>(height - 1 - y) * width, width, image->Row(y));
    return image;
  }
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  if (rowBytes * static_cast<size_t>(height) > data.size()) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = data.data() + rowBytes * static_cast<size_t>(topDown ? y : height - 1 - y);
    uint8_t* to = image->Row(y);
    if (bits == 32) {
      for (int32_t x = 0; x < width; ++x) std::copy_n(from + 4 * x, 3, to + 3 * x);
    } else {
      std::copy_n(from, std::min(rowBytes, image->RowBytes()), to);
    }
  }
  return image;
}

}  // namespace vm::imaging
