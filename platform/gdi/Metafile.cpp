// Windows metafiles kept in memory and played on a DC through its mapping.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

namespace {

// Nine 16-bit words, the header length SetMetaFileBitsEx insists on; the first record starts right
// after it.
constexpr size_t kHeaderBytes = 18;

// Record functions of the WMF format.
enum : uint16_t {
  kEof = 0x0000, kSaveDc = 0x001E, kRestoreDc = 0x0127, kSetMapMode = 0x0103,
  kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E,
  kSetBkColor = 0x0201, kSetTextColor = 0x0209, kSetBkMode = 0x0102, kSetPolyFillMode = 0x0106,
  kSetRop2 = 0x0104, kSetTextAlign = 0x012E, kCreatePen = 0x02FA, kCreateBrush = 0x02FC,
  kCreateFont = 0x02FB, kSelectObject = 0x012D, kDeleteObject = 0x01F0, kMoveTo = 0x0214,
  kLineTo = 0x0213, kPolyline = 0x0325, kPolygon = 0x0324, kPolyPolygon = 0x0538,
  kRectangle = 0x041B, kRoundRect = 0x061C, kEllipse = 0x0418, kArc = 0x0817, kPie = 0x081A,
  kChord = 0x0830, kTextOut = 0x0521, kExtTextOut = 0x0A32, kIntersectClipRect = 0x0416,
  kStretchDib = 0x0F43, kDibStretchBlt = 0x0B41,
  // Records that make an object the player does not draw with: each still takes a slot.
  kCreatePalette = 0x00F7, kCreatePatternBrush = 0x01F9, kDibCreatePatternBrush = 0x0142,
  kCreateRegion = 0x06FF,
};

// Raster operation codes as metafiles write them.
constexpr uint32_t kRopSrcCopy = 0x00CC0020, kRopSrcPaint = 0x00EE0086, kRopSrcAnd = 0x008800C6,
                   kRopSrcInvert = 0x00660046;
constexpr int kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24;
// Marks a slot as taken without a drawable object: it is not 0, so Keep passes over it, and not
// above 0, so Select and the destructor ignore it.
constexpr HGDIOBJ kPlaceholder = -1;

// The parameter words of one record, read with bounds: a word past the record reads as 0.
class Params {
 public:
  // Holds a pointer, not a copy: the record bytes must outlive the object, as the local copy in
  // PlayMetaFile does.
  Params(const uint8_t* data, size_t bytes) : data_(data), bytes_(bytes) {}
  size_t Words() const { return bytes_ / 2; }
  // Sign-extends the word, so 0xFFFF reads as -1; coordinates and sizes need this, counts and
  // flags use U.
  int S(size_t i) const { return static_cast<int16_t>(U(i)); }
  unsigned U(size_t i) const { return 2 * i + 1 < bytes_ ? static_cast<unsigned>(data_[2 * i] | data_[2 * i + 1] << 8) : 0; }
  // Low word first: the words 0x0020, 0x00CC make 0x00CC0020.
  uint32_t U32(size_t i) const { return U(i) | static_cast<uint32_t>(U(i + 1)) << 16; }
  // Null unless the whole run of bytes lies in the record, so one check covers every byte the
  // caller then reads.
  const uint8_t* Bytes(size_t word, size_t count) const {
    return 2 * word + count <= bytes_ ? data_ + 2 * word : nullptr;
  }

 private:
  const uint8_t* data_;
  size_t bytes_;
};

// Swaps red and blue, as a COLORREF keeps red in the low byte and a surface word keeps it in the
// third: 0x0000FF becomes 0xFF0000.
uint32_t PixelOf(COLORREF color) { return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF); }

