// PNM pictures (P1 to P6): bitmaps stay 1 bit, grey maps become 8-bit with a grey table, pixel
// maps 24-bit; samples above 8 bits are scaled down.
#include <algorithm>
#include <cctype>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : b_(bytes) {}

  // The next decimal number of the header or of ASCII data; -1 when none or too large.
  int64_t Number() {
    SkipSpace();
    if (pos_ >= b_.size() || !std::isdigit(b_[pos_])) return -1;
    int64_t value = 0;
    while (pos_ < b_.size() && std::isdigit(b_[pos_])) {
      value = value * 10 + (b_[pos_++] - '0');
      if (value > 1 << 24) return -1;
    }
    return value;
  }
  // One "0" or "1" of a P1 file.
  int Bit() {
    SkipSpace();
    if (pos_ >= b_.size() || (b_[pos_] != '0' && b_[pos_] != '1')) return -1;
    return b_[pos_++] - '0';
  }
  // The single white-space byte that ends a binary header.
  bool EndHeader() {
    if (pos_ >= b_.size() || !std::isspace(b_[pos_])) return false;
    ++pos_;
    return true;
  }
  std::span<const uint8_t> Rest() const { return b_.subspan(pos_); }
  void Skip(size_t count) { pos_ += count; }

 private:
  void SkipSpace() {
    while (pos_ < b_.size()) {
      if (b_[pos_] == '#') {
        while (pos_ < b_.size() && b_[pos_] != '\n' && b_[pos_] != '\r') ++pos_;
      } else if (std::isspace(b_[pos_])) {
        ++pos_;
      } else {
        break;
      }
    }
  }

  std::span<const uint8_t> b_;
  size_t pos_ = 0;
};

std::vector<Rgb> Greys() {
  std::vector<Rgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  return colors;
}

}  // namespace

std::unique_ptr<RasterImage> DecodePnm(std::span<const uint8_t> bytes) {
  if (bytes.size() < 3 || bytes[0] != 'P') return nullptr;
  const int kind = bytes[1] - '0';
  if (kind < 1 || kind > 6) return nullptr;
  Reader in(bytes);
  in.Skip(2);
  const int64_t width = in.Number(), height = in.Number();
  const bool bitmap = kind == 1 || kind == 4;
  const int64_t maxval = bitmap ? 1 : in.Number();
  if (!FitsMemory(width, height, 1) || maxval < 1 || maxval > 65535) return nullptr;
  const bool color = kind == 3 || kind == 6;
  if (!FitsMemory(width, height, bitmap ? 1 : color ? 24 : 8, bytes.size())) return nullptr;
  // Every sample takes at least a byte of the file (a bit in P4): a file that cannot hold the
  // picture is refused before it is made.
  const int64_t samples = width * height * (color ? 3 : 1);
  if ((kind == 4 ? (width + 7) / 8 * height : samples) > static_cast<int64_t>(bytes.size())) return nullptr;
  std::unique_ptr<RasterImage> image =
      bitmap ? NewImage(width, height, 1, {{255, 255, 255}, {0, 0, 0}})
             : NewImage(width, height, color ? 24 : 8, color ? std::vector<Rgb>{} : Greys());
  if (!image) return nullptr;
  const int channels = color ? 3 : 1;
  const int sampleBytes = maxval > 255 ? 2 : 1;
  auto scale = [maxval](int64_t v) { return static_cast<uint8_t>(std::min<int64_t>(v, maxval) * 255 / maxval); };
  if (kind >= 4) {
    if (!in.EndHeader()) return nullptr;
    const std::span<const uint8_t> data = in.Rest();
    const size_t rowBytes = bitmap ? static_cast<size_t>((width + 7) / 8)
                                   : static_cast<size_t>(width) * channels * sampleBytes;
    if (rowBytes * static_cast<size_t>(height) > data.size()) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* from = data.data() + rowBytes * static_cast<size_t>(y);
      uint8_t* to = image->Row(y);
      if (bitmap) {
        std::copy_n(from, rowBytes, to);
        continue;
      }
      for (int64_t i = 0; i < width * channels; ++i) {
        const int64_t v = sampleBytes == 2 ? (from[2 * i] << 8 | from[2 * i + 1]) : from[i];
        // DIB pixels are blue, green, red.
        const int64_t at = color ? (i / 3) * 3 + (2 - i % 3) : i;
        to[at] = scale(v);
      }
    }
    return image;
  }
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* to = image->Row(y);
    for (int64_t i = 0; i < width * (bitmap ? 1 : channels); ++i) {
      if (bitmap) {
        const int bit = in.Bit();
        if (bit < 0) return nullptr;
        if (bit) to[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        continue;
      }
      const int64_t v = in.Number();
      if (v < 0) return nullptr;
      to[color ? (i / 3) * 3 + (2 - i % 3) : i] = scale(v);
    }
  }
  return image;
}

}  // namespace vm::imaging
