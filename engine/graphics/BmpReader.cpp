// BMP files into DIB blocks.
#include "graphics/BmpReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi/PictureLimit.h"
#include "graphics/PictureTooLarge.h"
#include "sgml/resources/InStream.h"

namespace vm {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr size_t kFileHeaderSize = 14;

uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// Writes decoded pixels into the rows of a block, dropping what falls outside a row or below
// the last row, so that no run in a file can reach past the picture.
class RunWriter {
 public:
  RunWriter(DibBlock& dib, int bitCount) : dib_(dib), bitCount_(bitCount) {}

  bool Done() const { return y_ >= dib_.Height(); }
  void Put(int index) {
    if (Done() || x_ >= dib_.Width()) {
      ++x_;
      return;
    }
    uint8_t* row = dib_.Bits() + dib_.RowBytes() * static_cast<size_t>(y_);
    if (bitCount_ == 8) {
      row[x_] = static_cast<uint8_t>(index);
    } else if (x_ % 2 == 0) {
      row[x_ / 2] = static_cast<uint8_t>((row[x_ / 2] & 0x0F) | (index & 0x0F) << 4);
    } else {
      row[x_ / 2] = static_cast<uint8_t>((row[x_ / 2] & 0xF0) | (index & 0x0F));
    }
    ++x_;
  }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  void Delta(int dx, int dy) {
    x_ += dx;
    y_ += dy;
  }

 private:
  DibBlock& dib_;
  int bitCount_;
  int32_t x_ = 0;
  int32_t y_ = 0;  // counted from the bottom, as the rows are stored
};

// Run-length data (bottom row first) into the block's rows; a missing end keeps the rest zero.
void DecodeRuns(const std::vector<uint8_t>& data, DibBlock& dib, int bitCount) {
  RunWriter out(dib, bitCount);
  size_t at = 0;
  const size_t size = data.size();
  while (at + 1 < size && !out.Done()) {
    const int count = data[at];
    const int value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i)
        out.Put(bitCount == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F));
      continue;
    }
    if (value == 0) {
      out.EndOfLine();
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 1 >= size) return;
      out.Delta(data[at], data[at + 1]);
      at += 2;
    } else {
      // An absolute run of `value` pixels, its bytes padded to an even count.
      const size_t bytes = bitCount == 8 ? static_cast<size_t>(value) : (static_cast<size_t>(value) + 1) / 2;
      if (at + bytes > size) return;
      for (int i = 0; i < value; ++i) {
        const uint8_t b = data[at + (bitCount == 8 ? i : i / 2)];
        out.Put(bitCount == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0F));
      }
      at += bytes + (bytes & 1);
    }
  }
}

// Reads exactly n bytes into a vector grown as they arrive, so that a size taken from the file
// allocates only what the file really holds.
bool ReadExactly(InStream& input, size_t n, std::vector<uint8_t>& out) {
  constexpr size_t kStep = 1 << 16;
  out.clear();
  while (out.size() < n) {
    const size_t want = std::min(kStep, n - out.size());
    const size_t had = out.size();
    out.resize(had + want);
    const size_t got = input.Read(out.data() + had, want);
    if (got < want) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<DibBlock> ReadBmp(InStream& input) {
  uint8_t file[kFileHeaderSize];
  if (input.Read(file, sizeof file) != sizeof file || file[0] != 'B' || file[1] != 'M')
    return nullptr;
  uint8_t info[DibBlock::kInfoHeaderSize];
  if (input.Read(info, sizeof info) != sizeof info || Le32(info) != DibBlock::kInfoHeaderSize)
    return nullptr;
  const int32_t width = static_cast<int32_t>(Le32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(Le32(info + 8));
  const int bitCount = static_cast<int>(Le16(info + 14));
  const uint32_t compression = Le32(info + 16);
  const uint32_t sizeImage = Le32(info + 20);
  const uint32_t clrUsed = Le32(info + 32);

  int colors = 0;
  switch (bitCount) {
    case 1: colors = 2; break;
    case 4: colors = 16; break;
    case 8: colors = 256; break;
    default: return nullptr;
  }
  if (clrUsed != 0) {
    if (clrUsed > static_cast<uint32_t>(colors)) return nullptr;
    colors = static_cast<int>(clrUsed);
  }
  // INT32_MIN has no positive form; a top-down picture is never run-length coded.
  if (rawHeight == INT32_MIN) return nullptr;
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  if (compression == kBiRle8 ? bitCount != 8 : compression == kBiRle4 ? bitCount != 4 : compression != kBiRgb)
    return nullptr;
  if (compression != kBiRgb && (sizeImage == 0 || topDown)) return nullptr;

  // Everything is read before the block is made, so a small file that claims a large picture
  // costs no large allocation.
  if (width < 1 || height < 1) return nullptr;
  // Within the pixel bound, and with the file's pixels held beside the picture made of them
  // within a picture's budget.
  const size_t rowBytes = DibBlock::RowSize(width, bitCount);
  const size_t wanted = compression == kBiRgb ? rowBytes * static_cast<size_t>(height) : sizeImage;
  if (width > DibBlock::kMaxSide || height > DibBlock::kMaxSide ||
      !gdi::PictureBytesFit(width, height, bitCount, static_cast<int64_t>(std::min<size_t>(wanted, INT64_MAX)))) {
    ShowPictureTooLarge(width, height);
    return nullptr;
  }
  std::vector<uint8_t> table;
  std::vector<uint8_t> pixels;
  if (!ReadExactly(input, 4 * static_cast<size_t>(colors), table)) return nullptr;
  if (!ReadExactly(input, wanted, pixels)) return nullptr;

  auto dib = AllocDib(width, height, bitCount, colors, false);
  if (!dib) return nullptr;
  for (size_t field : {24u, 28u, 36u}) dib->SetHeaderField32(field, Le32(info + field));
  if (Le32(info + 36) > static_cast<uint32_t>(colors)) dib->SetHeaderField32(36, 0);
  for (int i = 0; i < colors; ++i) dib->SetColor(i, table[4 * i + 2], table[4 * i + 1], table[4 * i]);

  if (compression == kBiRgb) {
    for (int32_t y = 0; y < height; ++y) {
      const int32_t stored = topDown ? height - 1 - y : y;
      std::memcpy(dib->Bits() + rowBytes * static_cast<size_t>(stored),
                  pixels.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    }
    return dib;
  }
  DecodeRuns(pixels, *dib, bitCount);
  return dib;
}

}  // namespace vm
