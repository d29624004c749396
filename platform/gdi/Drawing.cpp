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
// They are kept as runs of a row, and a line yields only the rows it can write: a long table
// rule or a wide stroke costs what its visible part covers, never its whole length, and never
// the width of its pen squared at each step.
class PenMask {
 public:
  explicit PenMask(const Surface& surface) : surface_(surface) {
    rowLo_ = 0, rowHi_ = surface.height;
    int left = 0, right = surface.width;
    surface.Limit(left, rowLo_, right, rowHi_);
  }

  // A square of the pen's width about the point (its centre up and left of the middle for an
  // even width).
  void Plot(int64_t x, int64_t y, int width) {
    const int64_t from = -(width - 1) / 2;
    for (int64_t row = y + from; row < y + from + width; ++row) Add(row, x + from, x + from + width);
  }

  // The band `width` pixels wide just inside [left, right) x [top, bottom) (a one-pixel outline
  // for width 1): its rows and the columns between, only where they can be written. A band
  // wider than half the box fills it.
  void Frame(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t width = 1) {
    for (int64_t row = std::max<int64_t>(top, rowLo_); row < std::min<int64_t>(bottom, rowHi_); ++row) {
      if (row < top + width || row >= bottom - width || right - left <= 2 * width) {
        Add(row, left, right);
      } else {
        Add(row, left, left + width);
        Add(row, right - width, right);
      }
    }
  }

  // Bresenham from (x0, y0) towards (x1, y1), the end point left out, a pen square at each step;
  // dotted, every other step from the first.
  void Line(int x0, int y0, int x1, int y1, int width, bool dotted = false) {
    const Walk walk(x0, y0, x1, y1);
    if (walk.steps == 0) return;
    if (dotted) return DottedLine(walk, width);
    if (width > 1 && walk.a != 0 && walk.b != 0) return SlantedLine(walk, x1, y1, width);
    // Row r holds the squares of the steps whose y lies in [r - from - width + 1, r - from]: a
    // run of consecutive steps, whose squares meet, so the row's part is one run from the
    // square of the leftmost of them to that of the rightmost.
    const int64_t from = -(width - 1) / 2;
    const int64_t yEnd = walk.Y(walk.steps - 1);
    int64_t top = std::min<int64_t>(y0, yEnd) + from;
    int64_t bottom = std::max<int64_t>(y0, yEnd) + from + width;
    top = std::max<int64_t>(top, rowLo_);
    bottom = std::min<int64_t>(bottom, rowHi_);
    for (int64_t row = top; row < bottom; ++row) {
      const int64_t lowY = row - from - width + 1, highY = row - from;
      // The steps' minor counts (how far y has gone) that fall in [lowY, highY].
      const int64_t firstCount = walk.sy > 0 ? lowY - y0 : y0 - highY;
      const int64_t lastCount = walk.sy > 0 ? highY - y0 : y0 - lowY;
      const int64_t first = std::max<int64_t>(walk.FirstStepAtY(firstCount), 0);
      const int64_t last = std::min<int64_t>(walk.FirstStepAtY(lastCount + 1) - 1, walk.steps - 1);
      if (first > last) continue;
      const int64_t xa = walk.X(first), xb = walk.X(last);
      Add(row, std::min(xa, xb) + from, std::max(xa, xb) + from + width);
    }
  }