// Fills the polygon's inside (pixel centres, even-odd or non-zero winding) with the colour.
void FillPolygon(HDC handle, const POINT* points, int count, COLORREF color, bool winding) {
  DeviceContext* dc = FindDc(handle);
  if (!dc || count < 3) return;
  // A recording DC paints nothing itself: with a target the whole fill is handed over, and without
  // one the log line is all that happens.
  if (HDC target = Record(dc, "FillPolygon " + std::to_string(count) + " " + DescribeColor(color))) {
    FillPolygon(target, points, count, color, winding);
    return;
  }
  if (dc->recording) return;
  Surface* surface = SurfaceOf(dc);
  if (!surface) return;
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
  int left = 0, right = surface->width;
  // These bounds are the only ones the loops below apply before writing through At, so anything
  // that adds drawing here must stay within them.
  surface->Limit(left, top, right, bottom);
  const uint32_t pixel = PixelOf(color);
  std::vector<std::pair<double, int>> crossings;
  for (int y = top; y < bottom; ++y) {
    // Corners have whole coordinates, so a scan line at a half never passes through one and each
    // edge is either crossed once or not at all.
    const double cy = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // Both ends on the same side means no crossing. Horizontal edges drop out here as well,
      // which keeps the division below from meeting a zero.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      const double x = a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      // The sign is the edge's direction, 1 for down and -1 for up, which the winding rule adds
      // up.
      crossings.emplace_back(x, b.y > a.y ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    int inside = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // Even-odd flips between 0 and 1, winding keeps a running sum. Two nested squares drawn the
      // same way round give 1, 0, 1, 0 (a hole) under even-odd and 1, 2, 1, 0 (solid) under
      // winding.
      inside = winding ? inside + crossings[i].second : inside ^ 1;
      if (inside == 0) continue;
      // The first pixel whose centre is at or right of the crossing: 2.6 gives ceil(2.1) = 3. The
      // end uses the same rounding and is left out, so a span from 2 to 5 paints 2, 3 and 4, and
      // shapes sharing an edge do not overlap.
      const int from = std::max(static_cast<int>(std::ceil(crossings[i].first - 0.5)), left);
      const int to = std::min(static_cast<int>(std::ceil(crossings[i + 1].first - 0.5)), right);
      for (int x = from; x < to; ++x) surface->At(x, y) = pixel;
    }
  }
}

// The segment's part inside the box (Liang-Barsky); false when none of it is.
bool ClipSegment(POINT& a, POINT& b, const RECT& box) {
  // The visible part runs from t0 to t1 as fractions of the segment; each box side can only narrow
  // it. For x from -10 to 10 at y 5 and a box of 0..10, the left side raises t0 to 0.5 and the
  // result runs from (0, 5) to (10, 5).
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x) - box.left, static_cast<double>(box.right) - a.x,
                       static_cast<double>(a.y) - box.top, static_cast<double>(box.bottom) - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the segment is either wholly outside it or not limited by it, and
    // there is no division to make.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both new ends are worked out from the old start, which the next line overwrites.
  const POINT from = a;
  a = {static_cast<int>(std::lround(from.x + t0 * dx)), static_cast<int>(std::lround(from.y + t0 * dy))};
  b = {static_cast<int>(std::lround(from.x + t1 * dx)), static_cast<int>(std::lround(from.y + t1 * dy))};
  return true;
}

// Plays records one at a time on a DC. It changes and draws through the public calls on dc_, but
// reads the resulting state straight from state_, so the two must name the same DC. It owns the
// objects that records create.
class Player {
 public:
  static constexpr size_t kMaxSaves = 64;
  // Upper limit for pens made from records, and the base of the margin in Near; raising it widens
  // both together.
  static constexpr int kMaxPenWidth = 64;

  // The depth is taken at construction, after PlayMetaFile's own SaveDC, so that save counts as
  // below the start and records cannot restore it.
  Player(HDC dc, DeviceContext& state, size_t objects)
      : dc_(dc), state_(state), slots_(objects, 0), startDepth_(state.saved.size()) {}
  // Frees what the stream created and did not delete. This has to run after the DC is restored,
  // since DeleteObject refuses an object that is still selected.
  ~Player() {
    for (HGDIOBJ object : slots_)
      if (object > 0) DeleteObject(object);
  }

  void Play(uint16_t function, const Params& p);

