// The binary CGM reader.
#include "CgmReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "WmfWriter.h"
#include "gdi/PictureLimit.h"

namespace vm::cgm {

namespace {

// Turns the first picture of a binary CGM into Windows metafile records. ReadCgm cuts the bytes
// into elements and hands each one's parameters to Converter::Element, which either updates State
// or draws through the WmfWriter with the state as it stands. Order matters: precisions and modes
// decide how later elements are decoded, and the scale is fixed from the coordinate extent when
// the picture body begins. Result gives a picture only once its end was reached; a malformed
// element gives up the whole file. The longer side is scaled to 30000 units, which fits the
// metafile's signed 16-bit coordinates.
constexpr double kLogicalSide = 30000.0;
constexpr size_t kMaxElements = 10'000'000;
// A cell array of more cells is left out (its picture would pass 12 MB).
constexpr int64_t kMaxCells = 4'000'000;
// The cell arrays of a metafile take at most this many bytes of pictures between them; those
// past it are left out. The metafile is held in up to four copies while it is made, handed to
// the engine and drawn, all within a picture's budget.
constexpr int64_t kCellArrayBudget = gdi::kPictureBudgetBytes / 6;
// A slanted cell array of more runs of one colour is left out.
constexpr size_t kMaxCellRuns = 65'536;

// Ref packs the colour as a Windows COLORREF, red in the low byte: {255, 128, 0} becomes
// 0x000080FF.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  uint32_t Ref() const { return r | g << 8 | static_cast<uint32_t>(b) << 16; }
};

// The defaults mean fixed point, 16 bits whole and 16 bits fraction. For floating values
// Params::Real looks only at the mantissa size to choose between 4 and 8 bytes.
struct RealPrecision {
  bool floating = false;
  int whole = 16;     // exponent bits (floating) or whole part bits (fixed)
  int fraction = 16;  // mantissa bits or fraction bits
};

// The state the metafile and picture descriptors and the attributes set.
struct State {
  int vdcType = 0;  // 0 integer, 1 real
  int intBits = 16;
  RealPrecision real;
  int indexBits = 16;
  int colorBits = 8;
  int colorIndexBits = 8;
  int vdcIntBits = 16;
  RealPrecision vdcReal;
  int colorMode = 0;  // 0 indexed, 1 direct
  // Used for direct colours only; Direct stretches the range between the two to 0..255.
  std::array<uint32_t, 3> extentMin{0, 0, 0}, extentMax{255, 255, 255};
  int scaling = 0;  // 0 abstract, 1 metric
  double metricFactor = 1.0;
  // Two opposite corners as x, y, x, y. They may come in either order, so the code that uses them
  // takes the minimum, the maximum or the absolute difference.
  double vdc[4] = {0, 0, 32767, 32767};
  int lineWidthMode = 1, markerSizeMode = 1, edgeWidthMode = 1;  // 0 absolute, 1 scaled
  std::vector<Rgb> table;
  Rgb background{255, 255, 255};
  // Attributes.
  Rgb lineColor{0, 0, 0}, markerColor{0, 0, 0}, textColor{0, 0, 0}, fillColor{0, 0, 0}, edgeColor{0, 0, 0};
  double lineWidth = 1, markerSize = 1, edgeWidth = 1, charHeight = 0;
  int interior = 0;  // 0 hollow, 1 solid, 4 empty
  bool edgeVisible = false;
  int lineType = 1;
  int textHAlign = 0;
  int fontIndex = 1;
  std::vector<std::string> fonts;
};

// Big-endian parameters of one element; every read past the end fails the element.
class Params {
 public:
  // Only a view is kept: the bytes must outlive the reader.
  explicit Params(std::span<const uint8_t> bytes) : b_(bytes) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ >= b_.size(); }
  // AlignWord can step one byte past the end after a last row of odd length, so the position is
  // compared before subtracting; otherwise the unsigned difference would wrap.
  size_t Left() const { return pos_ < b_.size() ? b_.size() - pos_ : 0; }
  // Reads whole bytes, at least one, so 24 bits take three. When too few are left nothing is
  // consumed, the result is 0 and Ok stays false from then on, so callers may read several values
  // and check once.
  uint64_t Unsigned(int bits) {
    const size_t bytes = static_cast<size_t>(std::max(bits, 8)) / 8;
    if (Left() < bytes) return ok_ = false, 0;
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v = v << 8 | b_[pos_++];
    return v;
  }
  // Sign extension by flipping the sign bit and subtracting its weight: the 16-bit 0xFFFE becomes
  // 0x7FFE = 32766, and 32766 - 32768 = -2.
  int64_t Signed(int bits) {
    const int width = std::max(bits, 8) / 8 * 8;
    const uint64_t v = Unsigned(width);
    if (width >= 64) return static_cast<int64_t>(v);
    const uint64_t sign = uint64_t{1} << (width - 1);
    return static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign);
  }
  // In fixed point the whole part is signed but the fraction always adds, so -1.5 is stored as -2
  // and 0x8000, giving -2 + 0.5. Infinities and NaN become 0 to keep them out of the coordinate
  // arithmetic.
  double Real(const RealPrecision& p) {
    if (p.floating) {
      if (p.fraction > 30) {
        const uint64_t v = Unsigned(64);
        double d;
        std::memcpy(&d, &v, sizeof d);
        return std::isfinite(d) ? d : 0;
      }
      const uint32_t v = static_cast<uint32_t>(Unsigned(32));
      float f;
      std::memcpy(&f, &v, sizeof f);
      return std::isfinite(f) ? f : 0;
    }
    const int half = p.whole > 16 ? 32 : 16;
    const double whole = static_cast<double>(Signed(half));
    const double fraction = static_cast<double>(Unsigned(half));
    return whole + fraction / std::ldexp(1.0, half);
  }
  // Bit-packed values of a cell array, most significant bit first.
  uint32_t Bits(int count) {
    // Whole bytes on a byte boundary take the short way. Otherwise bits are gathered one at a
    // time, so with 4-bit values the byte 0xA3 yields 10, then 3.
    if (bit_ == 0 && count % 8 == 0) return static_cast<uint32_t>(Unsigned(count));
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
      if (pos_ >= b_.size()) return ok_ = false, 0;
      v = v << 1 | ((b_[pos_] >> (7 - bit_)) & 1u);
      if (++bit_ == 8) bit_ = 0, ++pos_;
    }
    return v;
  }
  // Each row of a cell array starts at a 16-bit word of the element.
  void AlignWord() {
    // First drops the rest of a partly read byte, then moves on to an even offset. Ok is
    // untouched, so a last row that lacks its padding byte is still accepted.
    if (bit_ != 0) bit_ = 0, ++pos_;
    if (pos_ % 2 != 0) ++pos_;
  }
  // One length byte, where 255 announces a 16-bit length whose top bit is masked off. A length
  // beyond the remaining bytes fails the element and yields an empty string.
  std::string String() {
    if (Left() < 1) return ok_ = false, std::string();
    size_t length = b_[pos_++];
    if (length == 255) {
      length = static_cast<size_t>(Unsigned(16)) & 0x7FFF;
    }
    if (Left() < length) return ok_ = false, std::string();
    std::string s(reinterpret_cast<const char*>(b_.data() + pos_), length);
    pos_ += length;
    return s;
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  int bit_ = 0;
  bool ok_ = true;
};

