// Device-independent bitmaps drawn and converted on the pixel words, and inversion.
#include <algorithm>
#include <cstring>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"
#include "gdi/PageBitmaps.h"
#include "gdi/PictureLimit.h"
#include "gdi/PrinterState.h"

namespace vm::gdi {

namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFF;

// What a DIB header says, checked: sides, bits and the colour table.
struct DibView {
  int width = 0;
  int height = 0;  // rows stored; top-down when the header's height is negative
  bool topDown = false;
  int bitCount = 0;
  const uint8_t* colors = nullptr;
  int colorCount = 0;
  const uint8_t* bits = nullptr;
  size_t rowBytes = 0;

  // The pixel word of column x of stored row `row` (0 = the first row in memory).
  uint32_t Pixel(int x, int row) const {
    const uint8_t* line = bits + rowBytes * static_cast<size_t>(row);
    int index = 0;
    switch (bitCount) {
      case 1: index = (line[x / 8] >> (7 - x % 8)) & 1; break;
      case 4: index = x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 0x0F; break;
      case 8: index = line[x]; break;
      default: {
        const uint8_t* p = line + 3 * static_cast<size_t>(x);
        return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
      }
    }
    // An index past the table shows black, never reads beyond it.
    if (index >= colorCount) return 0;
    const uint8_t* entry = colors + 4 * index;
    return static_cast<uint32_t>(entry[2]) << 16 | entry[1] << 8 | entry[0];
  }
  // Column x of the row y counted from the picture's top.
  uint32_t PixelFromTop(int x, int y) const { return Pixel(x, topDown ? y : height - 1 - y); }
};

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool ViewDib(const void* info, const void* bits, DibView& dib) {
  if (!info || !bits) return false;
  const auto* header = static_cast<const uint8_t*>(info);
  if (Le32(header) != 40 || Le32(header + 16) != 0) return false;
  const int32_t width = static_cast<int32_t>(Le32(header + 4));
  const int32_t height = static_cast<int32_t>(Le32(header + 8));
  const int bitCount = header[14] | header[15] << 8;
  if (width <= 0 || width > 32767 || height == 0 || height < -32767 || height > 32767) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return false;
  const uint32_t used = Le32(header + 32);
  const int full = bitCount == 24 ? 0 : 1 << bitCount;
  dib.width = width;
  dib.topDown = height < 0;
  dib.height = height < 0 ? -height : height;
  dib.bitCount = bitCount;
  dib.colorCount = used != 0 && used < static_cast<uint32_t>(full) ? static_cast<int>(used) : full;
  dib.colors = header + 40;
  dib.bits = static_cast<const uint8_t*>(bits);
  dib.rowBytes = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  return true;
}

void Apply(uint32_t& out, uint32_t source, Rop rop) {
  switch (rop) {
    case Rop::kSrcCopy: out = source; break;
    case Rop::kSrcPaint: out |= source; break;
    case Rop::kSrcAnd: out &= source; break;
    case Rop::kSrcInvert: out = (out ^ source) & kWhitePixel; break;
    default: break;
  }
}

bool IsSourceRop(Rop rop) {
  return rop == Rop::kSrcCopy || rop == Rop::kSrcPaint || rop == Rop::kSrcAnd || rop == Rop::kSrcInvert;
}

// One axis of the part of a picture a printed page shows: `count` pixels of the copy, and how
// the copy stands for the source part (offset and span as BitmapToPage takes them). Where the
// picture is finer than the page a copy pixel is the source pixel under a page pixel's centre,
// as a window shows it; else it is a source pixel.
struct PrintedAxis {
  int64_t count = 0;
  int offset = 0;
  int span = 0;
  bool perPagePixel = false;
  int64_t first = 0;  // the first source pixel, or the first page pixel when perPagePixel
  int64_t destination = 0, destinationSpan = 0, source = 0, sourceSpan = 0;

