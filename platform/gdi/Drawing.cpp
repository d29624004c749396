// Lines, rectangles and raster operations, on the pixel words directly so every operation is an exact
// bitwise one and inverting twice restores each byte. Every write is clipped to the surface and
// the DC's clip rectangle.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"
#include "gdi/PageBitmaps.h"
#include "gdi/PageDocument.h"
#include "gdi/PrinterState.h"

namespace vm::gdi {

namespace {

uint32_t PixelOf(COLORREF color) { return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF); }
COLORREF ColorOf(uint32_t pixel) { return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF); }
constexpr uint32_t kWhite = 0xFFFFFF;

struct Box {
  int left, top, right, bottom;  // [left, right) x [top, bottom)
};

Box ClipTo(const Surface& surface, Box box) {
  surface.Limit(box.left, box.top, box.right, box.bottom);
  return box;
}

// The pixels one pen call covers, gathered first so a pixel two segments share changes once.
// Only the pixels touched are kept, and a straight run is walked only where it can reach the
// surface: a long table rule costs what its visible part costs, not the whole surface.
class PenMask {
 public:
  explicit PenMask(const Surface& surface) : surface_(surface) {}

  void Plot(int64_t x, int64_t y, int width) {
    int from = -(width - 1) / 2;
    for (int64_t dy = from; dy < from + width; ++dy) {
      for (int64_t dx = from; dx < from + width; ++dx) {
        int64_t px = x + dx;
        int64_t py = y + dy;
        if (px < 0 || py < 0 || px >= surface_.width || py >= surface_.height) continue;
        if (surface_.Writable(static_cast<int>(px), static_cast<int>(py)))
          marks_.push_back(static_cast<size_t>(py) * static_cast<size_t>(surface_.width) + static_cast<size_t>(px));
      }
    }
  }

  // Bresenham from (x0, y0) towards (x1, y1), the end point left out; dotted, every other pixel
  // from the first.
  void Line(int x0, int y0, int x1, int y1, int width, bool dotted = false) {
    if (x0 == x1 || y0 == y1) return Straight(x0, y0, x1, y1, width, dotted);
    int dx = std::abs(x1 - x0);
    int dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int step = 0; x0 != x1 || y0 != y1; ++step) {
      if (!dotted || step % 2 == 0) Plot(x0, y0, width);
      int twice = 2 * error;
      if (twice >= dy) { error += dy; x0 += sx; }
      if (twice <= dx) { error += dx; y0 += sy; }
    }
  }

  void Apply(Surface& surface, int rop2, COLORREF color) {
    std::sort(marks_.begin(), marks_.end());
    marks_.erase(std::unique(marks_.begin(), marks_.end()), marks_.end());
    uint32_t pixel = PixelOf(color);
    for (size_t i : marks_) surface.pixels[i] = rop2 == kR2Not ? (~surface.pixels[i] & kWhite) : pixel;
  }

 private:
  // A horizontal or vertical run: the same pixels as the step-by-step walk, from the first step
  // that can touch the surface to the last.
  void Straight(int x0, int y0, int x1, int y1, int width, bool dotted) {
    const bool horizontal = y0 == y1;
    const int64_t from = horizontal ? x0 : y0;
    const int64_t to = horizontal ? x1 : y1;
    const int64_t steps = to > from ? to - from : from - to;
    const int64_t reach = width;  // a pen this wide touches pixels this far from its centre
    const int64_t lo = -reach;
    const int64_t hi = (horizontal ? surface_.width : surface_.height) + reach;
    int64_t first = to > from ? lo - from : from - hi;
    int64_t last = to > from ? hi - from : from - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, steps - 1);
    for (int64_t step = first; step <= last; ++step) {
      if (dotted && step % 2 != 0) continue;
      int64_t at = to > from ? from + step : from - step;
      if (horizontal) Plot(at, y0, width);
      else Plot(x0, at, width);
    }
  }

  const Surface& surface_;
  std::vector<size_t> marks_;
};

struct PenDraw {
  DeviceContext* dc;
  Surface* surface;
  GdiObject* pen;
};

// The surface and pen for a pen call; surface null when there is nothing to draw on.
PenDraw PenOf(DeviceContext* dc) {
  PenDraw draw{dc, SurfaceOf(dc), FindObject(dc->pen)};
  if (draw.pen && draw.pen->null) draw.surface = nullptr;
  return draw;
}