// Holds everything that lasts from one element to the next. Elements must be fed in file order
// until Done, and Result is asked for at the end.
class Converter {
 public:
  // False means the file cannot be read on and the import is given up; elements that are skipped
  // or not handled return true.
  bool Element(int cls, int id, Params& p);
  bool Done() const { return done_; }
  bool Started() const { return inBody_ || pictures_ > 0; }
  std::optional<CgmPicture> Result(size_t elements);

 private:
  double Vdc(Params& p) { return s_.vdcType == 0 ? static_cast<double>(p.Signed(s_.vdcIntBits)) : p.Real(s_.vdcReal); }
  WmfPoint Point(Params& p) {
    // Declared one after the other so that x is read before y; as two arguments of one call their
    // order would be unspecified.
    const double x = Vdc(p), y = Vdc(p);
    return Map(x, y);
  }
  // VDC y grows upwards and metafile y downwards, so y is measured from the top of the extent.
  // With the default extent, (0, 32767) maps to (0, 0) and (32767, 0) to (30000, 30000).
  WmfPoint Map(double x, double y) const {
    const double lx = (x - std::min(s_.vdc[0], s_.vdc[2])) * scale_;
    const double ly = (std::max(s_.vdc[1], s_.vdc[3]) - y) * scale_;
    return {Clamp(lx), Clamp(ly)};
  }
  // Rounds, and pins a point somewhat outside the 16-bit range at the edge, where a bare cast
  // would wrap it to the other side of the picture.
  static int16_t Clamp(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32000L, 32000L)); }
  // Reads pairs to the end of the element. An incomplete last pair is dropped but leaves Ok false,
  // so a caller can still draw the complete points if it doesn't check.
  std::vector<WmfPoint> Points(Params& p) {
    std::vector<WmfPoint> points;
    while (p.Left() > 0 && p.Ok()) {
      const WmfPoint point = Point(p);
      if (p.Ok()) points.push_back(point);
    }
    return points;
  }
  // One index or three components, depending on the colour selection mode in force, so a mode
  // change alters how many bytes later colours take.
  Rgb Color(Params& p) {
    if (s_.colorMode == 0) return Indexed(static_cast<size_t>(p.Unsigned(s_.colorIndexBits)));
    const uint64_t r = p.Unsigned(s_.colorBits), g = p.Unsigned(s_.colorBits), b = p.Unsigned(s_.colorBits);
    return Direct({static_cast<double>(r), static_cast<double>(g), static_cast<double>(b)});
  }
  // Components scaled from the colour value extent to 0..255.
  Rgb Direct(std::array<double, 3> v) const {
    // With an extent of 0..65535, a component of 32768 gives 127.5 and is cut to 127. An empty or
    // reversed extent gives 0 and avoids dividing by zero.
    Rgb c;
    uint8_t* parts[3] = {&c.r, &c.g, &c.b};
    for (size_t i = 0; i < 3; ++i) {
      const double lo = s_.extentMin[i], hi = s_.extentMax[i];
      *parts[i] = static_cast<uint8_t>(hi > lo ? std::clamp((v[i] - lo) * 255.0 / (hi - lo), 0.0, 255.0) : 0);
    }
    return c;
  }
  // Indexes past the end of the table fall back to white for 0 and black for the others, so a file
  // without a colour table still draws black on white.
  Rgb Indexed(size_t index) const {
    if (index < s_.table.size()) return s_.table[index];
    return index == 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  }
  // Absolute widths are lengths in VDC; scaled ones are plain real factors of the nominal width
  // that PenWidth works out.
  double Width(Params& p, int mode) {
    return mode == 0 ? (s_.vdcType == 0 ? static_cast<double>(p.Signed(s_.vdcIntBits)) : p.Real(s_.vdcReal))
                     : p.Real(s_.real);
  }
  // The nominal width is a thousandth of the longer side, so a scaled width of 1 comes to 30 units
  // after scaling. The lower bound of 1 keeps fine lines from rounding to 0.
  int16_t PenWidth(double width, int mode) const {
    const double nominal = std::max(std::fabs(s_.vdc[2] - s_.vdc[0]), std::fabs(s_.vdc[3] - s_.vdc[1])) / 1000.0;
    const double vdcWidth = mode == 0 ? width : width * nominal;
    return static_cast<int16_t>(std::clamp(std::lround(vdcWidth * scale_), 1L, 2000L));
  }
  void BeginBody();
  void LinePen() { out_.SelectPen(PenWidth(s_.lineWidth, s_.lineWidthMode), s_.lineColor.Ref()); }
  void FillPens();
  // Points c + a cos t + b sin t for t from `from` over `sweep`: a circle for a = (r, 0), b = (0, r),
  // any ellipse for a and b its conjugate half-diameters.
  bool CellArray(Params& p);
  // Counts each array left out but keeps the size of the first alone.
  void LeaveOut(int64_t nx, int64_t ny) {
    if (leftOut_++ == 0) firstLeftOut_ = {nx, ny};
  }
  void DrawCells(const std::vector<Rgb>& cells, int nx, int ny, double p[2], double q[2], double r[2]);
  void Arc(double cx, double cy, double ax, double ay, double bx, double by, double from, double sweep, int close);

  State s_;
  WmfWriter out_;
  // Metafile units per VDC unit, the same for both axes so that circles stay round. Set by
  // BeginBody; coordinates mapped earlier would use 1.
  double scale_ = 1;
  bool inBody_ = false;
  bool done_ = false;
  int pictures_ = 0;
  WmfPoint textAt_;
  // Picture bytes taken so far by the cell arrays accepted, held against kCellArrayBudget.
  int64_t cellBytes_ = 0;
  size_t leftOut_ = 0;
  std::array<int64_t, 2> firstLeftOut_{0, 0};
};