  int64_t Source(int64_t i) const {
    if (!perPagePixel) return first + i;
    return source + ((2 * (first + i - destination) + 1) * sourceSpan) / (2 * destinationSpan);
  }
};

// The axis of the destination [to, to + toSpan) on a page of `page` pixels (0: unknown), drawing
// the source [from, from + fromSpan) of a picture `side` pixels long.
PrintedAxis PrintedPart(int64_t to, int64_t toSpan, int64_t from, int64_t fromSpan, int64_t side, int64_t page) {
  PrintedAxis axis;
  axis.destination = to;
  axis.destinationSpan = toSpan;
  axis.source = from;
  axis.sourceSpan = fromSpan;
  const int64_t shownFirst = std::max<int64_t>(to, 0);
  const int64_t shownEnd = page > 0 ? std::min(to + toSpan, page) : to + toSpan;
  if (shownEnd <= shownFirst) return axis;
  // The source pixels under the shown page pixels, within the picture.
  const int64_t sourceFirst = std::max<int64_t>(from + (shownFirst - to) * fromSpan / toSpan, 0);
  const int64_t sourceEnd = std::min(from + ((shownEnd - to) * fromSpan + toSpan - 1) / toSpan, side);
  if (sourceEnd <= sourceFirst) return axis;
  if (sourceEnd - sourceFirst <= shownEnd - shownFirst) {
    axis.count = sourceEnd - sourceFirst;
    axis.first = sourceFirst;
    axis.offset = static_cast<int>(from - sourceFirst);
    axis.span = static_cast<int>(fromSpan);
    return axis;
  }
  axis.perPagePixel = true;
  // Only the page pixels whose centre falls on the picture.
  int64_t first = shownFirst, end = shownEnd;
  axis.first = 0;
  while (first < end && axis.Source(first) < sourceFirst) ++first;
  while (end > first && axis.Source(end - 1) >= sourceEnd) --end;
  if (end <= first) return axis;
  axis.count = end - first;
  axis.first = first;
  axis.offset = static_cast<int>(to - first);
  axis.span = static_cast<int>(toSpan);
  return axis;
}

}  // namespace

