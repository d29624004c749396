// A device-independent bitmap as one block of bytes: a 40-byte info header, the colour table
// (blue, green, red, 0 per entry) and the pixel rows, bottom row first, each padded to 4 bytes;
// optionally a 1-bit mask DIB of the same size directly after the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vm {

class DibBlock {
 public:
  static constexpr size_t kInfoHeaderSize = 40;
  // No picture larger than this is made: a file cannot ask for more memory than that.
  static constexpr size_t kMaxBytes = size_t{256} << 20;
  // Natural sizes are 16-bit.
  static constexpr int32_t kMaxSide = 32767;

  // Bytes of one padded row of that width and bit count.
  static size_t RowSize(int32_t width, int bitCount) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
  }

  // Header and mask layout as AllocDib writes them; the pixels and colours are zero.
  DibBlock(int32_t width, int32_t height, int bitCount, int colorCount, bool withMask);

  int32_t Width() const { return Field32(0, 4); }
  int32_t Height() const { return Field32(0, 8); }
  int BitCount() const { return Field16(0, 14); }
  int ColorCount() const { return Field32(0, 32); }
  uint32_t Compression() const { return static_cast<uint32_t>(Field32(0, 16)); }
  size_t RowBytes() const { return RowSize(Width(), BitCount()); }
  size_t ImageSize() const { return RowBytes() * static_cast<size_t>(Height()); }

  // The whole block, as a host would receive it.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // The info header followed by the colour table.
  const uint8_t* Header() const { return bytes_.data(); }
  uint8_t* Colors() { return bytes_.data() + kInfoHeaderSize; }
  const uint8_t* Colors() const { return bytes_.data() + kInfoHeaderSize; }
  uint8_t* Bits() { return bytes_.data() + BitsOffset(); }
  const uint8_t* Bits() const { return bytes_.data() + BitsOffset(); }
  // Row y of the picture counted from its top.
  uint8_t* TopRow(int32_t y) { return Bits() + RowBytes() * static_cast<size_t>(Height() - 1 - y); }
  void SetColor(int index, uint8_t red, uint8_t green, uint8_t blue);

  bool HasMask() const { return hasMask_; }
  // The mask's own info header and colour table (black, white), then its rows.
  const uint8_t* MaskHeader() const { return bytes_.data() + MaskOffset(); }
  uint8_t* MaskBits() { return bytes_.data() + MaskOffset() + kInfoHeaderSize + 8; }
  const uint8_t* MaskBits() const { return bytes_.data() + MaskOffset() + kInfoHeaderSize + 8; }
  size_t MaskRowBytes() const { return RowSize(Width(), 1); }
  uint8_t* MaskTopRow(int32_t y) {
    return MaskBits() + MaskRowBytes() * static_cast<size_t>(Height() - 1 - y);
  }

  // Header fields a reader copies from its file.
  void SetHeaderField32(size_t offset, uint32_t value) { Put32(0, offset, value); }

  // The colour index of a pixel (x from the left, y from the top); the mask bit likewise.
  int PixelAt(int32_t x, int32_t y) const;
  bool MaskAt(int32_t x, int32_t y) const;

 private:
  size_t BitsOffset() const { return kInfoHeaderSize + 4 * static_cast<size_t>(ColorCount()); }
  size_t MaskOffset() const { return BitsOffset() + ImageSize(); }
  int32_t Field32(size_t base, size_t offset) const;
  int Field16(size_t base, size_t offset) const;
  void Put32(size_t base, size_t offset, uint32_t value);
  void Put16(size_t base, size_t offset, uint16_t value);
  void PutInfoHeader(size_t base, int32_t width, int32_t height, int bitCount, size_t imageSize,
                     int colorCount);

  std::vector<uint8_t> bytes_;
  bool hasMask_;
};

// A zeroed block for a picture of that size, or none when the sides are not 1..32767, the bit
// count is not 1, 4, 8 or 24, the picture passes the pixel bound (gdi/PictureLimit.h), or the
// block would be larger than kMaxBytes or a picture's budget.
std::unique_ptr<DibBlock> AllocDib(int32_t width, int32_t height, int bitCount, int colorCount,
                                   bool withMask);

}  // namespace vm