// An extent of 200 by 100 gives a scale of 150 and a window of 30000 by 15000. An extent without
// size gets scale 1 here and is turned down in Result.
void Converter::BeginBody() {
  const double w = std::fabs(s_.vdc[2] - s_.vdc[0]), h = std::fabs(s_.vdc[3] - s_.vdc[1]);
  scale_ = std::max(w, h) > 0 ? kLogicalSide / std::max(w, h) : 1;
  out_.SetWindow(Clamp(w * scale_), Clamp(h * scale_));
  out_.SetBkModeTransparent();
  out_.SetPolyFillAlternate();
  // The background.
  out_.SelectNullPen();
  out_.SelectBrush(s_.background.Ref());
  // GDI leaves out the right and bottom edges of a rectangle, so one unit more is needed to cover
  // the window.
  out_.Rectangle(0, 0, Clamp(w * scale_) + 1, Clamp(h * scale_) + 1);
  inBody_ = true;
}

// Interiors 2 and 3, pattern and hatch in CGM, are filled with the plain fill colour. A visible
// edge takes precedence over the boundary of a hollow shape.
void Converter::FillPens() {
  if (s_.interior == 1 || s_.interior == 2 || s_.interior == 3)
    out_.SelectBrush(s_.fillColor.Ref());
  else
    out_.SelectNullBrush();
  if (s_.edgeVisible)
    out_.SelectPen(PenWidth(s_.edgeWidth, s_.edgeWidthMode), s_.edgeColor.Ref());
  else if (s_.interior == 0)  // hollow: the boundary in the fill colour
    out_.SelectPen(1, s_.fillColor.Ref());
  else
    out_.SelectNullPen();
}

// A negative `close` draws an open line with the line pen. Otherwise the points form a filled
// polygon: 1 puts the centre first, which makes a pie slice, and other values join the two ends
// directly.
void Converter::Arc(double cx, double cy, double ax, double ay, double bx, double by, double from, double sweep,
                    int close) {
  const int steps = 64;
  std::vector<WmfPoint> points;
  if (close == 1) points.push_back(Map(cx, cy));
  // 64 chords need 65 points, both ends included; over a quarter turn each chord spans about 1.4
  // degrees.
  for (int i = 0; i <= steps; ++i) {
    const double t = from + sweep * i / steps;
    points.push_back(Map(cx + ax * std::cos(t) + bx * std::sin(t), cy + ay * std::cos(t) + by * std::sin(t)));
  }
  if (close < 0) {
    LinePen();
    out_.Polyline(points);
  } else {
    FillPens();
    out_.Polygon(points);
  }
}