 private:
  POINT Map(int x, int y) const { return MapPoint(state_.mapping, x, y); }
  // Maps two points and takes their distance, so the origins do not count as part of the length
  // and a flipped axis still gives a positive one.
  int MapWidth(int width) const {
    const POINT a = Map(0, 0), b = Map(width, 0);
    return std::abs(b.x - a.x);
  }
  int MapHeight(int height) const {
    const POINT a = Map(0, 0), b = Map(0, height);
    return std::abs(b.y - a.y);
  }
  // Records refer to objects by slot number, so each creation takes the lowest free slot. A failed
  // creation stores the placeholder, otherwise every later object would land one number too low.
  void Keep(HGDIOBJ object) {
    auto free = std::find(slots_.begin(), slots_.end(), HGDIOBJ{0});
    if (free != slots_.end()) {
      *free = object ? object : kPlaceholder;
    } else if (object > 0) {
      // The table is full and no record could ever name this object, so it is freed at once.
      DeleteObject(object);
    }
  }
  void Select(unsigned index) {
    // A bad index, a free slot or a placeholder leaves the current selection as it is.
    if (index < slots_.size() && slots_[index] > 0) SelectObject(dc_, slots_[index]);
  }
  void Delete(unsigned index) {
    if (index >= slots_.size() || slots_[index] == 0) return;
    const HGDIOBJ object = slots_[index];
    // Emptied for placeholders too, so the next creation reuses the number as the stream expects.
    slots_[index] = 0;
    if (object <= 0) return;
    // A selected object goes back to the stock one first, as GDI would refuse to delete it.
    if (state_.pen == object) SelectObject(dc_, GetStockObject(kBlackPen));
    if (state_.brush == object) SelectObject(dc_, GetStockObject(kWhiteBrush));
    if (state_.font == object) SelectObject(dc_, GetStockObject(kSystemFont));
    DeleteObject(object);
  }
  void CreatePenRecord(const Params& p);
  void CreateBrushRecord(const Params& p);
  void CreateFontRecord(const Params& p);
  std::vector<POINT> Points(const Params& p, size_t first, size_t count) const;
  void Shape(std::vector<POINT> points, bool filled);
  void Ellipse(int left, int top, int right, int bottom, double from, double sweep, int closeKind);
  void Text(int x, int y, const uint8_t* bytes, int count);
  void StretchDib(const Params& p, bool withUsage);

  // Rectangles are clamped near the surface: their edges outside it stay outside.
  void Box(int left, int top, int right, int bottom) {
    POINT a = Map(left, top), b = Map(right, bottom);
    const RECT near = Near();
    for (POINT* p : {&a, &b}) {
      // Clamping, unlike cutting a line, is enough here because the edges stay horizontal and
      // vertical.
      p->x = std::clamp<int>(p->x, near.left, near.right);
      p->y = std::clamp<int>(p->y, near.top, near.bottom);
    }
    Rectangle(dc_, a.x, a.y, b.x, b.y);
  }
  // The surface with a margin for wide pens; lines are cut to it so that no coordinate in a
  // file makes a pen walk far outside the picture.
  RECT Near() const {
    const Surface* surface = SurfaceOf(&state_);
    // 64 + 2 = 66 pixels: on a surface 200 wide, x is kept within -66 to 266, farther out than
    // half the widest pen.
    const int margin = kMaxPenWidth + 2;
    if (!surface) return {-margin, -margin, margin, margin};
    return {-margin, -margin, surface->width + margin, surface->height + margin};
  }
  // Each segment is cut and drawn on its own. Lines leave out their end point, so a joint between
  // two segments is not painted twice, which would undo itself under the inverting mix. Fewer than
  // two points draw nothing.
  void Lines(const std::vector<POINT>& points) {
    const RECT near = Near();
    for (size_t i = 1; i < points.size(); ++i) {
      POINT a = points[i - 1], b = points[i];
      if (!ClipSegment(a, b, near)) continue;
      const POINT segment[2] = {a, b};
      Polyline(dc_, segment, 2);
    }
  }

  HDC dc_;
  // The live context behind dc_, not a snapshot: mapping, selection and position read here already
  // include the effect of earlier records.
  DeviceContext& state_;
  // 0 is a free slot, a value above 0 a handle, kPlaceholder a taken slot with nothing to draw.
  std::vector<HGDIOBJ> slots_;
  size_t startDepth_;
};

std::vector<POINT> Player::Points(const Params& p, size_t first, size_t count) const {
  std::vector<POINT> points;
  // The count comes from the stream, so it is cut to the pairs really present before memory is
  // reserved: 5 words with first 1 hold (5 - 1) / 2 = 2 points, whatever the record claims.
  count = std::min(count, (p.Words() > first ? p.Words() - first : 0) / 2);
  points.reserve(count);
  for (size_t i = 0; i < count; ++i) points.push_back(Map(p.S(first + 2 * i), p.S(first + 2 * i + 1)));
  return points;
}