void FillBox(Surface& surface, Box box, uint32_t pixel) {
  box = ClipTo(surface, box);
  for (int y = box.top; y < box.bottom; ++y) std::fill_n(&surface.At(box.left, y), std::max(box.right - box.left, 0), pixel);
}

void InvertBox(Surface& surface, Box box) {
  box = ClipTo(surface, box);
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) surface.At(x, y) = ~surface.At(x, y) & kWhite;
  }
}

Box Normalised(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

bool IsPatternRop(Rop rop) {
  return rop == Rop::kPatCopy || rop == Rop::kDstInvert || rop == Rop::kWhiteness || rop == Rop::kBlackness;
}

bool ApplyPattern(DeviceContext* dc, Surface* surface, Box box, Rop rop) {
  if (!surface) return true;
  switch (rop) {
    case Rop::kDstInvert: InvertBox(*surface, box); break;
    case Rop::kWhiteness: FillBox(*surface, box, kWhite); break;
    case Rop::kBlackness: FillBox(*surface, box, 0); break;
    case Rop::kPatCopy: {
      GdiObject* brush = FindObject(dc->brush);
      if (brush && !brush->null) FillBox(*surface, box, PixelOf(brush->color));
      break;
    }
    default: return false;
  }
  return true;
}

std::string Numbers(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text += " " + std::to_string(value);
  return text;
}

// The pen of a stroke on a printer page; none for a null pen or an inverting one, which have no
// vector form.
GdiObject* PagePen(DeviceContext* dc) {
  GdiObject* pen = FindObject(dc->pen);
  return pen && !pen->null && dc->rop2 != kR2Not ? pen : nullptr;
}

// A pattern operation on a printer page: fills only (inverting has no vector form).
void PagePattern(DeviceContext* dc, PageDocument& page, Box box, Rop rop) {
  switch (rop) {
    case Rop::kWhiteness: page.Fill(box.left, box.top, box.right, box.bottom, 0xFFFFFF); break;
    case Rop::kBlackness: page.Fill(box.left, box.top, box.right, box.bottom, 0); break;
    case Rop::kPatCopy:
      if (GdiObject* brush = FindObject(dc->brush); brush && !brush->null)
        page.Fill(box.left, box.top, box.right, box.bottom, brush->color);
      break;
    default: break;
  }
}

}  // namespace

bool MoveToEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return false;
  if (HDC target = Record(dc, "MoveToEx" + Numbers({x, y}))) MoveToEx(target, x, y, nullptr);
  if (previous) *previous = dc->position;
  dc->position = {x, y};
  return true;
}

bool LineTo(HDC handle, int x, int y) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return false;
  if (HDC target = Record(dc, "LineTo" + Numbers({x, y}))) {
    LineTo(target, x, y);
  } else if (PageDocument* page = OpenPage(dc->printer.get())) {
    POINT ends[2] = {dc->position, {x, y}};
    if (GdiObject* pen = PagePen(dc)) page->Polyline(ends, 2, pen->width, pen->color);
  } else if (PenDraw draw = PenOf(dc); draw.surface && !dc->recording) {
    PenMask mask(*draw.surface);
    mask.Line(dc->position.x, dc->position.y, x, y, draw.pen->width, draw.pen->dotted);
    mask.Apply(*draw.surface, dc->rop2, draw.pen->color);
  }
  dc->position = {x, y};
  return true;
}

bool Polyline(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || !points || count < 2) return false;
  if (dc->recording) {
    std::string line = "Polyline";
    for (int i = 0; i < count; ++i) line += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
    if (HDC target = Record(dc, line)) return Polyline(target, points, count);
  }
  if (PageDocument* page = OpenPage(dc->printer.get())) {
    if (GdiObject* pen = PagePen(dc)) page->Polyline(points, count, pen->width, pen->color);
    return true;
  }
  PenDraw draw = PenOf(dc);
  if (!draw.surface || dc->recording) return true;
  PenMask mask(*draw.surface);
  for (int i = 1; i < count; ++i)
    mask.Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, draw.pen->width, draw.pen->dotted);
  mask.Apply(*draw.surface, dc->rop2, draw.pen->color);
  return true;
}