// Cell array: corners P (first cell), Q (diagonally opposite, last cell) and R (last cell of the
// first row), nx cells a row, ny rows, a local colour precision (0: the default) and the list,
// packed or as runs of (count, colour), each row starting on a 16-bit word.
bool Converter::CellArray(Params& p) {
  double corners[3][2];
  for (auto& corner : corners) corner[0] = Vdc(p), corner[1] = Vdc(p);
  const int64_t nx = p.Signed(s_.intBits), ny = p.Signed(s_.intBits);
  int64_t precision = p.Signed(s_.intBits);
  const int64_t packed = p.Signed(16);
  if (!p.Ok()) return false;
  const bool indexed = s_.colorMode == 0;
  // Must follow the Ok check, because a failed read also returns 0 and would pass for the default
  // precision.
  if (precision == 0) precision = indexed ? s_.colorIndexBits : s_.colorBits;
  // Arrays without cells, or colours wider than 32 bits, are left out; so are arrays past what a
  // picture can hold or past the metafile's total, said with their size.
  if (nx < 1 || ny < 1 || precision < 1 || precision > 32) return true;
  const int64_t bytes = (nx * 3 + 3) / 4 * 4 * ny;
  if (nx > 32767 || ny > 32767 || nx * ny > kMaxCells || cellBytes_ + bytes > kCellArrayBudget) {
    LeaveOut(nx, ny);
    return true;
  }
  // Slanted arrays are charged as well, although they end up as polygons and not as a picture.
  cellBytes_ += bytes;
  const int bits = static_cast<int>(precision);
  auto colour = [&]() -> Rgb {
    if (indexed) return Indexed(p.Bits(bits));
    const double r = p.Bits(bits), g = p.Bits(bits), b = p.Bits(bits);
    return Direct({r, g, b});
  };
  // Row by row in file order: cell i of row j is at j * nx + i, whichever way the array lies in
  // the picture.
  std::vector<Rgb> cells(static_cast<size_t>(nx * ny));
  for (int64_t j = 0; j < ny; ++j) {
    Rgb* row = cells.data() + j * nx;
    if (packed == 1) {
      for (int64_t i = 0; i < nx; ++i) row[i] = colour();
    } else {
      for (int64_t i = 0; i < nx && p.Ok();) {
        // Through the cast a 32-bit count with its top bit set turns negative and is refused
        // below; narrower counts stay unsigned.
        const int64_t count = static_cast<int32_t>(p.Bits(std::clamp(s_.intBits, 8, 32)));
        const Rgb c = colour();
        // A run without cells would never advance the loop, so it fails the file. A run that is
        // too long is cut at the row's end: from cell 5 of 8, a count of 10 fills cells 5 to 7.
        if (count < 1) return false;
        for (int64_t end = std::min(nx, i + count); i < end; ++i) row[i] = c;
      }
    }
    p.AlignWord();
    // The packed loop does not check its reads, so a row cut short is caught here before the next
    // one starts.
    if (!p.Ok()) return false;
  }
  DrawCells(cells, static_cast<int>(nx), static_cast<int>(ny), corners[0], corners[1], corners[2]);
  return true;
}

// Rows along an axis become one stretched picture; a slanted array is drawn run by run, up to
// kMaxCellRuns of them.
void Converter::DrawCells(const std::vector<Rgb>& cells, int nx, int ny, double p[2], double q[2], double r[2]) {
  // The same mapping as Map but without rounding, so that the size of one cell keeps its fraction
  // and errors do not add up across a row.
  auto logical = [&](const double* v) {
    return std::array<double, 2>{(v[0] - std::min(s_.vdc[0], s_.vdc[2])) * scale_,
                                 (std::max(s_.vdc[1], s_.vdc[3]) - v[1]) * scale_};
  };
  const auto P = logical(p), Q = logical(q), R = logical(r);
  const double ux = (R[0] - P[0]) / nx, uy = (R[1] - P[1]) / nx;  // one cell along a row
  const double vx = (Q[0] - R[0]) / ny, vy = (Q[1] - R[1]) / ny;  // one row on
  // Comparing with exactly 0 works because equal file coordinates go through the same arithmetic
  // and give equal results.
  const bool rowsAcross = uy == 0 && vx == 0, rowsDown = ux == 0 && vy == 0;
  if (rowsAcross || rowsDown) {
    // When rows run down the page the picture is transposed: each file row becomes a column, so ny
    // is the width.
    const int width = rowsAcross ? nx : ny, height = rowsAcross ? ny : nx;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(height), 0);
    for (int top = 0; top < height; ++top) {
      uint8_t* line = pixels.data() + stride * static_cast<size_t>(height - 1 - top);
      for (int x = 0; x < width; ++x) {
        int i, j;
        if (rowsAcross) {
          // A negative step means the array runs against the page, so cells are taken from the far
          // end: with 4 cells to a row, the leftmost pixel shows cell 3.
          i = ux > 0 ? x : nx - 1 - x;
          j = vy > 0 ? top : ny - 1 - top;
        } else {
          j = vx > 0 ? x : ny - 1 - x;
          i = uy > 0 ? top : nx - 1 - top;
        }
        const Rgb& c = cells[static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i)];
        line[3 * x] = c.b, line[3 * x + 1] = c.g, line[3 * x + 2] = c.r;
      }
    }
    const double left = std::min({P[0], Q[0], R[0]}), right = std::max({P[0], Q[0], R[0]});
    const double top = std::min({P[1], Q[1], R[1]}), bottom = std::max({P[1], Q[1], R[1]});
    out_.StretchDib(Clamp(left), Clamp(top), Clamp(right - left), Clamp(bottom - top), width, height, pixels);
    return;
  }
  // Counted in full before drawing, so an array over the limit leaves no part of itself in the
  // metafile. A new row always starts a new run.
  size_t runs = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if (i == 0 || cells[static_cast<size_t>(j * nx + i)].Ref() != cells[static_cast<size_t>(j * nx + i - 1)].Ref())
        ++runs;
  if (runs > kMaxCellRuns) {
    LeaveOut(nx, ny);
    return;
  }
  out_.SelectNullPen();
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx;) {
      const uint32_t ref = cells[static_cast<size_t>(j * nx + i)].Ref();
      int end = i + 1;
      while (end < nx && cells[static_cast<size_t>(j * nx + end)].Ref() == ref) ++end;
      // Turns grid positions, a cells along and b rows on, into metafile points. Neighbouring runs
      // compute their shared corners from the same numbers, so they meet without gaps.
      auto at = [&](double a, double b) {
        return WmfPoint{Clamp(P[0] + a * ux + b * vx), Clamp(P[1] + a * uy + b * vy)};
      };
      out_.SelectBrush(ref);
      out_.Polygon({at(i, j), at(end, j), at(end, j + 1), at(i, j + 1)});
      i = end;
    }
  }
}