// Filled with the brush (even-odd or winding as the fill mode says), outlined with the pen.
void Player::Shape(std::vector<POINT> points, bool filled) {
  if (points.empty()) return;
  if (filled) {
    GdiObject* brush = FindObject(state_.brush);
    // Filled before the outline so that the pen stays on top; a null brush leaves just the
    // outline.
    if (brush && !brush->null) FillPolygon(dc_, points.data(), static_cast<int>(points.size()), brush->color,
                                           state_.polyFillMode == 2);
    // Lines joins neighbours only, so the first point is repeated to close the figure.
    points.push_back(points.front());
  }
  Lines(points);
}

// An ellipse inside the box, or the part of it from `from` sweeping `sweep` radians
// (counter-clockwise on the screen); closeKind 0 open arc, 1 pie, 2 chord, 3 whole ellipse.
void Player::Ellipse(int left, int top, int right, int bottom, double from, double sweep, int closeKind) {
  // The corners are mapped first and the curve is built in device units; the radii take absolute
  // values, so a flipped mapping gives the same box.
  const POINT a = Map(left, top), b = Map(right, bottom);
  const double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0;
  const double rx = std::abs(b.x - a.x) / 2.0, ry = std::abs(b.y - a.y) / 2.0;
  // About one step for every four pixels of curve, plus 8. A full circle of radius 50 gives 100 *
  // 6.283 / 4 = 157, so 165 steps; the limit of 720 bounds the work for huge boxes.
  const int steps = std::clamp(static_cast<int>((rx + ry) * std::abs(sweep) / 4) + 8, 8, 720);
  std::vector<POINT> points;
  // A pie starts at the centre, so closing the polygon in Shape draws both straight sides; a chord
  // omits it and gets one.
  if (closeKind == 1) points.push_back({static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))});
  for (int i = 0; i <= steps; ++i) {
    const double t = from + sweep * i / steps;
    // The sine is subtracted because y grows downwards.
    points.push_back({static_cast<int>(std::lround(cx + rx * std::cos(t))),
                      static_cast<int>(std::lround(cy - ry * std::sin(t)))});
  }
  if (closeKind == 0) {
    Lines(points);
    return;
  }
  Shape(std::move(points), true);
}

void Player::CreatePenRecord(const Params& p) {
  // The low four bits hold the style. Apart from the null pen and the inside frame, every style is
  // drawn solid.
  const int style = static_cast<int>(p.U(0) & 0x0F);
  const COLORREF color = p.U32(3) & 0xFFFFFF;
  if (style == 5) {  // the null pen
    Keep(GetStockObject(kNullPen));
    return;
  }
  // The width passes through the mapping, then is held to 1..64, so a width of 0 or one scaled
  // away still gives a visible line.
  Keep(CreatePen(style == kPsInsideFrame ? kPsInsideFrame : kPsSolid,
                 std::clamp(MapWidth(p.S(1)), 1, kMaxPenWidth), color));
}

void Player::CreateBrushRecord(const Params& p) {
  if (p.U(0) == 1) {  // the null brush
    Keep(GetStockObject(kNullBrush));
    return;
  }
  // Any style but the null one becomes a solid brush of the record's colour, hatching included.
  Keep(CreateSolidBrush(p.U32(1) & 0xFFFFFF));
}

void Player::CreateFontRecord(const Params& p) {
  LOGFONT font;
  // The sign of the recorded height is dropped and the result is negated, which LOGFONT reads as
  // an em size in pixels. With a 1000 to 200 scale, 240 becomes -48; the lower limit of 1 avoids a
  // height of 0.
  font.lfHeight = -std::max(MapHeight(std::abs(p.S(0))), 1);
  font.lfWeight = p.S(4);
  // Eight one-byte fields follow the five words before them; a record too short for all eight
  // leaves the defaults.
  const uint8_t* bytes = p.Bytes(5, 8);
  if (bytes) {
    font.lfItalic = bytes[0];
    font.lfCharSet = bytes[3];
    font.lfPitchAndFamily = bytes[7];
  }
  const uint8_t* face = p.Bytes(9, 1);
  if (face) {
    const size_t available = p.Words() * 2 - 18;
    // Stops at a zero byte, the end of the record or 31 characters, whichever is first. The
    // zero-filled array then still ends in a terminator.
    const size_t length = strnlen(reinterpret_cast<const char*>(face), std::min<size_t>(available, kLfFaceSize - 1));
    std::memcpy(font.lfFaceName, face, length);
  }
  Keep(CreateFontIndirect(&font));
}