int StretchDIBits(HDC handle, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const void* info,
                  unsigned usage, Rop rop) {
  DeviceContext* dc = FindDc(handle);
  DibView dib;
  if (!dc || usage != kDibRgbColors || !IsSourceRop(rop) || !ViewDib(info, bits, dib)) return 0;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return 0;
  std::string line = "StretchDIBits " + std::to_string(x) + " " + std::to_string(y) + " " +
                     std::to_string(width) + " " + std::to_string(height) + " from " +
                     std::to_string(sourceX) + " " + std::to_string(sourceY) + " " +
                     std::to_string(sourceWidth) + " " + std::to_string(sourceHeight) + " of " +
                     std::to_string(dib.width) + "x" + std::to_string(dib.height) + "x" +
                     std::to_string(dib.bitCount) + " " + DescribeRop(rop);
  if (HDC target = Record(dc, line))
    return StretchDIBits(target, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits, info,
                         usage, rop);
  if (dc->recording) return sourceHeight;
  // The source part's top row, counted from the picture's top.
  const int64_t sourceTop = static_cast<int64_t>(dib.height) - sourceY - sourceHeight;
  if (HasOpenPage(dc->printer.get())) {
    // A printed page takes the picture as an image; an OR or AND with the page's own pixels
    // waits for its partner (PageBitmaps.h). A picture past the pixel bound is not drawn, as it
    // is not read. The copy holds only the part on the page, at the page's resolution where the
    // picture's is finer.
    if (!PicturePixelsFit(dib.width, dib.height)) return 0;
    const PrinterState& printer = *dc->printer;
    // Placed in page units, where the part on the page is found. Nothing settles the page's
    // gathered bitmaps here: a mask and its picture come as two calls.
    ToPageUnits(*dc, x, y, width, height);
    const PrintedAxis across = PrintedPart(x, width, sourceX, sourceWidth, dib.width, printer.horzRes);
    const PrintedAxis down = PrintedPart(y, height, sourceTop, sourceHeight, dib.height, printer.vertRes);
    if (across.count <= 0 || down.count <= 0) return sourceHeight;
    if (!PictureBytesFit(across.count, down.count, 32)) return 0;
    Surface part;
    part.width = static_cast<int>(across.count);
    part.height = static_cast<int>(down.count);
    part.pixels.resize(static_cast<size_t>(part.width) * part.height);
    std::vector<int> columns(static_cast<size_t>(part.width));
    for (int i = 0; i < part.width; ++i) columns[static_cast<size_t>(i)] = static_cast<int>(across.Source(i));
    for (int j = 0; j < part.height; ++j) {
      const int row = static_cast<int>(down.Source(j));
      uint32_t* out = part.pixels.data() + static_cast<size_t>(j) * part.width;
      for (int i = 0; i < part.width; ++i) out[i] = dib.PixelFromTop(columns[static_cast<size_t>(i)], row);
    }
    BitmapToPage(*dc->printer, part, rop, across.offset, down.offset, across.span, down.span, x, y, width, height);
    return sourceHeight;
  }
  Surface* surface = SurfaceOf(dc);
  if (!surface) return 0;
  int left = x, top = y;
  int right = static_cast<int>(std::min<int64_t>(int64_t{x} + width, surface->width));
  int bottom = static_cast<int>(std::min<int64_t>(int64_t{y} + height, surface->height));
  surface->Limit(left, top, right, bottom);
  for (int dy = top; dy < bottom; ++dy) {
    // Nearest pixel: the source pixel under the destination pixel's centre.
    const int64_t sy = sourceTop + ((2 * int64_t{dy - y} + 1) * sourceHeight) / (2 * int64_t{height});
    if (sy < 0 || sy >= dib.height) continue;
    uint32_t* out = &surface->At(0, dy);
    for (int dx = left; dx < right; ++dx) {
      const int64_t sx = sourceX + ((2 * int64_t{dx - x} + 1) * sourceWidth) / (2 * int64_t{width});
      if (sx < 0 || sx >= dib.width) continue;
      Apply(out[dx], dib.PixelFromTop(static_cast<int>(sx), static_cast<int>(sy)), rop);
    }
  }
  return sourceHeight;
}

HBITMAP CreateDIBitmap(HDC handle, const void* header, unsigned init, const void* bits,
                       const void* info, unsigned usage) {
  if (handle && !FindDc(handle)) return 0;
  DibView dib;
  if (usage != kDibRgbColors || !ViewDib(header, init == kCbmInit ? bits : header, dib)) return 0;
  // The bitmap is a 32-bit copy of the picture, within a picture's budget.
  if (!PictureBytesFit(dib.width, dib.height, 32)) return 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(dib.width) * dib.height, kWhitePixel);
  if (init == kCbmInit) {
    DibView source;
    if (!ViewDib(info, bits, source) || source.width != dib.width || source.height != dib.height) return 0;
    for (int y = 0; y < dib.height; ++y)
      for (int x = 0; x < dib.width; ++x) pixels[static_cast<size_t>(y) * dib.width + x] = source.PixelFromTop(x, y);
  }
  return CreateBitmapFromPixels(dib.width, dib.height, pixels);
}

bool InvertRect(HDC handle, const RECT* rect) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || !rect) return false;
  const std::string line = "InvertRect " + std::to_string(rect->left) + " " + std::to_string(rect->top) + " " +
                           std::to_string(rect->right) + " " + std::to_string(rect->bottom);
  if (HDC target = Record(dc, line)) return InvertRect(target, rect);
  if (dc->recording) return true;
  return PatBlt(handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, Rop::kDstInvert);
}

}  // namespace vm::gdi