bool Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDc(handle);
  if (!dc) return false;
  if (HDC target = Record(dc, "Rectangle" + Numbers({left, top, right, bottom}))) {
    return Rectangle(target, left, top, right, bottom);
  }
  if (PageDocument* page = OpenPage(dc->printer.get())) {
    Box box = Normalised(left, top, right, bottom);
    if (box.right - box.left < 1 || box.bottom - box.top < 1) return true;
    GdiObject* brush = FindObject(dc->brush);
    if (brush && !brush->null && dc->rop2 != kR2Not)
      page->Fill(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, brush->color);
    POINT outline[5] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                        {box.left, box.bottom - 1}, {box.left, box.top}};
    if (GdiObject* pen = PagePen(dc)) page->Polyline(outline, 5, 1, pen->color);
    return true;
  }
  Surface* surface = SurfaceOf(dc);
  if (!surface || dc->recording) return true;
  Box box = Normalised(left, top, right, bottom);
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return true;
  GdiObject* brush = FindObject(dc->brush);
  Box inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  if (brush && !brush->null) {
    if (dc->rop2 == kR2Not) {
      InvertBox(*surface, inside);
    } else {
      FillBox(*surface, inside, PixelOf(brush->color));
    }
  }
  PenDraw draw = PenOf(dc);
  if (!draw.surface) return true;
  PenMask mask(*surface);
  for (int x = box.left; x < box.right; ++x) {
    mask.Plot(x, box.top, 1);
    mask.Plot(x, box.bottom - 1, 1);
  }
  for (int y = box.top; y < box.bottom; ++y) {
    mask.Plot(box.left, y, 1);
    mask.Plot(box.right - 1, y, 1);
  }
  mask.Apply(*surface, dc->rop2, draw.pen->color);
  return true;
}

bool Polygon(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || !points || count < 2) return false;
  std::string line = "Polygon";
  for (int i = 0; i < count; ++i) line += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
  if (HDC target = Record(dc, line)) return Polygon(target, points, count);
  Surface* surface = SurfaceOf(dc);
  if (!surface || dc->recording) return true;
  GdiObject* brush = FindObject(dc->brush);
  if (dc->rop2 == kR2Not || (brush && !brush->null)) {
    const uint32_t pixel = brush ? PixelOf(brush->color) : 0;
    // Even-odd over pixel centres, row by row.
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    int left = 0, right = surface->width;
    surface->Limit(left, top, right, bottom);
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
      const double cy = y + 0.5;
      crossings.clear();
      for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& b = points[(i + 1) % count];
        if ((a.y <= cy) == (b.y <= cy)) continue;
        crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(crossings.begin(), crossings.end());
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int from = std::max(static_cast<int>(std::ceil(crossings[i] - 0.5)), left);
        const int to = std::min(static_cast<int>(std::ceil(crossings[i + 1] - 0.5)), right);
        for (int x = from; x < to; ++x)
          surface->At(x, y) = dc->rop2 == kR2Not ? (~surface->At(x, y) & kWhite) : pixel;
      }
    }
  }
  PenDraw draw = PenOf(dc);
  if (!draw.surface) return true;
  PenMask mask(*surface);
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    mask.Line(a.x, a.y, b.x, b.y, draw.pen->width, draw.pen->dotted);
  }
  mask.Apply(*surface, dc->rop2, draw.pen->color);
  return true;
}

bool FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
  DeviceContext* dc = FindDc(handle);
  GdiObject* brush = FindObject(brushHandle);
  if (!dc || !rect || !brush || brush->kind != ObjectKind::kBrush) return false;
  std::string line = "FillRect" + Numbers({rect->left, rect->top, rect->right, rect->bottom}) + " " +
                     DescribeObject(*brush);
  if (HDC target = Record(dc, line)) return FillRect(target, rect, brushHandle);
  if (PageDocument* page = OpenPage(dc->printer.get())) {
    if (!brush->null) page->Fill(rect->left, rect->top, rect->right, rect->bottom, brush->color);
    return true;
  }
  Surface* surface = SurfaceOf(dc);
  if (surface && !dc->recording && !brush->null) {
    FillBox(*surface, {rect->left, rect->top, rect->right, rect->bottom}, PixelOf(brush->color));
  }
  return true;
}

bool PatBlt(HDC handle, int x, int y, int width, int height, Rop rop) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || !IsPatternRop(rop)) return false;
  if (HDC target = Record(dc, "PatBlt" + Numbers({x, y, width, height}) + " " + DescribeRop(rop))) {
    return PatBlt(target, x, y, width, height, rop);
  }
  if (dc->recording) return true;
  if (PageDocument* page = OpenPage(dc->printer.get())) {
    PagePattern(dc, *page, Normalised(x, y, x + width, y + height), rop);
    return true;
  }
  return ApplyPattern(dc, SurfaceOf(dc), Normalised(x, y, x + width, y + height), rop);
}