void Player::Text(int x, int y, const uint8_t* bytes, int count) {
  if (!bytes || count <= 0) return;
  POINT at = Map(x, y);
  const char* text = reinterpret_cast<const char*>(bytes);
  SIZE extent;
  GetTextExtentPoint32(dc_, text, count, &extent);
  TEXTMETRIC metrics;
  GetTextMetrics(dc_, &metrics);
  const unsigned align = state_.textAlign;
  // Centre (6) contains the bit of right (2), and baseline (24) that of bottom (8), so the wider
  // value is compared in full first. TextOut expects the left edge and the cell top, hence the
  // subtractions.
  if ((align & kTaCenter) == kTaCenter)
    at.x -= extent.cx / 2;
  else if (align & kTaRight)
    at.x -= extent.cx;
  if ((align & kTaBaseline) == kTaBaseline)
    at.y -= metrics.tmAscent;
  else if (align & kTaBottom)
    at.y -= metrics.tmHeight;
  TextOut(dc_, at.x, at.y, text, count);
}

void Player::StretchDib(const Params& p, bool withUsage) {
  // One record form carries a usage word after the raster code, which shifts every later parameter
  // by one.
  const size_t base = withUsage ? 3 : 2;
  const uint32_t code = p.U32(0);
  Rop rop = Rop::kSrcCopy;
  switch (code) {
    case kRopSrcCopy: rop = Rop::kSrcCopy; break;
    case kRopSrcPaint: rop = Rop::kSrcPaint; break;
    case kRopSrcAnd: rop = Rop::kSrcAnd; break;
    case kRopSrcInvert: rop = Rop::kSrcInvert; break;
    // A raster code outside the four handled draws nothing at all.
    default: return;
  }
  const int srcH = p.S(base), srcW = p.S(base + 1), srcY = p.S(base + 2), srcX = p.S(base + 3);
  const int dstH = p.S(base + 4), dstW = p.S(base + 5), dstY = p.S(base + 6), dstX = p.S(base + 7);
  const size_t dibWord = base + 8;
  // All 40 header bytes must be present before any field is read.
  const uint8_t* info = p.Bytes(dibWord, 40);
  if (!info) return;
  auto le32 = [](const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; };
  const int32_t width = static_cast<int32_t>(le32(info + 4));
  const int32_t height = static_cast<int32_t>(le32(info + 8));
  const int bits = info[14] | info[15] << 8;
  // Bounding both sizes keeps the byte counts below small and makes the negation of a top-down
  // height fit.
  if (le32(info) != 40 || width <= 0 || width > 32767 || height == 0 || height < -32767 || height > 32767) return;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return;
  const uint32_t used = le32(info + 32);
  // At 8 bits, 16 used colours mean 16 entries; 0, 256 or more mean the full 256. A 24-bit image
  // is taken to have no table.
  const size_t colors = bits == 24 ? 0 : (used && used < (1u << bits) ? used : (1u << bits));
  // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes.
  const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  const size_t image = rowBytes * static_cast<size_t>(height < 0 ? -height : height);
  // The whole picture must lie inside the record.
  const uint8_t* pixels = p.Bytes(dibWord, 40 + 4 * colors + image);
  if (!pixels) return;
  const POINT a = Map(dstX, dstY), b = Map(dstX + dstW, dstY + dstH);
  StretchDIBits(dc_, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), srcX,
                srcY, srcW, srcH, pixels + 40 + 4 * colors, info, kDibRgbColors, rop);
}