// The class picks the group and the id the element. Parameters left unread do no harm, because the
// caller starts each element with a fresh Params.
bool Converter::Element(int cls, int id, Params& p) {
  switch (cls) {
    case 0:  // delimiters
      if (id == 2) done_ = true;
      // Tested before the count goes up, so the first BEGIN PICTURE passes and a second one ends
      // the reading.
      if (id == 3 && pictures_ > 0) done_ = true;  // only the first picture
      if (id == 3) ++pictures_;
      if (id == 4) BeginBody();
      if (id == 5 && inBody_) done_ = true;
      return true;
    case 1:  // metafile descriptor
      switch (id) {
        case 1: return p.Signed(16) >= 1 && p.Ok();
        case 3: s_.vdcType = static_cast<int>(p.Signed(16)); return p.Ok() && (s_.vdcType == 0 || s_.vdcType == 1);
        // Read with the old precision; the new one applies from the next element on.
        case 4: s_.intBits = static_cast<int>(p.Signed(s_.intBits)); break;
        case 5: {
          const int form = static_cast<int>(p.Signed(16));
          // The values in braces are evaluated from left to right, which keeps the reads in file
          // order.
          s_.real = {form == 0, static_cast<int>(p.Signed(s_.intBits)), static_cast<int>(p.Signed(s_.intBits))};
          break;
        }
        case 6: s_.indexBits = static_cast<int>(p.Signed(s_.intBits)); break;
        case 7: s_.colorBits = static_cast<int>(p.Signed(s_.intBits)); break;
        case 8: s_.colorIndexBits = static_cast<int>(p.Signed(s_.intBits)); break;
        case 10:
          // Components are read at the current colour precision, so a file has to set that first.
          // All three minima come before the maxima.
          for (int i = 0; i < 3; ++i) s_.extentMin[i] = static_cast<uint32_t>(p.Unsigned(s_.colorBits));
          for (int i = 0; i < 3; ++i) s_.extentMax[i] = static_cast<uint32_t>(p.Unsigned(s_.colorBits));
          break;
        case 13:
          while (p.Left() > 0 && p.Ok()) s_.fonts.push_back(p.String());
          break;
        default: return true;
      }
      if (!p.Ok()) return false;
      // Params reads these values in whole bytes, so other widths would lose step with the data.
      for (int bits : {s_.intBits, s_.indexBits, s_.colorBits, s_.colorIndexBits})
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      return true;
    case 2:  // picture descriptor
      switch (id) {
        case 1:
          s_.scaling = static_cast<int>(p.Signed(16));
          // This factor is read as a 32-bit float whatever real precision the file has set; when
          // it is absent, 1 stands in.
          s_.metricFactor = p.AtEnd() ? 1.0 : p.Real(RealPrecision{true, 9, 23});
          break;
        case 2: s_.colorMode = static_cast<int>(p.Signed(16)); break;
        case 3: s_.lineWidthMode = static_cast<int>(p.Signed(16)) == 0 ? 0 : 1; break;
        case 4: s_.markerSizeMode = static_cast<int>(p.Signed(16)) == 0 ? 0 : 1; break;
        case 5: s_.edgeWidthMode = static_cast<int>(p.Signed(16)) == 0 ? 0 : 1; break;
        case 6:
          for (double& v : s_.vdc) v = Vdc(p);
          break;
        case 7: s_.background = Color(p); break;
        default: break;
      }
      return p.Ok();
    case 3:  // control
      if (id == 1) {
        s_.vdcIntBits = static_cast<int>(p.Signed(s_.intBits));
        return p.Ok() && (s_.vdcIntBits == 16 || s_.vdcIntBits == 24 || s_.vdcIntBits == 32 || s_.vdcIntBits == 8);
      }
      if (id == 2) {
        const int form = static_cast<int>(p.Signed(16));
        s_.vdcReal = {form == 0, static_cast<int>(p.Signed(s_.intBits)), static_cast<int>(p.Signed(s_.intBits))};
      }
      return p.Ok();
    case 4: {  // graphical primitives
      // Before the body begins the scale is not yet set, so primitives found there are skipped.
      if (!inBody_) return true;
      switch (id) {
        case 1: case 2: {
          std::vector<WmfPoint> points = Points(p);
          LinePen();
          if (id == 1) {
            // A long line is split into records that share one point, so no gap shows. If the
            // limit were 4, six points would go out as 0 to 3 and 3 to 5. A single point draws
            // nothing.
            for (size_t at = 0; at + 1 < points.size(); at += WmfWriter::kMaxPoints - 1)
              out_.Polyline({points.begin() + static_cast<long>(at),
                             points.begin() + static_cast<long>(std::min(points.size(), at + WmfWriter::kMaxPoints))});
          } else {
            // Disjoint lines: each pair of points is a line of its own, and an odd last point is
            // dropped.
            for (size_t at = 0; at + 1 < points.size(); at += 2) out_.Polyline({points[at], points[at + 1]});
          }
          break;
        }
        case 3: {  // markers as small crosses
          // Half the width of the cross. At the default scaled size of 1 it is three nominal
          // widths, 90 units.
          const int16_t half = std::max<int16_t>(PenWidth(s_.markerSize * 3, s_.markerSizeMode), 2);
          out_.SelectPen(1, s_.markerColor.Ref());
          for (const WmfPoint& m : Points(p)) {
            out_.Polyline({{static_cast<int16_t>(m.x - half), m.y}, {static_cast<int16_t>(m.x + half), m.y}});
            out_.Polyline({{m.x, static_cast<int16_t>(m.y - half)}, {m.x, static_cast<int16_t>(m.y + half)}});
          }
          break;
        }
        case 4: case 5: case 6: {
          // Restricted text starts with the width and height of its box; they are read only to
          // reach the position.
          if (id == 5) {
            Vdc(p);
            Vdc(p);
          }
          if (id != 6) textAt_ = Point(p);
          p.Signed(16);  // final flag
          const std::string text = p.String();
          if (!p.Ok()) return false;
          // Until the file sets a character height, a hundredth of the longer side is used, which
          // is 300 units.
          const double height = s_.charHeight > 0
                                    ? s_.charHeight
                                    : std::max(std::fabs(s_.vdc[2] - s_.vdc[0]), std::fabs(s_.vdc[3] - s_.vdc[1])) / 100;
          // Font indexes count from 1, and anything lower is taken as the first font. An index
          // past the list falls back to a fixed face.
          const size_t font = static_cast<size_t>(std::max(s_.fontIndex, 1) - 1);
          out_.SelectFont(static_cast<int16_t>(std::clamp(std::lround(height * scale_), 1L, 30000L)),
                          font < s_.fonts.size() ? s_.fonts[font] : "Arial");
          out_.SetTextColor(s_.textColor.Ref());
          out_.SetTextAlign(s_.textHAlign);
          out_.TextOut(textAt_.x, textAt_.y, text);
          break;
        }
        case 7: {
          std::vector<WmfPoint> points = Points(p);
          // Unlike a line, a filled outline can't be split into several records, so surplus points
          // are cut off.
          if (points.size() > WmfWriter::kMaxPoints) points.resize(WmfWriter::kMaxPoints);
          FillPens();
          out_.Polygon(points);
          break;
        }
        case 8: {  // polygon set: point, edge flag; flags 2 and 3 close a polygon
          std::vector<std::vector<WmfPoint>> polygons(1);
          size_t total = 0;
          while (p.Left() > 0 && p.Ok()) {
            const WmfPoint point = Point(p);
            const int64_t flag = p.Signed(16);
            // The limit applies to the points of the whole set. Reaching it or running out of data
            // ends the loop, and what was gathered is still drawn.
            if (!p.Ok() || ++total > WmfWriter::kMaxPoints) break;
            polygons.back().push_back(point);
            if (flag >= 2) polygons.emplace_back();
          }
          // Also removes the empty polygon opened after the last closing flag.
          std::erase_if(polygons, [](const auto& polygon) { return polygon.size() < 3; });
          FillPens();
          if (!polygons.empty()) out_.PolyPolygon(polygons);
          break;
        }
        case 11: {
          const WmfPoint a = Point(p), b = Point(p);
          if (!p.Ok()) return false;
          FillPens();
          // The corners may be any opposite pair, and Map has turned y over, so they are sorted
          // into left, top, right, bottom.
          out_.Rectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
          break;
        }
        case 12: {
          const double x = Vdc(p), y = Vdc(p), r = std::fabs(Vdc(p));
          if (!p.Ok()) return false;
          // y + r is the top here, because Map turns y over.
          const WmfPoint a = Map(x - r, y + r), b = Map(x + r, y - r);
          FillPens();
          out_.Ellipse(a.x, a.y, b.x, b.y);
          break;
        }
        case 15: case 16: {  // circular arc centre (close)
          const double x = Vdc(p), y = Vdc(p);
          const double sx = Vdc(p), sy = Vdc(p), ex = Vdc(p), ey = Vdc(p);
          const double r = std::fabs(Vdc(p));
          const int close = id == 16 ? static_cast<int>(p.Signed(16)) : -1;
          if (!p.Ok()) return false;
          const double from = std::atan2(sy, sx);
          double to = std::atan2(ey, ex);
          // Arcs run counterclockwise in VDC, so an end at or before the start gets a full turn
          // added: from 90 to 0 degrees sweeps 270. Equal directions give a full circle.
          if (to <= from) to += 2 * std::numbers::pi;
          Arc(x, y, r, 0, 0, r, from, to - from, close == 0 ? 1 : close);
          break;
        }
        case 17: case 18: case 19: {  // ellipse, elliptical arc (close)
          const double cx = Vdc(p), cy = Vdc(p);
          // The file gives the end points of the two half-diameters; Arc wants them relative to
          // the centre.
          const double ax = Vdc(p) - cx, ay = Vdc(p) - cy, bx = Vdc(p) - cx, by = Vdc(p) - cy;
          double from = 0, sweep = 2 * std::numbers::pi;
          if (id != 17) {
            const double sx = Vdc(p), sy = Vdc(p), ex = Vdc(p), ey = Vdc(p);
            // The parameter t of a direction d solves d ~ a cos t + b sin t; the arc runs from the
            // first conjugate diameter towards the second.
            const double det = ax * by - bx * ay;
            // For a = (2, 0), b = (0, 1) and d = (2, 1), det is 2 and both arguments are 1, so t
            // is 45 degrees. The division by det is kept for its sign. With det 0 the
            // half-diameters are parallel and the plain angle is used.
            auto parameter = [&](double dx, double dy) {
              if (det == 0) return std::atan2(dy, dx);
              return std::atan2((ax * dy - ay * dx) / det, (by * dx - bx * dy) / det);
            };
            from = parameter(sx, sy);
            double to = parameter(ex, ey);
            if (to <= from) to += 2 * std::numbers::pi;
            sweep = to - from;
          }
          const int close = id == 19 ? static_cast<int>(p.Signed(16)) : id == 17 ? 2 : -1;
          if (!p.Ok()) return false;
          Arc(cx, cy, ax, ay, bx, by, from, sweep, close == 0 ? 1 : close);
          break;
        }
        case 9:
          return CellArray(p);
        case 26: {  // poly-Bézier: continuity 1 discontinuous (4 points each), 2 continuous
          const int64_t continuity = p.Signed(s_.indexBits);
          // Kept in VDC as doubles, so a curve is rounded once, when its computed points are
          // mapped, and not at its control points too.
          std::vector<std::pair<double, double>> points;
          while (p.Left() > 0 && p.Ok() && points.size() < WmfWriter::kMaxPoints) {
            const double x = Vdc(p), y = Vdc(p);
            if (p.Ok()) points.emplace_back(x, y);
          }
          std::vector<WmfPoint> line;
          auto curve = [&](size_t at) {
            const auto& [x0, y0] = points[at];
            const auto& [x1, y1] = points[at + 1];
            const auto& [x2, y2] = points[at + 2];
            const auto& [x3, y3] = points[at + 3];
            // 16 chords to a curve, both ends included.
            for (int i = 0; i <= 16; ++i) {
              const double t = i / 16.0, u = 1 - t;
              line.push_back(Map(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                                 u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3));
            }
          };
          LinePen();
          if (continuity == 2) {
            // Continuous curves share their joining point, so 7 points make two curves, at 0 and
            // 3. Otherwise each curve has 4 points of its own and 8 are needed.
            for (size_t at = 0; at + 3 < points.size(); at += 3) curve(at);
            out_.Polyline(line);
          } else {
            for (size_t at = 0; at + 3 < points.size(); at += 4) {
              line.clear();
              curve(at);
              out_.Polyline(line);
            }
          }
          break;
        }
        default: break;  // cell arrays and the rest: left out
      }
      return true;
    }
    case 5:  // attributes
      // Attributes are only stored; they take effect when a later primitive selects its pen, brush
      // or font.
      switch (id) {
        case 2: s_.lineType = static_cast<int>(p.Signed(s_.indexBits)); break;
        // How the width is read depends on the mode, so the mode has to be set earlier in the
        // file.
        case 3: s_.lineWidth = Width(p, s_.lineWidthMode); break;
        case 4: s_.lineColor = Color(p); break;
        case 7: s_.markerSize = Width(p, s_.markerSizeMode); break;
        case 8: s_.markerColor = Color(p); break;
        case 10: s_.fontIndex = static_cast<int>(p.Signed(s_.indexBits)); break;
        case 14: s_.textColor = Color(p); break;
        case 15: s_.charHeight = std::fabs(Vdc(p)); break;
        // The file's 1, 2 and 3 become 0, 1 and 2; 0 also gives 0, and larger values give 2.
        case 18: s_.textHAlign = std::clamp(static_cast<int>(p.Signed(16)) - 1, 0, 2); break;
        case 22: s_.interior = static_cast<int>(p.Signed(16)); break;
        case 23: s_.fillColor = Color(p); break;
        case 28: s_.edgeWidth = Width(p, s_.edgeWidthMode); break;
        case 29: s_.edgeColor = Color(p); break;
        case 30: s_.edgeVisible = p.Signed(16) != 0; break;
        case 34: {  // colour table: start index, then colours
          const size_t start = static_cast<size_t>(p.Unsigned(s_.colorIndexBits));
          // Table entries are direct colours even in an indexed picture, so Color is switched over
          // for the loop and the file's mode put back on every way out of it.
          const int saved = s_.colorMode;
          s_.colorMode = 1;
          // The start index may come from 32 bits of file data; the bound keeps the table at 65536
          // entries at most. A short last colour is ignored and does not fail the file.
          for (size_t i = start; p.Left() > 0 && p.Ok() && i < 65536; ++i) {
            const Rgb c = Color(p);
            if (!p.Ok()) break;
            // Slots skipped below the start index are filled with black.
            if (s_.table.size() <= i) s_.table.resize(i + 1);
            s_.table[i] = c;
          }
          s_.colorMode = saved;
          return true;
        }
        default: break;
      }
      return p.Ok();
    default:  // escapes, externals, segments, application structures
      return true;
  }
}

