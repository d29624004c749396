// The two font sources: FreeType faces drawn through cairo-ft, and the fixed-metric test font.
#include "gdi/FontSource.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gdi/CodePage.h"
#include "gdi/Fonts.h"

namespace vm::gdi {

namespace {

FT_Library& LibrarySlot() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

FT_Library Library() { return LibrarySlot(); }

std::mutex& FaceLock() {
  static std::mutex lock;
  return lock;
}

bool IsBold(const LOGFONT& font) { return font.lfWeight >= kFwBold; }

int EmPixels(int height) {
  if (height < 0) return -height;
  return height > 0 ? height : 13;
}

// The outline of [x, x + w) x [y, y + h) in the colour, clipped to the surface.
void HollowBox(Surface& surface, int x, int y, int w, int h, uint32_t pixel) {
  for (int i = x; i < x + w; ++i) {
    for (int row : {y, y + h - 1}) {
      if (surface.Contains(i, row)) surface.At(i, row) = pixel;
    }
  }
  for (int j = y; j < y + h; ++j) {
    for (int column : {x, x + w - 1}) {
      if (surface.Contains(column, j)) surface.At(column, j) = pixel;
    }
  }
}

uint32_t PixelOf(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

class FixedFontSource final : public FontSource {
 public:
  explicit FixedFontSource(const LOGFONT& font)
      : em_(EmPixels(font.lfHeight)), bold_(IsBold(font) ? 1 : 0), codePage_(font.codePage) {}

  int Ascent() const override { return (4 * em_ + 4) / 5; }
  int Descent() const override { return (em_ + 4) / 5; }

  std::vector<Glyph> Glyphs(const char* bytes, int count) const override {
    std::vector<Glyph> glyphs;
    for (const TextUnit& unit : DecodeCodePage(bytes, count, codePage_)) {
      int advance = em_ / 2;
      if (unit.pair && unit.valid) {
        advance = em_;
      } else if (!unit.pair) {
        switch (unit.byte) {
          case ' ': case 1: case 'i': case 'l': advance = em_ / 4; break;
          case 'm': case 'w': case 'M': case 'W': advance = em_; break;
          default: break;
        }
      }
      glyphs.push_back({unit.valid ? static_cast<unsigned>(unit.code) : 0u, advance + bold_});
    }
    return glyphs;
  }

  void Draw(Surface& surface, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
            COLORREF color) const override {
    int top = y - Ascent();
    for (size_t n = 0; n < glyphs.size(); ++n) HollowBox(surface, xs[n], top, glyphs[n].advance, Ascent(), PixelOf(color));
  }

 private:
  int em_;
  int bold_;
  int codePage_;
};

const cairo_user_data_key_t kFaceKey{};

class FreeTypeFontSource final : public FontSource {
 public:
  FreeTypeFontSource(FT_Face face, int em, int codePage) : face_(face), em_(em), codePage_(codePage) {
    int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    long ascent = face->ascender;
    long descent = -face->descender;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    upem_ = upem;
    ascent_ = static_cast<int>((ascent * em + upem - 1) / upem);
    descent_ = static_cast<int>((descent * em + upem - 1) / upem);
    // Unhinted outlines, as the advances are: hinting would move ink away from the measured cells.
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    // The FreeType face lives as long as Cairo's face, which its caches may hold after we let go.
    cairo_font_face_set_user_data(cairoFace_, &kFaceKey, face,
                                  [](void* done) { FT_Done_Face(static_cast<FT_Face>(done)); });
  }
  ~FreeTypeFontSource() override { cairo_font_face_destroy(cairoFace_); }

  int Ascent() const override { return ascent_; }
  int Descent() const override { return descent_; }

  std::vector<Glyph> Glyphs(const char* bytes, int count) const override {
    std::vector<Glyph> glyphs;
    std::lock_guard<std::mutex> guard(FaceLock());
    for (const TextUnit& unit : DecodeCodePage(bytes, count, codePage_)) {
      unsigned index = unit.valid ? FT_Get_Char_Index(face_, unit.code) : 0;
      FT_Fixed units = 0;
      FT_Get_Advance(face_, index, FT_LOAD_NO_SCALE, &units);
      // The unhinted advance rounded to the nearest pixel, halves up, in exact integer arithmetic.
      int advance = static_cast<int>((2 * static_cast<long long>(units) * em_ + upem_) / (2LL * upem_));
      glyphs.push_back({index, advance});
    }
    return glyphs;
  }

  void Draw(Surface& surface, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
            COLORREF color) const override {
    if (glyphs.empty() || surface.width <= 0 || surface.height <= 0) return;
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(surface.pixels.data()), CAIRO_FORMAT_RGB24, surface.width, surface.height,
        surface.width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_set_font_face(cr, cairoFace_);
    cairo_set_font_size(cr, em_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
    std::vector<cairo_glyph_t> placed;
    for (size_t n = 0; n < glyphs.size(); ++n) placed.push_back({glyphs[n].index, double(xs[n]), double(y)});
    {
      std::lock_guard<std::mutex> guard(FaceLock());
      cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    // Cairo may set the unused top byte of the pixels it blends; keep every pixel opaque RGB so
    // the raster operations stay exact.
    int top = std::max(y - 2 * em_, 0);
    int bottom = std::min(y + 2 * em_, surface.height);
    for (int row = top; row < bottom; ++row) {
      for (int column = 0; column < surface.width; ++column) surface.At(column, row) &= 0xFFFFFF;
    }
  }

 private:
  FT_Face face_;
  int em_;
  int codePage_;
  int upem_ = 2048;
  int ascent_ = 0;
  int descent_ = 0;
  cairo_font_face_t* cairoFace_ = nullptr;
};

FT_Face OpenFace(const std::string& family, bool bold, bool italic) {
  FaceFile file = MatchFaceFile(family, bold, italic);
  if (file.file.empty() || !Library()) return nullptr;
  FT_Face face = nullptr;
  std::lock_guard<std::mutex> guard(FaceLock());
  if (FT_New_Face(Library(), file.file.c_str(), file.index, &face) != 0) return nullptr;
  return face;
}

}  // namespace

void ReleaseFreeType() {
  FT_Library& library = LibrarySlot();
  if (library) FT_Done_FreeType(library);
  library = nullptr;
}

std::unique_ptr<FontSource> OpenFontSource(const LOGFONT& font) {
  if (FixedMetricFonts()) return std::make_unique<FixedFontSource>(font);
  std::string face(font.lfFaceName, strnlen(font.lfFaceName, kLfFaceSize));
  std::string family = face;
  if (!IsInstalledFamily(face)) {
    std::string alias = AliasFace(face, font.codePage);
    if (!alias.empty()) family = alias;
  }
  FT_Face opened = OpenFace(family, IsBold(font), font.lfItalic != 0);
  if (!opened) opened = OpenFace("sans-serif", IsBold(font), font.lfItalic != 0);
  if (!opened) return nullptr;
  return std::make_unique<FreeTypeFontSource>(opened, EmPixels(font.lfHeight), font.codePage);
}

}  // namespace vm::gdi
