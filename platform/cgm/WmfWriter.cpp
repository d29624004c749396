// The metafile record writer.
#include "WmfWriter.h"

#include <algorithm>

namespace vm::cgm {

namespace {

// Builds a metafile in a byte vector: the constructor lays down the header and two opening
// records, drawing calls append to it, and Finish returns a copy with the sizes filled in. Every
// record but the end one passes through Record, which tracks the largest for the header. Pens,
// brushes and fonts go through Create, then Replace, which share a slot table that must match a
// player's own numbering, because later records name an object only by its slot.
enum : uint16_t {
  kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSetMapMode = 0x0103, kSetBkMode = 0x0102,
  kSetTextColor = 0x0209, kSetTextAlign = 0x012E, kSetPolyFillMode = 0x0106, kCreatePen = 0x02FA,
  kCreateBrush = 0x02FC, kCreateFont = 0x02FB, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
  kPolyline = 0x0325, kPolygon = 0x0324, kPolyPolygon = 0x0538, kRectangle = 0x041B, kEllipse = 0x0418,
  kTextOut = 0x0521, kStretchDib = 0x0F43
};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t U(int v) { return static_cast<uint16_t>(v); }

}  // namespace

// The total size, object count and largest record stay zero here, as they are known only in
// Finish.
WmfWriter::WmfWriter() : bytes_(18, 0) {
  bytes_[0] = 1;   // in memory
  bytes_[2] = 9;   // header words
  bytes_[4] = 0;
  bytes_[5] = 3;   // version 0x0300
  Record(kSetMapMode, {8});  // anisotropic
  Record(kSetWindowOrg, {0, 0});
}

// The length counts 16-bit words, including its own two and the function number's one: a record
// with one parameter is 4 words, 8 bytes.
void WmfWriter::Record(uint16_t function, const std::vector<uint16_t>& params) {
  const uint32_t words = 3 + static_cast<uint32_t>(params.size());
  const size_t at = bytes_.size();
  bytes_.resize(at + 4);
  Set32(bytes_, at, words);
  Put16(bytes_, function);
  for (uint16_t p : params) Put16(bytes_, p);
  largest_ = std::max(largest_, words);
  ++records_;
}

// The record does not name its slot. A player takes its lowest free one, so this search must pick
// the same: with 0 and 2 taken, it answers 1.
int WmfWriter::Create(uint16_t function, const std::vector<uint16_t>& params) {
  Record(function, params);
  auto free = std::find(slots_.begin(), slots_.end(), false);
  if (free == slots_.end()) {
    slots_.push_back(true);
    return static_cast<int>(slots_.size() - 1);
  }
  *free = true;
  return static_cast<int>(free - slots_.begin());
}

// The new object is selected before the old one is deleted, because a selected object must not be
// deleted. The old slot is therefore still taken while the new object is made: a first pen in slot
// 0 is replaced by one in slot 1, and only then is 0 free again. A current of -1 means there is
// nothing to delete.
void WmfWriter::Replace(int& current, int made) {
  Record(kSelectObject, {U(made)});
  if (current >= 0) {
    Record(kDeleteObject, {U(current)});
    slots_[static_cast<size_t>(current)] = false;
  }
  current = made;
}

// Parameters are stored in the reverse of the GDI call's order, so height precedes width here, and
// bottom precedes top in Rectangle and Ellipse.
void WmfWriter::SetWindow(int16_t width, int16_t height) { Record(kSetWindowExt, {U(height), U(width)}); }
void WmfWriter::SetBkModeTransparent() { Record(kSetBkMode, {1}); }
void WmfWriter::SetTextColor(uint32_t c) { Record(kSetTextColor, {U(c & 0xFFFF), U(c >> 16)}); }
void WmfWriter::SetTextAlign(int horizontal) {
  Record(kSetTextAlign, {U(24 | (horizontal == 1 ? 6 : horizontal == 2 ? 2 : 0))});
}
void WmfWriter::SetPolyFillAlternate() { Record(kSetPolyFillMode, {1}); }

void WmfWriter::SelectPen(int16_t width, uint32_t c) {
  Replace(pen_, Create(kCreatePen, {0, U(std::max<int16_t>(width, 1)), 0, U(c & 0xFFFF), U(c >> 16)}));
}
void WmfWriter::SelectNullPen() { Replace(pen_, Create(kCreatePen, {5, 0, 0, 0, 0})); }
void WmfWriter::SelectBrush(uint32_t c) { Replace(brush_, Create(kCreateBrush, {0, U(c & 0xFFFF), U(c >> 16), 0})); }
void WmfWriter::SelectNullBrush() { Replace(brush_, Create(kCreateBrush, {1, 0, 0, 0})); }

void WmfWriter::SelectFont(int16_t height, const std::string& face) {
  std::vector<uint16_t> params = {U(-std::max<int>(height, 1)), 0, 0, 0, 400, 0, 0, 0};
  std::string name = face.substr(0, 31);
  name.push_back('\0');
  if (name.size() % 2) name.push_back('\0');
  for (size_t i = 0; i < name.size(); i += 2)
    params.push_back(static_cast<uint16_t>(static_cast<uint8_t>(name[i]) | static_cast<uint8_t>(name[i + 1]) << 8));
  Replace(font_, Create(kCreateFont, params));
}

void WmfWriter::StretchDib(int16_t left, int16_t top, int16_t width, int16_t height, int columns, int rows,
                           const std::vector<uint8_t>& pixels) {
  constexpr uint32_t kSrcCopy = 0x00CC0020;
  std::vector<uint16_t> params = {U(kSrcCopy & 0xFFFF), U(kSrcCopy >> 16), 0,  // DIB_RGB_COLORS
                                  U(rows), U(columns), 0, 0, U(height), U(width), U(top), U(left)};
  std::vector<uint8_t> dib(40, 0);
  auto set32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  set32(0, 40);
  set32(4, static_cast<uint32_t>(columns));
  // A positive height tells the player that the rows run bottom-up, as the caller supplies them.
  set32(8, static_cast<uint32_t>(rows));
  dib[12] = 1;   // planes
  dib[14] = 24;  // bits a pixel
  dib.insert(dib.end(), pixels.begin(), pixels.end());
  if (dib.size() % 2) dib.push_back(0);
  for (size_t i = 0; i < dib.size(); i += 2) params.push_back(static_cast<uint16_t>(dib[i] | dib[i + 1] << 8));
  Record(kStretchDib, params);
}

void WmfWriter::Polyline(const std::vector<WmfPoint>& points) {
  if (points.size() < 2) return;
  std::vector<uint16_t> params = {U(static_cast<int>(points.size()))};
  for (const WmfPoint& p : points) params.insert(params.end(), {U(p.x), U(p.y)});
  Record(kPolyline, params);
}

void WmfWriter::Polygon(const std::vector<WmfPoint>& points) {
  if (points.size() < 3) return;
  std::vector<uint16_t> params = {U(static_cast<int>(points.size()))};
  for (const WmfPoint& p : points) params.insert(params.end(), {U(p.x), U(p.y)});
  Record(kPolygon, params);
}

void WmfWriter::PolyPolygon(const std::vector<std::vector<WmfPoint>>& polygons) {
  std::vector<uint16_t> params = {U(static_cast<int>(polygons.size()))};
  for (const auto& polygon : polygons) params.push_back(U(static_cast<int>(polygon.size())));
  for (const auto& polygon : polygons)
    for (const WmfPoint& p : polygon) params.insert(params.end(), {U(p.x), U(p.y)});
  Record(kPolyPolygon, params);
}

void WmfWriter::Rectangle(int16_t l, int16_t t, int16_t r, int16_t b) { Record(kRectangle, {U(b), U(r), U(t), U(l)}); }
void WmfWriter::Ellipse(int16_t l, int16_t t, int16_t r, int16_t b) { Record(kEllipse, {U(b), U(r), U(t), U(l)}); }

void WmfWriter::TextOut(int16_t x, int16_t y, const std::string& text) {
  if (text.empty()) return;
  std::string bytes = text.substr(0, 4000);
  // The count is taken before padding, so the filler byte is not drawn: "abc" gives a count of 3
  // and two words of text.
  std::vector<uint16_t> params = {U(static_cast<int>(bytes.size()))};
  if (bytes.size() % 2) bytes.push_back('\0');
  for (size_t i = 0; i < bytes.size(); i += 2)
    params.push_back(static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  params.insert(params.end(), {U(y), U(x)});
  Record(kTextOut, params);
}

// Works on a copy, so more records can follow a call. The end record goes in before the total is
// taken and is counted in it: with the constructor's records alone, 18 + 8 + 10 + 6 = 42 bytes, or
// 21 words.
std::vector<uint8_t> WmfWriter::Finish() {
  std::vector<uint8_t> out = bytes_;
  const size_t at = out.size();
  out.resize(at + 4);
  Set32(out, at, 3);
  Put16(out, 0);
  Set32(out, 6, static_cast<uint32_t>(out.size() / 2));
  // Slots are reused, so the table's length is the most objects alive at once, not the number
  // created.
  out[10] = static_cast<uint8_t>(slots_.size());
  out[11] = static_cast<uint8_t>(slots_.size() >> 8);
  Set32(out, 12, std::max<uint32_t>(largest_, 3));
  return out;
}

}  // namespace vm::cgm