std::optional<CgmPicture> Converter::Result(size_t elements) {
  // A file cut short never reached the end of its picture.
  if (!inBody_ || !done_) return std::nullopt;
  const double w = std::fabs(s_.vdc[2] - s_.vdc[0]), h = std::fabs(s_.vdc[3] - s_.vdc[1]);
  if (w <= 0 || h <= 0) return std::nullopt;
  CgmPicture picture;
  picture.metafile = out_.Finish();
  picture.right = Clamp(w * scale_);
  picture.bottom = Clamp(h * scale_);
  // Metric scaling: millimetres per VDC unit; abstract: the larger side is 6 inches.
  const double perInch = s_.scaling == 1 && s_.metricFactor > 0 ? 25.4 / s_.metricFactor * scale_
                                                                  : std::max(w, h) * scale_ / 6.0;
  // Written as a negation so that NaN is refused too. The range fits the 16-bit field; an abstract
  // picture always comes to 30000 / 6 = 5000.
  if (!(perInch >= 1 && perInch <= 65535)) return std::nullopt;
  picture.unitsPerInch = static_cast<uint16_t>(std::lround(perInch));
  picture.elements = elements;
  picture.leftOut = leftOut_;
  picture.leftOutWidth = firstLeftOut_[0];
  picture.leftOutHeight = firstLeftOut_[1];
  return picture;
}

}  // namespace

