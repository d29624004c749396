// The fixed-metric test font, and the choice between it and the back end's FreeType faces.
#include "gdi/FontSource.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gdi/CodePage.h"
#include "gdi/FaceBackEnd.h"
#include "gdi/Fonts.h"
#include "gdi/PageDocument.h"

namespace vm::gdi {

namespace {

bool IsBold(const LOGFONT& font) { return font.lfWeight >= kFwBold; }

// Both signs give the same em: -16 and 16 each yield 16, with no cell-height adjustment for
// positive values, and 0 falls back to 13.
int EmPixels(int height) {
  if (height < 0) return -height;
  return height > 0 ? height : 13;
}

// The outline of [x, x + w) x [y, y + h) in the colour, clipped to the surface.
void HollowBox(Surface& surface, int x, int y, int w, int h, uint32_t pixel) {
  for (int i = x; i < x + w; ++i) {
    for (int row : {y, y + h - 1}) {
      if (surface.Writable(i, row)) surface.At(i, row) = pixel;
    }
  }
  for (int j = y; j < y + h; ++j) {
    for (int column : {x, x + w - 1}) {
      if (surface.Writable(column, j)) surface.At(column, j) = pixel;
    }
  }
}

// COLORREF keeps red in its low byte while the surface wants it in bits 16 to 23, so red and blue
// trade places: 0x00112233 becomes 0x00332211. The top byte comes out zero.
uint32_t PixelOf(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Every metric is integer arithmetic on the em, the weight and the code page, so layout does not
// depend on which fonts a machine has.
class FixedFontSource final : public FontSource {
 public:
  explicit FixedFontSource(const LOGFONT& font)
      : em_(EmPixels(font.lfHeight)), bold_(IsBold(font) ? 1 : 0), codePage_(font.codePage) {}

  // Ascent and descent each round up, so their sum can exceed the em by one: an em of 13 gives 11
  // and 3, an em of 10 gives 8 and 2.
  int Ascent() const override { return (4 * em_ + 4) / 5; }
  int Descent() const override { return (em_ + 4) / 5; }

  std::vector<Glyph> Glyphs(const char* bytes, int count) const override {
    std::vector<Glyph> glyphs;
    for (const TextUnit& unit : DecodeCodePage(bytes, count, codePage_)) {
      int advance = em_ / 2;
      // An invalid pair matches neither branch and keeps the half-em advance.
      if (unit.pair && unit.valid) {
        advance = em_;
      } else if (!unit.pair) {
        switch (unit.byte) {
          case ' ': case 1: case 'i': case 'l': advance = em_ / 4; break;
          case 'm': case 'w': case 'M': case 'W': advance = em_; break;
          default: break;
        }
      }
      // An undecodable unit still yields a glyph, numbered 0, so it takes up room in the line.
      // Bold widens each advance by one pixel: at em 16, bold 'i' is 5 wide, 'a' 9 and 'm' 17.
      glyphs.push_back({unit.valid ? static_cast<unsigned>(unit.code) : 0u, advance + bold_, unit.valid ? unit.code : char32_t{0}});
    }
    return glyphs;
  }

  void Draw(Surface& surface, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
            COLORREF color) const override {
    // y is the baseline; boxes stand on it and leave the descent empty. xs must hold an entry for
    // each glyph, as its size is not checked.
    int top = y - Ascent();
    for (size_t n = 0; n < glyphs.size(); ++n) HollowBox(surface, xs[n], top, glyphs[n].advance, Ascent(), PixelOf(color));
  }

  // The same hollow boxes as vector outlines, through the middle of their edge pixels.
  bool DrawOnPage(PageDocument& page, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
                  COLORREF color) const override {
    int top = y - Ascent();
    for (size_t n = 0; n < glyphs.size(); ++n) {
      // Edges are inclusive, hence the -1: x 10 with advance 8 ends at 17, the last column
      // HollowBox fills.
      int right = xs[n] + glyphs[n].advance - 1;
      int bottom = top + Ascent() - 1;
      POINT outline[5] = {{xs[n], top}, {right, top}, {right, bottom}, {xs[n], bottom}, {xs[n], top}};
      page.Polyline(outline, 5, 1, color);
    }
    return true;
  }

 private:
  int em_;
  int bold_;
  int codePage_;
};

}  // namespace

namespace {

std::mutex& ReplacementLock() {
  static std::mutex lock;
  return lock;
}

// Hold ReplacementLock() for as long as the returned reference is in use.
std::vector<std::pair<std::string, std::string>>& ReplacementList() {
  static std::vector<std::pair<std::string, std::string>> replacements;
  return replacements;
}

}  // namespace

// The first replacement noted for a family stays; later calls for that family change nothing.
void NoteType1Replacement(const std::string& type1Family, const std::string& replacement) {
  std::lock_guard<std::mutex> guard(ReplacementLock());
  auto& list = ReplacementList();
  if (std::none_of(list.begin(), list.end(), [&](const auto& noted) { return noted.first == type1Family; }))
    list.emplace_back(type1Family, replacement);
}

std::string Type1ReplacementText(const std::string& type1Family, const std::string& replacement) {
  return "the font family \"" + type1Family + "\" is installed only as Type 1 files, which a PDF cannot carry; printed in \"" +
         replacement + "\"";
}

// Returns a copy made under the lock, so callers can walk it while other threads add entries.
std::vector<std::pair<std::string, std::string>> Type1Replacements() {
  std::lock_guard<std::mutex> guard(ReplacementLock());
  return ReplacementList();
}

std::unique_ptr<FontSource> OpenFontSource(const LOGFONT& font) {
  // Tested first, so fixed metrics need neither a family lookup nor the back end.
  if (FixedMetricFonts()) return std::make_unique<FixedFontSource>(font);
  // strnlen bounds the read because a name filling the whole field has no terminator.
  std::string face(font.lfFaceName, strnlen(font.lfFaceName, kLfFaceSize));
  std::string family = face;
  // An installed family wins over its alias; with no alias the requested name goes to the back end
  // unchanged.
  if (!IsInstalledFamily(face)) {
    std::string alias = AliasFace(face, font.codePage);
    if (!alias.empty()) family = alias;
  }
  FaceBackEnd* faces = Faces();
  if (!faces) return nullptr;
  int em = EmPixels(font.lfHeight);
  std::unique_ptr<FontSource> opened = faces->OpenFace(family, IsBold(font), font.lfItalic != 0, em, font.codePage);
  // A last resort that can also fail, so callers must handle null.
  if (!opened) opened = faces->OpenFace("sans-serif", IsBold(font), font.lfItalic != 0, em, font.codePage);
  return opened;
}

}  // namespace vm::gdi