  void Apply(Surface& surface, int rop2, COLORREF color) {
    std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
      return a.row != b.row ? a.row < b.row : a.left < b.left;
    });
    const uint32_t pixel = PixelOf(color);
    for (size_t i = 0; i < runs_.size();) {
      // The overlapping runs of a row join, so each pixel changes once.
      int64_t left = runs_[i].left, right = runs_[i].right;
      const int64_t row = runs_[i].row;
      size_t next = i + 1;
      for (; next < runs_.size() && runs_[next].row == row && runs_[next].left <= right; ++next)
        right = std::max(right, runs_[next].right);
      i = next;
      int from = static_cast<int>(std::max<int64_t>(left, 0));
      int to = static_cast<int>(std::min<int64_t>(right, surface.width));
      int top = static_cast<int>(row), bottom = top + 1;
      surface.Limit(from, top, to, bottom);
      if (top >= bottom) continue;
      uint32_t* at = &surface.At(0, top);
      for (int x = from; x < to; ++x) at[x] = rop2 == kR2Not ? (~at[x] & kWhite) : pixel;
    }
  }

 private:
  struct Run {
    int64_t row, left, right;  // [left, right)
  };

  // The steps of the walk: on the major axis one pixel a step, on the minor axis as the error
  // term of the walk moves it, counted in closed form so any step is found without walking
  // there. Step k's minor count is floor((2 * minor * k + major) / (2 * major)); an x-major walk
  // (diagonals included) moves x every step, a y-major one y.
  struct Walk {
    Walk(int x0, int y0, int x1, int y1)
        : x0(x0), y0(y0), a(std::abs(int64_t{x1} - x0)), b(std::abs(int64_t{y1} - y0)),
          sx(x0 < x1 ? 1 : -1), sy(y0 < y1 ? 1 : -1), xMajor(a >= b), steps(std::max(a, b)) {}

    int64_t X(int64_t k) const { return x0 + sx * (xMajor ? k : Minor(k, b, a)); }
    int64_t Y(int64_t k) const { return y0 + sy * (xMajor ? Minor(k, a, b) : k); }
    // The first step whose y has moved `count` pixels (steps when none has).
    int64_t FirstStepAtY(int64_t count) const {
      if (count <= 0) return 0;
      if (!xMajor) return count;
      if (b == 0) return steps;
      // floor((2bk + a) / 2a) >= count  <=>  k >= (2a * count - a) / 2b
      const __int128 need = static_cast<__int128>(2 * a) * count - a;
      const __int128 k = (need + 2 * b - 1) / (2 * b);
      return k > steps ? steps : static_cast<int64_t>(k);
    }

    static int64_t Minor(int64_t k, int64_t major, int64_t minor) {
      return static_cast<int64_t>((static_cast<__int128>(2 * minor) * k + major) / (2 * major));
    }

    int64_t x0, y0, a, b;
    int sx, sy;
    bool xMajor;
    int64_t steps;
  };

  // A wide slanted line as a stroked pen draws it: the pixels whose centres lie less than half
  // the width across from the line, from half the width before the first point to half the width
  // past the walk's last step (square ends). Its pixel centres are shifted as the squares of
  // Plot are, so lines along an axis, which squares draw alike, meet it at their ends.
  void SlantedLine(const Walk& walk, int x1, int y1, int width) {
    const double shift = -((width - 1) / 2) + (width - 1) / 2.0;
    const double half = width / 2.0;
    const double dx = static_cast<double>(x1) - walk.x0, dy = static_cast<double>(y1) - walk.y0;
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;  // along the line; (-uy, ux) across
    const double last = ux * static_cast<double>(walk.X(walk.steps - 1) - walk.x0) +
                        uy * static_cast<double>(walk.Y(walk.steps - 1) - walk.y0);
    const double ox = static_cast<double>(walk.x0) + shift, oy = static_cast<double>(walk.y0) + shift;
    const double startY = oy - uy * half, endY = oy + uy * (last + half), across = std::abs(ux) * half;
    int64_t top = static_cast<int64_t>(std::floor(std::min(startY, endY) - across)) - 1;
    int64_t bottom = static_cast<int64_t>(std::ceil(std::max(startY, endY) + across)) + 2;
    top = std::max<int64_t>(top, rowLo_);
    bottom = std::min<int64_t>(bottom, rowHi_);
    for (int64_t row = top; row < bottom; ++row) {
      const double cy = static_cast<double>(row) - oy;
      // Open intervals of cx = x - ox: across, |ux cy - uy cx| < half; along,
      // -half < ux cx + uy cy < last + half.
      double lo = (ux * cy - half) / uy, hi = (ux * cy + half) / uy;
      if (lo > hi) std::swap(lo, hi);
      double alo = (-half - uy * cy) / ux, ahi = (last + half - uy * cy) / ux;
      if (alo > ahi) std::swap(alo, ahi);
      lo = std::max(lo, alo);
      hi = std::min(hi, ahi);
      const int64_t from = static_cast<int64_t>(std::floor(lo + ox)) + 1;
      const int64_t to = static_cast<int64_t>(std::ceil(hi + ox));  // exclusive
      if (from < to) Add(row, from, to);
    }
  }

  // Every other step's square, over only the steps whose square can reach the surface.
  void DottedLine(const Walk& walk, int width) {
    const int64_t reach = width;
    const int64_t major0 = walk.xMajor ? walk.x0 : walk.y0;
    const int64_t sign = walk.xMajor ? walk.sx : walk.sy;
    const int64_t lo = -reach, hi = (walk.xMajor ? surface_.width : surface_.height) + reach;
    int64_t first = sign > 0 ? lo - major0 : major0 - hi;
    int64_t last = sign > 0 ? hi - major0 : major0 - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, walk.steps - 1);
    for (int64_t k = first + (first % 2); k <= last; k += 2) Plot(walk.X(k), walk.Y(k), width);
  }

  void Add(int64_t row, int64_t left, int64_t right) {
    if (row < rowLo_ || row >= rowHi_ || right <= 0 || left >= surface_.width) return;
    runs_.push_back({row, left, right});
  }

  const Surface& surface_;
  int rowLo_ = 0, rowHi_ = 0;
  std::vector<Run> runs_;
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

