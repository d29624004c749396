// A vector document written page by page: what a printer DC draws on. Coordinates are the DC's
// device units; the document scales them to the paper. The face back end implements it (a PDF
// file through Cairo), so no library type shows here.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/FontSource.h"
#include "gdi/Gdi.h"
#include "gdi/Surface.h"

namespace vm::gdi {

class PageDocument {
 public:
  virtual ~PageDocument() = default;
  // A page is open from StartPage to EndPage; drawing outside one is dropped.
  virtual void StartPage() = 0;
  virtual void EndPage() = 0;
  // Writes the rest of the file; false when a write failed.
  virtual bool Finish() = 0;

  // A stroked path through the points, `width` device units wide.
  virtual void Polyline(const POINT* points, int count, int width, COLORREF color) = 0;
  // [left, right) x [top, bottom) filled.
  virtual void Fill(int left, int top, int right, int bottom, COLORREF color) = 0;
  // The part (sx, sy, sw, sh) of the pixels scaled onto (x, y, w, h).
  virtual void Image(const Surface& pixels, int sx, int sy, int sw, int sh, int x, int y, int w, int h) = 0;
  // As Image, but only the pixels whose byte in `shown` (one a pixel, rows as in `pixels`) is not
  // 0: under the others the page stays as it was.
  virtual void MaskedImage(const Surface& pixels, const std::vector<uint8_t>& shown, int sx, int sy, int sw, int sh,
                           int x, int y, int w, int h) = 0;
  // Glyphs of a font with their baseline at y, glyph n at xs[n]; a font of the back end draws real
  // glyphs, any other its own way (FontSource::DrawOnPage).
  virtual void Glyphs(const FontSource& font, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
                      COLORREF color) = 0;
  // Later drawing is clipped to the rectangle (none: the whole page), in device units as they
  // stand on the page: the mapping below does not move it.
  virtual void Clip(const RECT* rect) = 0;
  // Later drawing at (x, y) lands at (originX + scaleX * x, originY + scaleY * y), glyphs and pen
  // widths scaled alike: a DC's anisotropic mapping. (1, 1, 0, 0) is none; a new page has none.
  virtual void SetMapping(double scaleX, double scaleY, double originX, double originY) = 0;
};

}  // namespace vm::gdi
