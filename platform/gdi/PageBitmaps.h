// Bitmaps drawn onto a printed page with a raster operation. A page description has no pixels to
// combine them with, and a picture with transparent parts comes as two operations on one
// rectangle: a mask ORed in (white where the picture is opaque) and then the picture ANDed (white
// where it is transparent), or a mask ANDed (white where transparent) and then the picture on
// black ORed. Such operations are gathered pixel by pixel and go onto the page as one image whose
// transparent pixels leave the page as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/Gdi.h"

namespace vm::gdi {

struct PrinterState;
struct Surface;

// What the OR and AND operations on one destination rectangle have made of it so far, for each
// pixel of the source part they cover: the destination bits kept, and the bits set (a page pixel
// becomes (page & keep) | set).
struct GatheredBitmaps {
  int x = 0, y = 0, w = 0, h = 0;
  int sourceWidth = 0, sourceHeight = 0;
  // The covered part, as offsets into the source part.
  int left = 0, top = 0, right = 0, bottom = 0;
  std::vector<uint32_t> keep, set;
};

// The part (sx, sy, sw, sh) of the bitmap, in its pixels from the top, onto (x, y, w, h) of the
// printer's open page with `rop`.
void BitmapToPage(PrinterState& printer, const Surface& bitmap, Rop rop, int sx, int sy, int sw, int sh, int x,
                  int y, int w, int h);
// Writes what was gathered onto the open page: before anything else is drawn there, and when the
// page ends.
void SettlePageBitmaps(PrinterState& printer);

}  // namespace vm::gdi