// The band a rectangle's frame covers: the pen's width inside the box for an inside-frame pen,
// else the squares of the pen along the outline's pixels (the box's edge columns and rows).
Box PenBand(Box box, const GdiObject& pen) {
  if (pen.insideFrame || pen.width <= 1) return box;
  const int from = -(pen.width - 1) / 2;
  return {box.left + from, box.top + from, box.right - 1 + from + pen.width, box.bottom - 1 + from + pen.width};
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
  } else if (PageDocument* page = DrawingPage(dc)) {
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
  if (PageDocument* page = DrawingPage(dc)) {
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
  const Box box = Normalised(left, top, right, bottom);
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return true;
  GdiObject* brush = FindObject(dc->brush);
  const bool filled = brush && !brush->null;
  if (PageDocument* page = DrawingPage(dc)) {
    if (filled && dc->rop2 != kR2Not)
      page->Fill(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, brush->color);
    if (GdiObject* pen = PagePen(dc)) {
      // The stroke runs along the middle of the band the screen draws.
      const Box band = PenBand(box, *pen);
      const int in = (pen->width - 1) / 2;
      POINT outline[5] = {{band.left + in, band.top + in}, {band.right - 1 - in, band.top + in},
                          {band.right - 1 - in, band.bottom - 1 - in}, {band.left + in, band.bottom - 1 - in},
                          {band.left + in, band.top + in}};
      page->Polyline(outline, 5, pen->width, pen->color);
    }
    return true;
  }
  Surface* surface = SurfaceOf(dc);
  if (!surface || dc->recording) return true;
  PenDraw draw = PenOf(dc);
  // The inside is what the frame leaves, so an inverting fill and frame meet without overlap.
  const Box band = draw.surface ? PenBand(box, *draw.pen) : box;
  const int width = draw.surface ? draw.pen->width : 1;
  const Box inside{band.left + width, band.top + width, band.right - width, band.bottom - width};
  if (filled) {
    if (dc->rop2 == kR2Not) {
      InvertBox(*surface, inside);
    } else {
      FillBox(*surface, inside, PixelOf(brush->color));
    }
  }
  if (!draw.surface) return true;
  PenMask mask(*surface);
  mask.Frame(band.left, band.top, band.right, band.bottom, width);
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
  if (PageDocument* page = DrawingPage(dc)) {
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
  if (PageDocument* page = DrawingPage(dc)) {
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
      PagePattern(dest, *DrawingPage(dest), Normalised(x, y, x + width, y + height), rop);
    } else if (Surface* from = SurfaceOf(source); from && width > 0 && height > 0) {
      int pageX = x, pageY = y, pageWidth = width, pageHeight = height;
      ToPageUnits(*dest, pageX, pageY, pageWidth, pageHeight);
      BitmapToPage(*dest->printer, *from, rop, sourceX, sourceY, width, height, pageX, pageY, pageWidth, pageHeight);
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
