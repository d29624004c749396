// The PDF file: objects written as soon as they are complete (a page's content and the page at its
// end, an image at its first use), the faces, the shared resources, the page tree and the
// cross-reference table at the end.
#include "gdi/PdfPages.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gdi/FaceProgram.h"
#include "gdi/FontSource.h"
#include "gdi/PdfFace.h"
#include "gdi/SfntMetrics.h"
#include "sys/SaveTarget.h"

namespace vm::gdi {

namespace {

// Objects whose numbers are fixed: the page tree, the resources every page shares, the catalog.
constexpr int kPagesObject = 1;
constexpr int kResourcesObject = 2;
constexpr int kCatalogObject = 3;

void Append(std::string& out, long long value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  out.append(buffer, end);
}

// " /KEY << /P0 n 0 R /P1 m 0 R ... >>", the names P0, P1, ... for objects(0), objects(1), ...;
// nothing when there are none.
template <typename ObjectOf>
void AppendNamedObjects(std::string& out, const char* key, char prefix, size_t count, ObjectOf objects) {
  if (count == 0) return;
  out += " /";
  out += key;
  out += " <<";
  for (size_t n = 0; n < count; ++n) {
    out += " /";
    out += prefix;
    Append(out, static_cast<long long>(n));
    out += ' ';
    Append(out, objects(n));
    out += " 0 R";
  }
  out += " >>";
}

// The tables of a face as its readers ask for them: empty for a table the face does not have.
SfntTableReader TablesOf(const PdfFaceData& face) {
  return [&tables = face.tables](uint32_t tag) {
    auto table = tables.find(tag);
    return table == tables.end() ? std::string() : table->second;
  };
}

// At most `decimals` places, without trailing zeros.
void Append(std::string& out, double value, int decimals) {
  char buffer[48];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) {
    out += '0';
    return;
  }
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  if (text == "-0") text = "0";
  out += text;
}

// A length in 1/256 point as a decimal with at most three places, rounded as printf rounds.
void AppendFixed(std::string& out, long long value) {
  if (value < 0) {
    out += '-';
    value = -value;
  }
  long long whole = value >> 8;
  long long thousandths = (value & 255) * 1000;
  long long places = thousandths >> 8;
  const long long rest = thousandths & 255;
  if (rest > 128 || (rest == 128 && (places & 1))) ++places;
  if (places == 1000) ++whole, places = 0;
  Append(out, whole);
  if (places == 0) return;
  char digits[4] = {'.', char('0' + places / 100), char('0' + places / 10 % 10), char('0' + places % 10)};
  size_t length = 4;
  while (digits[length - 1] == '0') --length;
  out.append(digits, length);
}

void AppendHex4(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char digits[4] = {kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15],
                    kDigits[value & 15]};
  out.append(digits, 4);
}

// A byte of a literal string: the string's delimiters and line ends escaped (a bare line end in a
// string reads as a line feed).
void AppendCode(std::string& out, unsigned byte) {
  switch (byte) {
    case '(': case ')': case '\\': out += '\\'; out += char(byte); break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default: out += char(byte);
  }
}

// A colour channel as PDF reads it, 0 to 1.
const std::string& Channel(unsigned value) {
  static const std::array<std::string, 256> channels = [] {
    std::array<std::string, 256> made;
    for (unsigned n = 0; n < 256; ++n) Append(made[n], n / 255.0, 3);
    return made;
  }();
  return channels[value & 0xFF];
}

void AppendColor(std::string& out, COLORREF color, const char* op) {
  out += Channel(color);
  out += ' ';
  out += Channel(color >> 8);
  out += ' ';
  out += Channel(color >> 16);
  out += op;
}

// A name PDF takes as it is: printable, none of its delimiters.
std::string PlainName(const std::string& name) {
  std::string plain;
  for (char c : name) {
    if (c > ' ' && c < 127 && !std::strchr("()<>[]{}/%#", c)) plain += c;
  }
  return plain.empty() ? "Face" : plain;
}

class PdfPages final : public PageDocument {
 public:
  PdfPages(std::FILE* file, double widthPt, double heightPt, int dpi)
      : file_(file), widthPt_(widthPt), heightPt_(heightPt), scale_(72.0 / dpi) {
    offsets_.resize(kCatalogObject + 1, 0);
    zOk_ = deflateInit(&z_, Z_BEST_SPEED) == Z_OK;
    Write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  }
  ~PdfPages() override {
    if (zOk_) deflateEnd(&z_);
  }