bool BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX, int sourceY, Rop rop) {
  DeviceContext* dest = FindDc(destHandle);
  if (!dest) return false;
  DeviceContext* source = IsPatternRop(rop) ? nullptr : FindDc(sourceHandle);
  if (!IsPatternRop(rop) && !source) return false;
  std::string line = "BitBlt" + Numbers({x, y, width, height, sourceX, sourceY}) + " " + DescribeRop(rop);
  if (HDC target = Record(dest, line)) return BitBlt(target, x, y, width, height, sourceHandle, sourceX, sourceY, rop);
  if (dest->recording) return true;
  if (HasOpenPage(dest->printer.get())) {
    if (IsPatternRop(rop)) {
      PagePattern(dest, *OpenPage(dest->printer.get()), Normalised(x, y, x + width, y + height), rop);
    } else if (Surface* from = SurfaceOf(source); from && width > 0 && height > 0) {
      BitmapToPage(*dest->printer, *from, rop, sourceX, sourceY, width, height, x, y, width, height);
    }
    return true;
  }
  Surface* to = SurfaceOf(dest);
  if (IsPatternRop(rop)) return ApplyPattern(dest, to, Normalised(x, y, x + width, y + height), rop);
  if (!to || width <= 0 || height <= 0) return true;
  // Clipped against the destination (before the source is asked: it may be the same bitmap,
  // under another DC's clip) and the source bitmap. A blit within one bitmap copies its source
  // rows first, so an overlapping blit reads what was there before it.
  Box box = ClipTo(*to, {x, y, x + width, y + height});
  Surface* from = SurfaceOf(source);
  if (!from) return true;
  box.left = std::max(box.left, x - sourceX);
  box.top = std::max(box.top, y - sourceY);
  box.right = std::min(box.right, x - sourceX + from->width);
  box.bottom = std::min(box.bottom, y - sourceY + from->height);
  if (box.right <= box.left || box.bottom <= box.top) return true;
  const size_t columns = static_cast<size_t>(box.right - box.left);
  std::vector<uint32_t> copied;
  if (from == to) {
    copied.reserve(columns * static_cast<size_t>(box.bottom - box.top));
    for (int dy = box.top; dy < box.bottom; ++dy) {
      const uint32_t* start = &from->At(box.left - x + sourceX, dy - y + sourceY);
      copied.insert(copied.end(), start, start + columns);
    }
  }
  for (int dy = box.top; dy < box.bottom; ++dy) {
    const uint32_t* src = from == to ? copied.data() + (dy - box.top) * columns
                                     : &from->At(box.left - x + sourceX, dy - y + sourceY);
    uint32_t* out = &to->At(box.left, dy);
    switch (rop) {
      case Rop::kSrcCopy: std::copy(src, src + columns, out); break;
      case Rop::kSrcPaint: for (size_t i = 0; i < columns; ++i) out[i] |= src[i]; break;
      case Rop::kSrcAnd: for (size_t i = 0; i < columns; ++i) out[i] &= src[i]; break;
      case Rop::kSrcInvert: for (size_t i = 0; i < columns; ++i) out[i] ^= src[i]; break;
      default: break;
    }
  }
  return true;
}

bool DrawFocusRect(HDC handle, const RECT* rect) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || !rect) return false;
  if (HDC target = Record(dc, "DrawFocusRect" + Numbers({rect->left, rect->top, rect->right, rect->bottom}))) {
    return DrawFocusRect(target, rect);
  }
  Surface* surface = SurfaceOf(dc);
  if (!surface || dc->recording) return true;
  Box box = Normalised(rect->left, rect->top, rect->right, rect->bottom);
  if (box.right <= box.left || box.bottom <= box.top) return true;
  PenMask mask(*surface);
  for (int x = box.left; x < box.right; ++x) {
    for (int y : {box.top, box.bottom - 1}) {
      if (((x + y) & 1) == 0) mask.Plot(x, y, 1);
    }
  }
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x : {box.left, box.right - 1}) {
      if (((x + y) & 1) == 0) mask.Plot(x, y, 1);
    }
  }
  mask.Apply(*surface, kR2Not, 0);
  return true;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  Surface* surface = SurfaceOf(FindDc(handle));
  if (!surface || !surface->Contains(x, y)) return kClrInvalid;
  return ColorOf(surface->At(x, y));
}

}  // namespace vm::gdi
