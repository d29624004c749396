// The DIB block's layout.
#include "graphics/DibBlock.h"

#include <algorithm>

#include "gdi/PictureLimit.h"

namespace vm {

// Lays out a bitmap, and optionally its 1-bit mask, in a single byte vector and reads and writes
// it through computed offsets. AllocDib is the checked way in: it tests sides, depth, colours and
// total size before the constructor allocates. The accessors keep no separate copy of the
// dimensions but decode them from the header bytes, so changing a header field also moves where
// pixels and mask are found.
DibBlock::DibBlock(int32_t width, int32_t height, int bitCount, int colorCount, bool withMask)
    : hasMask_(withMask) {
  // For 10 x 2 pixels at 4 bits with 16 colours, a row is 8 bytes and the picture takes 40 + 64 +
  // 16 = 120. A mask adds 40 + 8 + 8, for a total of 176.
  const size_t image = RowSize(width, bitCount) * static_cast<size_t>(height);
  size_t total = kInfoHeaderSize + 4 * static_cast<size_t>(colorCount) + image;
  const size_t maskImage = RowSize(width, 1) * static_cast<size_t>(height);
  if (withMask) total += kInfoHeaderSize + 8 + maskImage;
  bytes_.assign(total, 0);
  PutInfoHeader(0, width, height, bitCount, image, colorCount);
  if (withMask) {
    // MaskOffset reads the size, depth and colour count back from the main header, so that header
    // must be written first. In the example above it gives 120.
    const size_t mask = MaskOffset();
    PutInfoHeader(mask, width, height, 1, maskImage, 2);
    // Black, then white: a set mask bit is white, the opaque part.
    bytes_[mask + kInfoHeaderSize + 4] = 255;
    bytes_[mask + kInfoHeaderSize + 5] = 255;
    bytes_[mask + kInfoHeaderSize + 6] = 255;
  }
}

// Fields not written here, the compression at 16 among them, keep the zeros of the fresh block.
void DibBlock::PutInfoHeader(size_t base, int32_t width, int32_t height, int bitCount,
                             size_t imageSize, int colorCount) {
  Put32(base, 0, kInfoHeaderSize);
  Put32(base, 4, static_cast<uint32_t>(width));
  Put32(base, 8, static_cast<uint32_t>(height));
  Put16(base, 12, 1);
  Put16(base, 14, static_cast<uint16_t>(bitCount));
  Put32(base, 20, static_cast<uint32_t>(imageSize));
  Put32(base, 32, static_cast<uint32_t>(colorCount));
}

// The index is not checked: it must be below the colour count, as the bytes after the table are
// pixels.
void DibBlock::SetColor(int index, uint8_t red, uint8_t green, uint8_t blue) {
  uint8_t* entry = Colors() + 4 * static_cast<size_t>(index);
  entry[0] = blue;
  entry[1] = green;
  entry[2] = red;
  entry[3] = 0;
}

int DibBlock::PixelAt(int32_t x, int32_t y) const {
  const uint8_t* row = Bits() + RowBytes() * static_cast<size_t>(Height() - 1 - y);
  switch (BitCount()) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 5.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    case 8: return row[x];
    // At 24 bits the result is the colour itself, not an index, with blue in the low byte and red
    // in the third.
    default: {
      const uint8_t* p = row + 3 * static_cast<size_t>(x);
      return p[0] | p[1] << 8 | p[2] << 16;
    }
  }
}

// Valid only for a block made with a mask; without one the offset points past the end of the
// bytes.
bool DibBlock::MaskAt(int32_t x, int32_t y) const {
  const uint8_t* row = MaskBits() + MaskRowBytes() * static_cast<size_t>(Height() - 1 - y);
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

int32_t DibBlock::Field32(size_t base, size_t offset) const {
  const uint8_t* p = bytes_.data() + base + offset;
  // The top byte is widened to unsigned before the shift, since 128 or more shifted by 24 does not
  // fit a signed int. Joining single bytes keeps the layout little-endian on any host.
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int DibBlock::Field16(size_t base, size_t offset) const {
  const uint8_t* p = bytes_.data() + base + offset;
  return p[0] | p[1] << 8;
}

void DibBlock::Put32(size_t base, size_t offset, uint32_t value) {
  uint8_t* p = bytes_.data() + base + offset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void DibBlock::Put16(size_t base, size_t offset, uint16_t value) {
  uint8_t* p = bytes_.data() + base + offset;
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

std::unique_ptr<DibBlock> AllocDib(int32_t width, int32_t height, int bitCount, int colorCount,
                                   bool withMask) {
  // The sides are tested first, so the pixel bound and the sums below see only values from 1 to
  // 32767.
  if (width < 1 || width > DibBlock::kMaxSide || height < 1 || height > DibBlock::kMaxSide ||
      !gdi::PicturePixelsFit(width, height))
    return nullptr;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return nullptr;
  if (colorCount < 0 || colorCount > 256) return nullptr;
  // Sides below 2^15 keep every product below 2^47: no overflow in size_t.
  size_t total = DibBlock::kInfoHeaderSize + 4 * static_cast<size_t>(colorCount) +
                 DibBlock::RowSize(width, bitCount) * static_cast<size_t>(height);
  if (withMask)
    total += DibBlock::kInfoHeaderSize + 8 + DibBlock::RowSize(width, 1) * static_cast<size_t>(height);
  // The total repeats the constructor's sum, and the two must change together or this limit no
  // longer describes what is allocated.
  if (total > std::min(DibBlock::kMaxBytes, static_cast<size_t>(gdi::kPictureBudgetBytes))) return nullptr;
  return std::make_unique<DibBlock>(width, height, bitCount, colorCount, withMask);
}

}  // namespace vm