  void StartPage() override {
    page_.clear();
    // Points, y downwards; coordinates on Cairo's grid of 1/256 point, so that pages match those
    // Cairo drew pixel for pixel.
    page_ += "1 0 0 -1 0 ";
    Append(page_, heightPt_, 3);
    page_ += " cm\n";
    ResetState();
    clipped_ = false;
    open_ = true;
    mapX_ = mapY_ = 1;
    originX_ = originY_ = 0;
  }

  void EndPage() override {
    if (!open_) return;
    EndText();
    if (clipped_) page_ += "Q\n";
    open_ = false;
    const int content = NewObject();
    WriteStream(content, "", page_);
    const int page = NewObject();
    pages_.push_back(page);
    std::string dict = "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 ";
    Append(dict, widthPt_, 3);
    dict += ' ';
    Append(dict, heightPt_, 3);
    dict += "] /Resources 2 0 R /Contents ";
    Append(dict, content);
    dict += " 0 R >>";
    WriteObject(page, dict);
  }

  bool Finish() override {
    if (open_) EndPage();
    for (size_t n = 0; n < fonts_.size(); ++n) WriteFont(n);
    std::string resources = "<< /ProcSet [/PDF /Text /ImageC]";
    AppendNamedObjects(resources, "Font", 'F', fonts_.size(), [this](size_t n) { return fonts_[n].object; });
    AppendNamedObjects(resources, "XObject", 'I', images_.size(), [this](size_t n) { return images_[n]; });
    WriteObject(kResourcesObject, resources + " >>");
    std::string tree = "<< /Type /Pages /Kids [";
    for (int page : pages_) {
      Append(tree, page);
      tree += " 0 R ";
    }
    tree += "] /Count ";
    Append(tree, static_cast<long long>(pages_.size()));
    WriteObject(kPagesObject, tree + " >>");
    WriteObject(kCatalogObject, "<< /Type /Catalog /Pages 1 0 R >>");

    const size_t xref = written_ + out_.size();
    std::string table = "xref\n0 ";
    Append(table, static_cast<long long>(offsets_.size()));
    table += "\n0000000000 65535 f \n";
    for (size_t n = 1; n < offsets_.size(); ++n) {
      char entry[24];
      std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[n]);
      table += entry;
    }
    table += "trailer\n<< /Size ";
    Append(table, static_cast<long long>(offsets_.size()));
    table += " /Root 3 0 R >>\nstartxref\n";
    Append(table, static_cast<long long>(xref));
    table += "\n%%EOF\n";
    Write(table);
    Flush();
    return ok_ && zOk_;
  }

  void Polyline(const POINT* points, int count, int width, COLORREF color) override {
    if (!open_ || count < 2) return;
    EndText();
    if (color != stroke_) {
      AppendColor(page_, color, " RG\n");
      stroke_ = color;
    }
    width = std::max(width, 1);
    const double shownWidth = width * mapX_;
    if (shownWidth != lineWidth_) {
      Append(page_, shownWidth * scale_, 6);
      page_ += " w\n";
      lineWidth_ = shownWidth;
    }
    // Through the middle of the pixels a raster pen would cover.
    if (IsBox(points, count)) {
      // A closed box is one rectangle, corners joined all round, as Cairo writes it too.
      const long long left = At(MapX(std::min(points[0].x, points[2].x) + 0.5));
      const long long top = At(MapY(std::min(points[0].y, points[2].y) + 0.5));
      AppendFixed(page_, left);
      page_ += ' ';
      AppendFixed(page_, top);
      page_ += ' ';
      AppendFixed(page_, At(MapX(std::max(points[0].x, points[2].x) + 0.5)) - left);
      page_ += ' ';
      AppendFixed(page_, At(MapY(std::max(points[0].y, points[2].y) + 0.5)) - top);
      page_ += " re S\n";
      return;
    }
    for (int i = 0; i < count; ++i) {
      AppendFixed(page_, At(MapX(points[i].x + 0.5)));
      page_ += ' ';
      AppendFixed(page_, At(MapY(points[i].y + 0.5)));
      page_ += i == 0 ? " m\n" : " l\n";
    }
    page_ += "S\n";
  }

  void Fill(int left, int top, int right, int bottom, COLORREF color) override {
    if (!open_ || right <= left || bottom <= top) return;
    EndText();
    SetFill(color);
    AppendRect(MapX(left), MapY(top), MapX(right), MapY(bottom));
    page_ += " re f\n";
  }

  void Image(const Surface& pixels, int sx, int sy, int sw, int sh, int x, int y, int w, int h) override {
    Place(pixels, nullptr, sx, sy, sw, sh, x, y, w, h);
  }

  void MaskedImage(const Surface& pixels, const std::vector<uint8_t>& shown, int sx, int sy, int sw, int sh, int x,
                   int y, int w, int h) override {
    if (shown.size() != pixels.pixels.size()) return;
    Place(pixels, &shown, sx, sy, sw, sh, x, y, w, h);
  }

  void Glyphs(const FontSource& font, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
              COLORREF color) override {
    if (!open_ || glyphs.empty()) return;
    const PdfFace* face = font.AsPdfFace();
    if (!face) {
      EndText();
      font.DrawOnPage(*this, glyphs, xs, y, color);
      return;
    }
    const int em = face->Em();
    if (em <= 0) return;
    const size_t index = FontOf(*face);
    FontEntry& entry = fonts_[index];
    // Words of one face, size and colour on one baseline continue one array of glyphs.
    const bool continued = runOpen_ && static_cast<long long>(index) == textFont_ && em == textEm_ &&
                           color == fill_ && y == lineY_;
    if (!continued) {
      CloseRun();
      if (!inText_) {
        page_ += "BT\n";
        inText_ = true;
        textFont_ = -1;
      }
      if (static_cast<long long>(index) != textFont_ || em != textEm_) {
        page_ += "/F";
        Append(page_, static_cast<long long>(index));
        page_ += ' ';
        Append(page_, em);
        page_ += " Tf\n";
        textFont_ = static_cast<long long>(index);
        textEm_ = em;
      }
      SetFill(color);
      if (!placed_) {
        // Text space in device units from here: sizes and moves are whole numbers.
        Append(page_, scale_ * mapX_, 6);
        page_ += " 0 0 ";
        Append(page_, -scale_ * mapY_, 6);
        page_ += ' ';
        AppendFixed(page_, At(MapX(xs[0])));
        page_ += ' ';
        AppendFixed(page_, At(MapY(y)));
        page_ += " Tm\n";
        placed_ = true;
      } else {
        Append(page_, static_cast<long long>(xs[0]) - lineX_);
        page_ += ' ';
        Append(page_, static_cast<long long>(lineY_) - y);
        page_ += " Td\n";
      }
      lineX_ = xs[0];
      lineY_ = y;
      page_ += "[(";
      runOpen_ = true;
      runAt_ = 1000LL * xs[0];
    }
    // Positions in thousandths of a device unit: a glyph W thousandths of an em wide advances
    // W * em of them. Where the glyphs have drifted a device unit or more from the device's
    // position (integer advances against the face's fractional ones), a shift in thousandths of an
    // em puts the next glyph back; less than that is below a printer's dot and costs nothing.
    for (size_t n = 0; n < glyphs.size(); ++n) {
      const unsigned glyph = glyphs[n].index;
      const long long drift = runAt_ - 1000LL * xs[n];
      if (drift >= 1000 || drift <= -1000) {
        const long long shift = drift >= 0 ? (drift + em / 2) / em : -((-drift + em / 2) / em);
        page_ += ')';
        Append(page_, shift);
        page_ += '(';
        runAt_ -= shift * em;
      }
      const unsigned code = CodeOf(entry, glyph);
      AppendCode(page_, code >> 8);
      AppendCode(page_, code & 0xFF);
      int width = 0;
      if (glyph < entry.used.size()) {
        entry.used[glyph] = true;
        if (!entry.shown[glyph]) entry.shown[glyph] = glyphs[n].character;
        width = entry.widths[glyph];
      }
      runAt_ += static_cast<long long>(width) * em;
    }
  }

  void Clip(const RECT* rect) override {
    if (!open_) return;
    EndText();
    if (clipped_) page_ += "Q\n";
    clipped_ = false;
    ResetState();
    if (!rect) return;
    page_ += "q ";
    AppendRect(rect->left, rect->top, rect->right, rect->bottom);
    page_ += " re W n\n";
    clipped_ = true;
  }

  void SetMapping(double scaleX, double scaleY, double originX, double originY) override {
    if (scaleX == mapX_ && scaleY == mapY_ && originX == originX_ && originY == originY_) return;
    // Text placed so far stands in the old text matrix.
    EndText();
    mapX_ = scaleX;
    mapY_ = scaleY;
    originX_ = originX;
    originY_ = originY;
  }

 private:
  struct FontEntry {
    int object = 0;
    PdfFaceData data;
    std::vector<bool> used;
    // The character each used glyph first stood for in the text.
    std::vector<char32_t> shown;
    // Each glyph's width in thousandths of an em, as the file states it.
    std::vector<int> widths;
    std::optional<SfntMetrics> metrics;
  };

  // The code the text shows a glyph by: its CID in a CID-keyed CFF face, else its number.
  static unsigned CodeOf(const FontEntry& entry, size_t glyph) {
    const auto& cids = entry.data.cids;
    return glyph < cids.size() ? cids[glyph] : static_cast<unsigned>(glyph);
  }

  // The glyphs shown, by code (see CodeOf), each with its glyph number.
  static std::vector<std::pair<unsigned, size_t>> UsedCodes(const FontEntry& entry) {
    std::vector<std::pair<unsigned, size_t>> codes;
    for (size_t glyph = 0; glyph < entry.used.size(); ++glyph) {
      if (entry.used[glyph]) codes.emplace_back(CodeOf(entry, glyph), glyph);
    }
    std::sort(codes.begin(), codes.end());
    return codes;
  }

  void Place(const Surface& pixels, const std::vector<uint8_t>* shown, int sx, int sy, int sw, int sh, int x, int y,
             int w, int h) {
    if (!open_ || sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
    // Only the part of the bitmap there is; the rest of the rectangle stays as it was.
    const int left = std::max(sx, 0), top = std::max(sy, 0);
    const int right = static_cast<int>(std::min(static_cast<long long>(sx) + sw, static_cast<long long>(pixels.width)));
    const int bottom =
        static_cast<int>(std::min(static_cast<long long>(sy) + sh, static_cast<long long>(pixels.height)));
    if (right <= left || bottom <= top) return;
    EndText();
    std::string rgb(static_cast<size_t>(right - left) * (bottom - top) * 3, '\0');
    std::string alpha;
    if (shown) alpha.resize(static_cast<size_t>(right - left) * (bottom - top));
    size_t at = 0;
    for (int row = top; row < bottom; ++row) {
      const size_t first = static_cast<size_t>(row) * pixels.width;
      const uint32_t* line = pixels.pixels.data() + first;
      for (int column = left; column < right; ++column, at += 3) {
        rgb[at] = char(line[column] >> 16);
        rgb[at + 1] = char(line[column] >> 8);
        rgb[at + 2] = char(line[column]);
        if (shown) alpha[at / 3] = (*shown)[first + column] ? char(255) : char(0);
      }
    }
    const size_t index = ImageOf(rgb, shown ? &alpha : nullptr, right - left, bottom - top);
    const double xScale = double(w) * mapX_ / sw, yScale = double(h) * mapY_ / sh;
    const double shownHeight = (bottom - top) * yScale;
    page_ += "q ";
    Append(page_, (right - left) * xScale * scale_, 4);
    page_ += " 0 0 ";
    Append(page_, -shownHeight * scale_, 4);
    page_ += ' ';
    Append(page_, (MapX(x) + (left - sx) * xScale) * scale_, 4);
    page_ += ' ';
    Append(page_, (MapY(y) + (top - sy) * yScale + shownHeight) * scale_, 4);
    page_ += " cm /I";
    Append(page_, static_cast<long long>(index));
    page_ += " Do Q\n";
  }

  static bool IsBox(const POINT* p, int count) {
    if (count != 5 || p[4].x != p[0].x || p[4].y != p[0].y) return false;
    return (p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x) ||
           (p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y);
  }

  void ResetState() {
    inText_ = runOpen_ = placed_ = false;
    fill_ = stroke_ = kNoColor;
    // Unknown: a clip's saved state may hold any width.
    lineWidth_ = 0;
  }

  void CloseRun() {
    if (!runOpen_) return;
    page_ += ")] TJ\n";
    runOpen_ = false;
  }

  void EndText() {
    CloseRun();
    if (!inText_) return;
    page_ += "ET\n";
    inText_ = false;
    placed_ = false;
  }

  void SetFill(COLORREF color) {
    if (color == fill_) return;
    AppendColor(page_, color, " rg\n");
    fill_ = color;
  }

  // A device position on the grid, in 1/256 point.
  long long At(double device) const { return std::llround(device * scale_ * 256); }
  // Where a drawing call's position lands under the mapping.
  double MapX(double x) const { return originX_ + mapX_ * x; }
  double MapY(double y) const { return originY_ + mapY_ * y; }

  // As Cairo's rectangle: the corner on the grid and the size on the grid added to it.
  void AppendRect(double left, double top, double right, double bottom) {
    AppendFixed(page_, At(left));
    page_ += ' ';
    AppendFixed(page_, At(top));
    page_ += ' ';
    AppendFixed(page_, At(right - left));
    page_ += ' ';
    AppendFixed(page_, At(bottom - top));
  }

  size_t FontOf(const PdfFace& face) {
    // Most words are in the face of the word before.
    if (!fonts_.empty() && face.FaceKey() == lastKey_) return lastFont_;
    lastKey_ = face.FaceKey();
    auto found = fontIndex_.find(face.FaceKey());
    if (found != fontIndex_.end()) return lastFont_ = found->second;
    FontEntry entry;
    entry.object = NewObject();
    entry.data = face.Describe();
    entry.metrics = ReadSfntMetrics(TablesOf(entry.data));
    entry.data.tables.clear();
    if (entry.metrics) {
      const long long upem = entry.metrics->unitsPerEm;
      for (uint16_t advance : entry.metrics->advances)
        entry.widths.push_back(static_cast<int>((advance * 1000LL * 2 + upem) / (2 * upem)));
      entry.used.resize(entry.widths.size());
      entry.shown.resize(entry.widths.size());
    }
    fonts_.push_back(std::move(entry));
    fontIndex_.emplace(face.FaceKey(), fonts_.size() - 1);
    return lastFont_ = fonts_.size() - 1;
  }

  size_t ImageOf(const std::string& rgb, const std::string* alpha, int width, int height) {
    // The same picture drawn again (an icon on every page) is one object; a picture with
    // transparent parts is another than the same pixels without them.
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char byte : rgb) hash = (hash ^ byte) * 1099511628211ULL;
    if (alpha) {
      hash = (hash ^ 0x5A) * 1099511628211ULL;
      for (unsigned char byte : *alpha) hash = (hash ^ byte) * 1099511628211ULL;
    }
    hash ^= (static_cast<uint64_t>(width) << 32) ^ static_cast<uint64_t>(height);
    auto found = imageIndex_.find(hash);
    if (found != imageIndex_.end()) return found->second;
    std::string size = "/Width ";
    Append(size, width);
    size += " /Height ";
    Append(size, height);
    // The page shows through where the soft mask is 0; unsmoothed, as the picture itself.
    const int mask = alpha ? NewObject() : 0;
    if (mask) WriteStream(mask, "/Type /XObject /Subtype /Image " + size +
                                    " /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate false", *alpha);
    const int object = NewObject();
    std::string dict = "/Type /XObject /Subtype /Image " + size;
    dict += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false";
    if (mask) {
      dict += " /SMask ";
      Append(dict, mask);
      dict += " 0 R";
    }
    WriteStream(object, dict, rgb);
    images_.push_back(object);
    imageIndex_.emplace(hash, images_.size() - 1);
    return images_.size() - 1;
  }

  void WriteFont(size_t index) {
    FontEntry& entry = fonts_[index];
    std::optional<FaceProgram> program;
    if (entry.metrics) program = MakeFaceProgram(entry.data.file, entry.data.index, entry.used);
    const bool cff = program && program->cff;
    // A six-letter tag of its own marks a subset as a part of the whole.
    std::string name = PlainName(entry.data.postScriptName);
    if (program && program->subset) {
      std::string tag = "AAAAAA+";
      for (size_t n = index, i = 5; n > 0; n /= 26, --i) tag[i] = char('A' + n % 26);
      name = tag + name;
    }
    const std::vector<std::pair<unsigned, size_t>> codes = UsedCodes(entry);

    const int cidFont = NewObject();
    const int descriptor = NewObject();
    const int toUnicode = NewObject();
    const int fontFile = program ? NewObject() : 0;

    std::string type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                        " /Encoding /Identity-H /DescendantFonts [";
    Append(type0, cidFont);
    type0 += " 0 R] /ToUnicode ";
    Append(type0, toUnicode);
    type0 += " 0 R >>";
    WriteObject(entry.object, type0);

    // CFF outlines select glyphs by CID themselves (by number when the face is not CID-keyed);
    // TrueType outlines through the map, here the identity.
    std::string cid = std::string("<< /Type /Font /Subtype ") + (cff ? "/CIDFontType0" : "/CIDFontType2") +
                      " /BaseFont /" + name +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    Append(cid, descriptor);
    cid += " 0 R";
    if (!cff) cid += " /CIDToGIDMap /Identity";
    if (!entry.widths.empty()) {
      cid += " /DW ";
      Append(cid, entry.widths[0]);
      cid += " /W [";
      for (size_t n = 0; n < codes.size();) {
        Append(cid, static_cast<long long>(codes[n].first));
        cid += " [";
        do {
          Append(cid, entry.widths[codes[n].second]);
          cid += ' ';
          ++n;
        } while (n < codes.size() && codes[n].first == codes[n - 1].first + 1);
        cid += "] ";
      }
      cid += ']';
    }
    WriteObject(cidFont, cid + " >>");

    SfntMetrics metrics;
    metrics.unitsPerEm = 1000;
    if (entry.metrics) metrics = *entry.metrics;
    auto thousandths = [&metrics](int units) {
      return static_cast<long long>(std::llround(units * 1000.0 / metrics.unitsPerEm));
    };
    std::string dict = "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    Append(dict, 4LL | (metrics.fixedPitch ? 1 : 0) | (metrics.italicAngle != 0 ? 64 : 0));
    dict += " /FontBBox [";
    for (int value : {metrics.xMin, metrics.yMin, metrics.xMax, metrics.yMax}) {
      Append(dict, thousandths(value));
      dict += ' ';
    }
    dict += "] /ItalicAngle ";
    Append(dict, metrics.italicAngle, 2);
    dict += " /Ascent ";
    Append(dict, thousandths(metrics.ascent));
    dict += " /Descent ";
    Append(dict, thousandths(metrics.descent));
    dict += " /CapHeight ";
    Append(dict, thousandths(metrics.capHeight));
    dict += " /StemV 80";
    if (fontFile) {
      dict += cff ? " /FontFile3 " : " /FontFile2 ";
      Append(dict, fontFile);
      dict += " 0 R";
    }
    WriteObject(descriptor, dict + " >>");
    WriteStream(toUnicode, "", UnicodeMap(entry, codes));
    if (fontFile) {
      std::string entries = "/Subtype /CIDFontType0C";
      if (!cff) {
        entries = "/Length1 ";
        Append(entries, static_cast<long long>(program->bytes.size()));
      }
      WriteStream(fontFile, entries, program->bytes);
    }
    // The face is written; only the entry's number stays needed.
    entry.data = PdfFaceData();
  }

  static std::string UnicodeMap(const FontEntry& entry, const std::vector<std::pair<unsigned, size_t>>& codes) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <ffff>\nendcodespacerange\n";
    std::vector<std::pair<unsigned, char32_t>> pairs;
    // The character the text showed; else the face's own (its lowest) for the glyph.
    const auto& characters = entry.data.characters;
    for (const auto& [code, glyph] : codes) {
      char32_t c = glyph < entry.shown.size() ? entry.shown[glyph] : 0;
      if (!c && glyph < characters.size()) c = characters[glyph];
      if (c) pairs.emplace_back(code, c);
    }
    // At most 100 entries a block.
    for (size_t start = 0; start < pairs.size(); start += 100) {
      const size_t end = std::min(pairs.size(), start + 100);
      Append(map, static_cast<long long>(end - start));
      map += " beginbfchar\n";
      for (size_t n = start; n < end; ++n) {
        map += '<';
        AppendHex4(map, pairs[n].first);
        map += "> <";
        char32_t c = pairs[n].second;
        if (c >= 0x10000) {
          c -= 0x10000;
          AppendHex4(map, 0xD800 + (c >> 10));
          AppendHex4(map, 0xDC00 + (c & 0x3FF));
        } else {
          AppendHex4(map, c);
        }
        map += ">\n";
      }
      map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
  }

  int NewObject() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
  }

  void BeginObject(int object) {
    offsets_[static_cast<size_t>(object)] = written_ + out_.size();
    std::string head;
    Append(head, object);
    head += " 0 obj\n";
    Write(head);
  }

  void WriteObject(int object, const std::string& body) {
    BeginObject(object);
    Write(body);
    Write("\nendobj\n");
  }

  // The data deflated, with the dictionary's other entries before its length.
  void WriteStream(int object, const std::string& entries, const std::string& data) {
    const std::string& packed = Deflate(data);
    BeginObject(object);
    std::string dict = "<< ";
    if (!entries.empty()) dict += entries + ' ';
    dict += "/Filter /FlateDecode /Length ";
    Append(dict, static_cast<long long>(packed.size()));
    dict += " >>\nstream\n";
    Write(dict);
    Write(packed);
    Write("\nendstream\nendobj\n");
  }

  const std::string& Deflate(const std::string& data) {
    packed_.resize(deflateBound(&z_, data.size()));
    if (!zOk_ || deflateReset(&z_) != Z_OK) {
      zOk_ = false;
      packed_.clear();
      return packed_;
    }
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = static_cast<uInt>(data.size());
    z_.next_out = reinterpret_cast<Bytef*>(packed_.data());
    z_.avail_out = static_cast<uInt>(packed_.size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) zOk_ = false;
    packed_.resize(packed_.size() - z_.avail_out);
    return packed_;
  }

  void Write(std::string_view bytes) {
    out_ += bytes;
    if (out_.size() >= (1 << 18)) Flush();
  }

  void Flush() {
    errno = 0;
    if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), file_) != out_.size()) {
      // The reason (a full disk, a file size limit) is told with the failed print; the first
      // one counts.
      if (ok_) sys::NoteSaveError(errno ? errno : EIO);
      ok_ = false;
    }
    written_ += out_.size();
    out_.clear();
  }

  static constexpr COLORREF kNoColor = 0xFFFFFFFFu;

  std::FILE* file_;
  double widthPt_;
  double heightPt_;
  double scale_;
  bool ok_ = true;
  z_stream z_{};
  bool zOk_ = false;
  std::string packed_;
  std::string out_;
  size_t written_ = 0;
  // Each object's offset in the file, by its number.
  std::vector<size_t> offsets_;
  std::vector<int> pages_;

  std::vector<FontEntry> fonts_;
  std::unordered_map<std::string, size_t> fontIndex_;
  std::string lastKey_;
  size_t lastFont_ = 0;
  std::vector<int> images_;
  std::unordered_map<uint64_t, size_t> imageIndex_;

  // The open page's content and what its graphics state holds now.
  std::string page_;
  bool open_ = false;
  bool clipped_ = false;
  bool inText_ = false;
  bool placed_ = false;
  // A TJ array is open; the next glyph would go at runAt_ thousandths of a device unit.
  bool runOpen_ = false;
  long long runAt_ = 0;
  long long textFont_ = -1;
  int textEm_ = 0;
  int lineX_ = 0, lineY_ = 0;
  COLORREF fill_ = kNoColor;
  COLORREF stroke_ = kNoColor;
  double lineWidth_ = 0;
  // The mapping in force (SetMapping).
  double mapX_ = 1, mapY_ = 1, originX_ = 0, originY_ = 0;
};

}  // namespace

std::unique_ptr<PageDocument> CreatePdfPages(std::FILE* file, double widthPt, double heightPt, int dpi) {
  return std::make_unique<PdfPages>(file, widthPt, heightPt, dpi);
}

}  // namespace vm::gdi