// Parameters are stored last argument first, which is why y is read from word 0 and x from word 1
// in most cases below. Unknown functions do nothing.
void Player::Play(uint16_t function, const Params& p) {
  switch (function) {
    case kSaveDc:
      // A stream of saves may not grow the DC without bound.
      if (state_.saved.size() < startDepth_ + kMaxSaves) SaveDC(dc_);
      break;
    case kRestoreDc: {
      // Never back past the state the playback started from.
      const int which = p.S(0);
      const int64_t depth = static_cast<int64_t>(state_.saved.size());
      // The same arithmetic as in RestoreDC, checked beforehand. With a start depth of 1 and one
      // save made by the stream, -1 gives 1 and is allowed, while -2 gives 0 and is ignored.
      const int64_t keep = which < 0 ? depth + which : int64_t{which} - 1;
      if (keep >= static_cast<int64_t>(startDepth_)) RestoreDC(dc_, which);
      break;
    }
    case kSetMapMode: SetMapMode(dc_, p.S(0)); break;
    case kSetWindowOrg: SetWindowOrgEx(dc_, p.S(1), p.S(0), nullptr); break;
    case kSetWindowExt: SetWindowExtEx(dc_, p.S(1), p.S(0), nullptr); break;
    case kSetViewportOrg: SetViewportOrgEx(dc_, p.S(1), p.S(0), nullptr); break;
    case kSetViewportExt: SetViewportExtEx(dc_, p.S(1), p.S(0), nullptr); break;
    case kSetBkColor: SetBkColor(dc_, p.U32(0) & 0xFFFFFF); break;
    case kSetTextColor: SetTextColor(dc_, p.U32(0) & 0xFFFFFF); break;
    case kSetBkMode: SetBkMode(dc_, p.S(0)); break;
    // Written straight into the state, so a recording DC logs no line for it; SaveDC and RestoreDC
    // still carry it.
    case kSetPolyFillMode: state_.polyFillMode = p.S(0); break;
    case kSetRop2: SetROP2(dc_, p.S(0) == 6 ? kR2Not : kR2CopyPen); break;
    case kSetTextAlign: state_.textAlign = p.U(0); break;
    case kCreatePen: CreatePenRecord(p); break;
    case kCreateBrush: CreateBrushRecord(p); break;
    case kCreateFont: CreateFontRecord(p); break;
    case kCreatePalette:
    case kCreatePatternBrush:
    case kDibCreatePatternBrush:
    case kCreateRegion: Keep(kPlaceholder); break;
    case kSelectObject: Select(p.U(0)); break;
    case kDeleteObject: Delete(p.U(0)); break;
    case kMoveTo: {
      const POINT at = Map(p.S(1), p.S(0));
      MoveToEx(dc_, at.x, at.y, nullptr);
      break;
    }
    case kLineTo: {
      const POINT to = Map(p.S(1), p.S(0));
      Lines({state_.position, to});
      // The position moves to the uncut end, so the next line starts from the true point even when
      // this segment was shortened or dropped by Lines.
      MoveToEx(dc_, to.x, to.y, nullptr);
      break;
    }
    case kPolyline: Lines(Points(p, 1, p.U(0))); break;
    case kPolygon: Shape(Points(p, 1, p.U(0)), true); break;
    case kPolyPolygon: {
      const size_t polygons = p.U(0);
      // The point counts come first, then all points in one run. Polygons of 4 and 3 points have
      // their points at word 3 and at 3 + 8 = 11.
      size_t at = 1 + polygons;
      for (size_t i = 0; i < polygons && at < p.Words(); ++i) {
        const size_t count = p.U(1 + i);
        Shape(Points(p, at, count), true);
        at += 2 * count;
      }
      break;
    }
    case kRectangle: Box(p.S(3), p.S(2), p.S(1), p.S(0)); break;
    // Words 0 and 1 hold the corner size, so the box starts at word 2.
    case kRoundRect: Box(p.S(5), p.S(4), p.S(3), p.S(2)); break;  // drawn square-cornered
    case kEllipse: Ellipse(p.S(3), p.S(2), p.S(1), p.S(0), 0, 2 * std::numbers::pi, 3); break;
    case kArc:
    case kPie:
    case kChord: {
      const int left = p.S(7), top = p.S(6), right = p.S(5), bottom = p.S(4);
      const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
      // Angles are taken in logical units around the box centre, with y negated to make them
      // counter-clockwise.
      const double start = std::atan2(-(p.S(2) - cy), p.S(3) - cx);
      double end = std::atan2(-(p.S(0) - cy), p.S(1) - cx);
      // Keeps the sweep positive: a start of 90 and an end of -90 degrees become 90 to 270. Equal
      // angles give a whole turn.
      if (end <= start) end += 2 * std::numbers::pi;
      Ellipse(left, top, right, bottom, start, end - start, function == kArc ? 0 : function == kPie ? 1 : 2);
      break;
    }
    case kTextOut: {
      const int count = p.S(0);
      if (count <= 0) break;
      // The characters are padded to whole words and the position follows them: 5 characters take
      // 3 words, leaving y at word 4 and x at word 5.
      const size_t words = (static_cast<size_t>(count) + 1) / 2;
      Text(p.S(2 + words), p.S(1 + words), p.Bytes(1, static_cast<size_t>(count)), count);
      break;
    }
    case kExtTextOut: {
      const int count = p.S(2);
      const unsigned options = p.U(3);
      // Clipped or opaque text carries its rectangle before the characters.
      const size_t first = (options & 0x0006) ? 8 : 4;
      // A negative count would turn into an enormous size_t, so it is raised to 0 here; Text then
      // refuses the original count.
      Text(p.S(1), p.S(0), p.Bytes(first, static_cast<size_t>(std::max(count, 0))), count);
      break;
    }
    case kIntersectClipRect: IntersectClipRect(dc_, p.S(3), p.S(2), p.S(1), p.S(0)); break;
    case kStretchDib: StretchDib(p, true); break;
    case kDibStretchBlt: StretchDib(p, false); break;
    default: break;
  }
}

