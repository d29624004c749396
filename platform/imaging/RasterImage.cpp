// Decoded pictures, the memory limit and format sniffing.
#include "imaging/RasterImage.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>

namespace vm::imaging {

namespace {

// Rows of a picture may take 512 MiB until SetMemoryLimit changes it; atomic, so the limit can be
// read and replaced from different threads without a lock.
std::atomic<uint64_t> memoryLimit{512ull << 20};
// Not thread_local: this library is loaded and unloaded at run time, and a thread-local of an
// unloaded library leaves the leak checker's scan of thread storage reading a dead block.
std::mutex refusedMutex;
// Guarded by refusedMutex, so a reader never gets the width of one refusal with the height of
// another.
RefusedSize refusedSize;

// Writes the low byte first whatever the host's byte order, as DIB headers require.
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// DIB rows are padded to whole 32-bit words: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes,
// 5 pixels at 24 bits give 16.
size_t RowBytesOf(int64_t width, int bitCount) {
  return static_cast<size_t>((width * bitCount + 31) / 32 * 4);
}

}  // namespace

namespace {
std::atomic<uint64_t> pictureBytesMade{0};
}  // namespace

void NotePictureBytes(size_t bytes) { pictureBytesMade.fetch_add(bytes, std::memory_order_relaxed); }
uint64_t PictureBytesMade() { return pictureBytesMade.load(std::memory_order_relaxed); }

uint64_t MemoryLimit() { return memoryLimit.load(); }
// Hands back the previous limit, so a caller can restore it.
uint64_t SetMemoryLimit(uint64_t bytes) { return memoryLimit.exchange(bytes); }

// A side below 1 is refused without being noted. The side checks come first, so the row arithmetic
// after them works on small numbers. The memory limit is compared with the padded rows alone;
// otherBytes counts only in PictureBytesFit.
bool FitsMemory(int64_t width, int64_t height, int bitCount, size_t otherBytes) {
  if (width < 1 || height < 1) return false;
  const bool fits = width <= kMaxSide && height <= kMaxSide &&
                    gdi::PictureBytesFit(width, height, bitCount, static_cast<int64_t>(otherBytes)) &&
                    static_cast<uint64_t>(RowBytesOf(width, bitCount)) * static_cast<uint64_t>(height) <= MemoryLimit();
  if (!fits) {
    std::lock_guard lock(refusedMutex);
    refusedSize = {width, height};
  }
  return fits;
}

RefusedSize LastRefusedSize() {
  std::lock_guard lock(refusedMutex);
  return refusedSize;
}
void ForgetRefusedSize() {
  std::lock_guard lock(refusedMutex);
  refusedSize = {};
}

// Lays out one block: a 40-byte header, four bytes a colour, then the rows. Nothing is checked
// here, so sizes must have passed NewImage's tests. bits_ points into dib_, which must not be
// resized afterwards.
RasterImage::RasterImage(int32_t width, int32_t height, int bitCount, const std::vector<Rgb>& colors)
    : width_(width), height_(height), bitCount_(bitCount), rowBytes_(RowBytesOf(width, bitCount)) {
  // Colours beyond what the depth can index are dropped: 300 colours at 8 bits keep 256.
  colorCount_ = bitCount == 24 ? 0 : static_cast<int>(std::min<size_t>(colors.size(), size_t{1} << bitCount));
  const size_t headerBytes = 40 + 4 * static_cast<size_t>(colorCount_);
  // The allocator leaves new bytes zero, so header fields not set below read as 0 and rows that a
  // decoder never fills hold index 0 or black.
  dib_.resize(headerBytes + rowBytes_ * static_cast<size_t>(height));
  uint8_t* h = dib_.data();
  Put32(h, 40);
  Put32(h + 4, static_cast<uint32_t>(width));
  // A positive height marks a bottom-up DIB, which is why Row counts back from the last row.
  Put32(h + 8, static_cast<uint32_t>(height));
  h[12] = 1;
  h[14] = static_cast<uint8_t>(bitCount);
  Put32(h + 20, static_cast<uint32_t>(rowBytes_ * static_cast<size_t>(height)));
  Put32(h + 32, static_cast<uint32_t>(colorCount_));
  for (int i = 0; i < colorCount_; ++i) {
    uint8_t* entry = h + 40 + 4 * i;
    entry[0] = colors[i].blue;
    entry[1] = colors[i].green;
    entry[2] = colors[i].red;
  }
  bits_ = dib_.data() + headerBytes;
}

// An index beyond the table gives black, so pixels of a picture with a short table can still be
// looked up.
Rgb RasterImage::Color(int index) const {
  if (index < 0 || index >= colorCount_) return {};
  const uint8_t* entry = dib_.data() + 40 + 4 * index;
  return {entry[2], entry[1], entry[0]};
}

// The caller keeps x and y inside the picture; they are not checked.
uint32_t RasterImage::PixelAt(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  int index = 0;
  switch (bitCount_) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
    case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F; break;
    case 8: index = row[x]; break;
    default: {
      const uint8_t* p = row + 3 * static_cast<size_t>(x);
      return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
    }
  }
  const Rgb c = Color(index);
  return static_cast<uint32_t>(c.red) << 16 | c.green << 8 | c.blue;
}