// Walks the element headers until the converter is done or the bytes run out. Nothing is returned
// for a bad header, a length past the end or an element that fails.
std::optional<CgmPicture> ReadCgm(std::span<const uint8_t> bytes) {
  // Binary files open with BEGIN METAFILE (class 0, id 1); clear text opens with letters.
  if (bytes.size() < 4 || ((bytes[0] << 8 | bytes[1]) & 0xFFE0) != 0x0020) return std::nullopt;
  Converter converter;
  size_t at = 0, elements = 0;
  std::vector<uint8_t> data;
  while (at + 2 <= bytes.size() && !converter.Done()) {
    if (++elements > kMaxElements) return std::nullopt;
    // Four bits of class, seven of id, five of length: 0x4028 is class 4, id 1 with 8 bytes of
    // parameters, a polyline of two 16-bit points.
    const unsigned head = bytes[at] << 8 | bytes[at + 1];
    at += 2;
    const int cls = static_cast<int>(head >> 12), id = static_cast<int>((head >> 5) & 0x7F);
    size_t length = head & 0x1F;
    data.clear();
    if (length == 31) {
      // Long form: partitions, each with its own length and a flag for more.
      bool more = true;
      // The partitions are joined in `data`, so a value may straddle two of them. A word of 0x8004
      // means 4 bytes here and another partition after them.
      while (more) {
        if (at + 2 > bytes.size()) return std::nullopt;
        const unsigned word = bytes[at] << 8 | bytes[at + 1];
        at += 2;
        more = (word & 0x8000) != 0;
        length = word & 0x7FFF;
        // Compared with what is left, so the check itself cannot overflow; `at` is within the
        // buffer at this point.
        if (length > bytes.size() - at) return std::nullopt;
        data.insert(data.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
        at += length + (length & 1);
      }
    } else {
      if (length > bytes.size() - at) return std::nullopt;
      data.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
      // Parameters are padded to an even length, so 5 bytes advance by 6. If the file ends without
      // the padding byte, `at` lands one past the end and the loop condition stops there.
      at += length + (length & 1);
    }
    Params params(data);
    if (!converter.Element(cls, id, params)) return std::nullopt;
  }
  // Also reached when the bytes run out before the picture's end; Result then returns nothing.
  return converter.Result(elements);
}

}  // namespace vm::cgm
