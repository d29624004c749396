// A decoded picture held as a packed DIB in its own depth (1, 4, 8 or 24 bits per pixel), with
// an optional transparency mask, and the decoders that make one from a file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "gdi/PictureLimit.h"
#include "gdi/PixelAllocator.h"
#include "sys/HugeMapping.h"

namespace vm::imaging {

inline constexpr int32_t kMaxSide = 32767;

// Where picture-sized buffers live: megabytes written once, so each whole 2 MB of them comes in a
// huge page (a fresh page's fault costs more than its filling); the rest, and every buffer in a
// sanitizer build, in ordinary pages, so a picture takes no more memory than its size. Fresh
// memory is zero and a buffer made with only a size is not written: its pages cost nothing until
// its rows arrive, so a file cut short costs no more than the rows it holds.
// Counts the bytes of picture buffers made (in this process).
void NotePictureBytes(size_t bytes);
uint64_t PictureBytesMade();

template <class T>
struct PictureAllocator {
  using value_type = T;

  PictureAllocator() = default;
  template <class U>
  PictureAllocator(const PictureAllocator<U>&) {}

  static bool Mapped(size_t bytes) { return !gdi::kHeapCheckedBuild && bytes >= sys::kHugeUnit; }

  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    void* memory = Mapped(bytes) ? sys::MapHuge(bytes) : std::calloc(count, sizeof(T));
    if (!memory) throw std::bad_alloc();
    NotePictureBytes(bytes);
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (Mapped(bytes))
      sys::UnmapHuge(memory, bytes);
    else
      std::free(memory);
  }
  // Made without a value: left as the zero the memory came with.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const PictureAllocator<U>&) const { return true; }
};

using PixelBytes = std::vector<uint8_t, PictureAllocator<uint8_t>>;

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

class RasterImage {
 public:
  // Sides 1..32767, bits 1, 4, 8 or 24; colours for the indexed depths (at most 1 << bits).
  RasterImage(int32_t width, int32_t height, int bitCount, const std::vector<Rgb>& colors);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int BitCount() const { return bitCount_; }
  size_t RowBytes() const { return rowBytes_; }
  // Row y counted from the top, RowBytes() long.
  uint8_t* Row(int32_t y) { return bits_ + rowBytes_ * static_cast<size_t>(height_ - 1 - y); }
  const uint8_t* Row(int32_t y) const { return bits_ + rowBytes_ * static_cast<size_t>(height_ - 1 - y); }
  // The packed DIB: header, colours, rows.
  uint8_t* Dib() { return dib_.data(); }
  const uint8_t* Header() const { return dib_.data(); }
  const uint8_t* Bits() const { return bits_; }
  int ColorCount() const { return colorCount_; }
  Rgb Color(int index) const;
  // 0x00RRGGBB of the pixel at (x, y) from the top.
  uint32_t PixelAt(int32_t x, int32_t y) const;

  // Transparency: one byte a pixel, 1 where transparent; empty when the picture is opaque.
  PixelBytes& Transparent() { return transparent_; }
  const PixelBytes& Transparent() const { return transparent_; }
  bool HasTransparency() const { return !transparent_.empty(); }
  size_t Bytes() const { return dib_.size() + transparent_.size(); }

 private:
  int32_t width_;
  int32_t height_;
  int bitCount_;
  int colorCount_;
  size_t rowBytes_;
  PixelBytes dib_;
  uint8_t* bits_;
  PixelBytes transparent_;
};

// Whether a picture of that size is one to make when it holds `bitCount` bits a pixel at once
// (its rows, a decoder's buffers, its transparency and the copies drawing makes, together) besides
// `otherBytes` (the file read whole): sides up to kMaxSide, pixels within the picture bound,
// bytes within the picture budget (gdi/PictureLimit.h) and the memory limit. A refusal notes the
// size.
bool FitsMemory(int64_t width, int64_t height, int bitCount, size_t otherBytes = 0);
// Bits a pixel that a picture with transparency holds besides its rows: a byte a pixel while it
// is read, and for drawing a 1-bit mask and a 24-bit copy black where it is transparent.
inline constexpr int kTransparencyBits = 8 + 1 + 24;
// The size FitsMemory last refused (in this process); 0 x 0 when none since the last Forget.
struct RefusedSize {
  int64_t width = 0;
  int64_t height = 0;
};
RefusedSize LastRefusedSize();
void ForgetRefusedSize();
uint64_t MemoryLimit();
uint64_t SetMemoryLimit(uint64_t bytes);
// A new image when the size and depth are acceptable; none otherwise.
std::unique_ptr<RasterImage> NewImage(int64_t width, int64_t height, int bitCount,
                                      const std::vector<Rgb>& colors = {});

enum class Format { kUnknown, kTiff, kJpeg, kPng, kGif, kBmp, kPnm, kCals, kEps };
Format SniffFormat(std::span<const uint8_t> bytes);

// Each decoder answers the page (from 0) or none; a refusal never reads past the bytes.
std::unique_ptr<RasterImage> DecodeTiff(std::span<const uint8_t> bytes, int page);
std::unique_ptr<RasterImage> DecodeJpeg(std::span<const uint8_t> bytes);
std::unique_ptr<RasterImage> DecodePng(std::span<const uint8_t> bytes);
std::unique_ptr<RasterImage> DecodeGif(std::span<const uint8_t> bytes, int frame);
std::unique_ptr<RasterImage> DecodeBmp(std::span<const uint8_t> bytes);
std::unique_ptr<RasterImage> DecodePnm(std::span<const uint8_t> bytes);
std::unique_ptr<RasterImage> DecodeCals(std::span<const uint8_t> bytes);
// The TIFF preview's bytes of a DOS-binary EPS file; empty without one.
std::span<const uint8_t> EpsTiffPreview(std::span<const uint8_t> bytes);
int CountTiffPages(std::span<const uint8_t> bytes);
int CountGifFrames(std::span<const uint8_t> bytes);

// Sniffs and decodes the page; none for an unknown format, a page past the end or a bad file.
std::unique_ptr<RasterImage> DecodeAny(std::span<const uint8_t> bytes, int page);
// The number of pages: TIFF directories, GIF frames, else 1; 0 when the format is unknown.
int CountPages(std::span<const uint8_t> bytes);

}  // namespace vm::imaging