// Unfit sizes and depths give null, but a failed allocation throws std::bad_alloc. The sides are
// narrowed to 32 bits only after FitsMemory has held them to kMaxSide.
std::unique_ptr<RasterImage> NewImage(int64_t width, int64_t height, int bitCount, const std::vector<Rgb>& colors) {
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return nullptr;
  if (!FitsMemory(width, height, bitCount)) return nullptr;
  return std::make_unique<RasterImage>(static_cast<int32_t>(width), static_cast<int32_t>(height), bitCount, colors);
}

Format SniffFormat(std::span<const uint8_t> b) {
  auto starts = [&](std::string_view key) {
    return b.size() >= key.size() && std::memcmp(b.data(), key.data(), key.size()) == 0;
  };
  // The lengths are given because the signatures contain a zero byte, which would otherwise end
  // the string early.
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return Format::kTiff;
  if (starts("\xFF\xD8\xFF")) return Format::kJpeg;
  if (starts("\x89PNG\r\n\x1A\n")) return Format::kPng;
  if (starts("GIF87a") || starts("GIF89a")) return Format::kGif;
  if (starts("\xC5\xD0\xD3\xC6")) return Format::kEps;
  if (starts("BM")) return Format::kBmp;
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' &&
      (b[2] == ' ' || b[2] == '\t' || b[2] == '\r' || b[2] == '\n' || b[2] == '#'))
    return Format::kPnm;
  // A CALS raster file opens with 128-byte text records, one of them the pixel count.
  if (b.size() >= 2048) {
    const std::string_view head(reinterpret_cast<const char*>(b.data()), 2048);
    if (head.find("rpelcnt:") != std::string_view::npos && head.find("rtype:") != std::string_view::npos)
      return Format::kCals;
  }
  return Format::kUnknown;
}

std::unique_ptr<RasterImage> DecodeAny(std::span<const uint8_t> bytes, int page) {
  if (page < 0) return nullptr;
  const Format format = SniffFormat(bytes);
  if (format == Format::kTiff) return DecodeTiff(bytes, page);
  if (format == Format::kGif) return DecodeGif(bytes, page);
  if (page != 0) return nullptr;
  switch (format) {
    case Format::kJpeg: return DecodeJpeg(bytes);
    case Format::kPng: return DecodePng(bytes);
    case Format::kBmp: return DecodeBmp(bytes);
    case Format::kPnm: return DecodePnm(bytes);
    case Format::kCals: return DecodeCals(bytes);
    // Only the embedded TIFF preview is decoded, never the PostScript itself.
    case Format::kEps: {
      const std::span<const uint8_t> preview = EpsTiffPreview(bytes);
      return preview.empty() ? nullptr : DecodeTiff(preview, 0);
    }
    default: return nullptr;
  }
}

// Outside TIFF and GIF only the signature is looked at, so a count of 1 does not promise that the
// page decodes.
int CountPages(std::span<const uint8_t> bytes) {
  switch (SniffFormat(bytes)) {
    case Format::kUnknown: return 0;
    case Format::kTiff: return CountTiffPages(bytes);
    case Format::kGif: return CountGifFrames(bytes);
    default: return 1;
  }
}

std::span<const uint8_t> EpsTiffPreview(std::span<const uint8_t> b) {
  if (b.size() < 30) return {};
  // Little-endian; the top byte is widened before its shift so that it cannot land in an int's
  // sign bit.
  auto at = [&](size_t i) { return static_cast<uint64_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16) | uint64_t{b[i + 3]} << 24; };
  const uint64_t offset = at(20), length = at(24);
  // Subtracting is sound once offset is known to be within the file: with 1000 bytes, offset 900
  // and length 200, 200 > 100 refuses.
  if (length == 0 || offset > b.size() || length > b.size() - offset) return {};
  return b.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

}  // namespace vm::imaging