// All object kinds share one table, so the kind check keeps a pen or font handle from being played
// or deleted as a metafile.
GdiObject* FindMetafile(HMETAFILE handle) {
  GdiObject* object = FindObject(handle);
  return object && object->kind == ObjectKind::kMetafile ? object : nullptr;
}

}  // namespace

HMETAFILE SetMetaFileBitsEx(unsigned size, const uint8_t* bytes) {
  // PlayMetaFile reads the header without checking its length again, relying on this minimum.
  if (!bytes || size < kHeaderBytes) return 0;
  const unsigned type = bytes[0] | bytes[1] << 8;
  const unsigned headerWords = bytes[2] | bytes[3] << 8;
  if ((type != 1 && type != 2) || headerWords != 9) return 0;
  auto metafile = std::make_unique<GdiObject>();
  metafile->kind = ObjectKind::kMetafile;
  // The stream is copied, so the caller may free its buffer; the records themselves are examined
  // only while playing.
  metafile->records.assign(bytes, bytes + size);
  return AddObject(std::move(metafile));
}

bool DeleteMetaFile(HMETAFILE handle) { return FindMetafile(handle) && DeleteObject(handle); }

bool PlayMetaFile(HDC handle, HMETAFILE metafileHandle) {
  DeviceContext* dc = FindDc(handle);
  GdiObject* metafile = FindMetafile(metafileHandle);
  if (!dc || !metafile) return false;
  // The records are copied: a record may not change the stream it is played from.
  const std::vector<uint8_t> records = metafile->records;
  const size_t objects = records[10] | records[11] << 8;
  // Restoring to this exact depth at the end also drops any saves the stream left open.
  const int depth = SaveDC(handle);
  // Counts the playback on the DC for as long as it lasts. Declared before the player, it is
  // destroyed after it, so the count still stands while the player deletes its objects.
  struct Playing {
    DeviceContext& dc;
    explicit Playing(DeviceContext& playedOn) : dc(playedOn) { ++dc.playing; }
    ~Playing() { --dc.playing; }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;
  } playing(*dc);
  // The player outlives the restore: only then are the objects the records left selected free
  // to go with it.
  Player player(handle, *dc, objects);
  size_t at = kHeaderBytes;
  // Every record moves on by at least its 6-byte head, so playback ends.
  while (at + 6 <= records.size()) {
    const uint32_t words = records[at] | records[at + 1] << 8 | records[at + 2] << 16 |
                           static_cast<uint32_t>(records[at + 3]) << 24;
    // A length includes its own 3-word head. The remaining bytes are halved instead of the length
    // doubled, so a huge length cannot overflow the test; a bad one ends playback, since the next
    // record cannot be found.
    if (words < 3 || words > (records.size() - at) / 2) break;
    const uint16_t function = static_cast<uint16_t>(records[at + 4] | records[at + 5] << 8);
    if (function == kEof) break;
    // The player sees the parameters alone: a 5-word record passes on 5 * 2 - 6 = 4 bytes.
    player.Play(function, Params(records.data() + at + 6, size_t{words} * 2 - 6));
    at += size_t{words} * 2;
  }
  RestoreDC(handle, depth);
  // A stream that broke off early also answers true; false is kept for a bad DC or metafile
  // handle.
  return true;
}

}  // namespace vm::gdi
