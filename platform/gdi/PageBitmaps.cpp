// Raster operations on a printed page, gathered into images with transparent parts.
#include "gdi/PageBitmaps.h"

#include <algorithm>
#include <memory>

#include "gdi/PageDocument.h"
#include "gdi/PrinterState.h"
#include "gdi/Surface.h"

namespace vm::gdi {

namespace {

constexpr uint32_t kAllBits = 0xFFFFFF;

bool Gathers(const GatheredBitmaps& gathered, int x, int y, int w, int h, int sw, int sh, int left, int top,
             int right, int bottom) {
  return gathered.x == x && gathered.y == y && gathered.w == w && gathered.h == h && gathered.sourceWidth == sw &&
         gathered.sourceHeight == sh && left >= gathered.left && top >= gathered.top && right <= gathered.right &&
         bottom <= gathered.bottom;
}

}  // namespace

void BitmapToPage(PrinterState& printer, const Surface& bitmap, Rop rop, int sx, int sy, int sw, int sh, int x,
                  int y, int w, int h) {
  PageDocument* page = printer.pageOpen ? printer.document.get() : nullptr;
  if (!page || sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
  if (rop == Rop::kSrcCopy) {
    SettlePageBitmaps(printer);
    page->SetMapping(1, 1, 0, 0);
    page->Image(bitmap, sx, sy, sw, sh, x, y, w, h);
    return;
  }
  if (rop != Rop::kSrcPaint && rop != Rop::kSrcAnd) {
    // An exclusive OR turns the page's own colours over, which a page description cannot.
    SettlePageBitmaps(printer);
    return;
  }
  // The part of the source the bitmap has; past its edges the page stays as it was.
  const int left = static_cast<int>(std::max<int64_t>(0, -int64_t{sx}));
  const int top = static_cast<int>(std::max<int64_t>(0, -int64_t{sy}));
  const int right = static_cast<int>(std::min<int64_t>(sw, int64_t{bitmap.width} - sx));
  const int bottom = static_cast<int>(std::min<int64_t>(sh, int64_t{bitmap.height} - sy));
  if (right <= left || bottom <= top) return;
  std::unique_ptr<GatheredBitmaps>& gathered = printer.gathered;
  if (!gathered || !Gathers(*gathered, x, y, w, h, sw, sh, left, top, right, bottom)) {
    SettlePageBitmaps(printer);
    gathered = std::make_unique<GatheredBitmaps>();
    *gathered = {x, y, w, h, sw, sh, left, top, right, bottom, {}, {}};
    const size_t count = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
    gathered->keep.assign(count, kAllBits);
    gathered->set.assign(count, 0);
  }
  const size_t columns = static_cast<size_t>(gathered->right - gathered->left);
  for (int j = top; j < bottom; ++j) {
    const size_t line = static_cast<size_t>(sy + j) * bitmap.width;
    const size_t row = static_cast<size_t>(j - gathered->top) * columns;
    for (int i = left; i < right; ++i) {
      const uint32_t source = bitmap.pixels[line + static_cast<size_t>(sx + i)] & kAllBits;
      const size_t at = row + static_cast<size_t>(i - gathered->left);
      uint32_t& keep = gathered->keep[at];
      uint32_t& set = gathered->set[at];
      if (rop == Rop::kSrcPaint) {
        keep &= ~source;
        set |= source;
      } else {
        keep &= source;
        set &= source;
      }
    }
  }
}

void SettlePageBitmaps(PrinterState& printer) {
  std::unique_ptr<GatheredBitmaps> gathered = std::move(printer.gathered);
  PageDocument* page = printer.pageOpen ? printer.document.get() : nullptr;
  if (!gathered || !page) return;
  Surface pixels;
  pixels.width = gathered->right - gathered->left;
  pixels.height = gathered->bottom - gathered->top;
  pixels.pixels.resize(gathered->keep.size());
  std::vector<uint8_t> shown(gathered->keep.size());
  bool all = true, any = false;
  for (size_t n = 0; n < shown.size(); ++n) {
    // A pixel whose every bit is the page's own is transparent. Where the operations left only
    // some bits to the page, no image can say that: the pixel shows as it would on white paper,
    // which is what it is on a page where nothing was drawn before. Each operation alone is
    // such a pair with the other left out: a lone OR shows white where its bitmap is not black,
    // a lone AND shows the bitmap where it is not white.
    const bool opaque = gathered->keep[n] != kAllBits;
    shown[n] = opaque;
    pixels.pixels[n] = opaque ? gathered->keep[n] | gathered->set[n] : kAllBits;
    all = all && opaque;
    any = any || opaque;
  }
  const int sx = -gathered->left, sy = -gathered->top;
  // Gathered in page units, whatever mapping the drawing calls around them use.
  page->SetMapping(1, 1, 0, 0);
  if (all)
    page->Image(pixels, sx, sy, gathered->sourceWidth, gathered->sourceHeight, gathered->x, gathered->y, gathered->w,
                gathered->h);
  else if (any)
    page->MaskedImage(pixels, shown, sx, sy, gathered->sourceWidth, gathered->sourceHeight, gathered->x, gathered->y,
                      gathered->w, gathered->h);
}

}  // namespace vm::gdi
