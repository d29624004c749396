// The face back end: families and face files through fontconfig, faces measured with FreeType
// and drawn through cairo-ft, PNG files through Cairo, PDF files written directly (PdfPages.cpp) or,
// for comparison, through Cairo.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <strings.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include FT_CID_H

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <mutex>

#include "gdi/CodePage.h"
#include "gdi/FaceBackEnd.h"
#include "gdi/Gdi.h"
#include "gdi/PageDocument.h"
#include "gdi/PdfFace.h"
#include "gdi/PdfPages.h"
#include "gdi/ScreenPng.h"
#include "gdi/SfntMetrics.h"
#include "sys/SaveTarget.h"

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

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;

std::string FirstString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

std::vector<FontFamilyInfo> ListFamilies() {
  std::vector<FontFamilyInfo> families;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_LANG, FC_SYMBOL, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  if (!set) return families;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    // Only the first family name: the others are translations, not families of their own.
    std::string name = FirstString(face, FC_FAMILY);
    if (name.empty()) continue;
    FontFamilyInfo info{name, kAnsiCharset, kVariablePitch};
    FcBool symbol = FcFalse;
    FcLangSet* langs = nullptr;
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetBool(face, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol) {
      info.charset = kSymbolCharset;
    } else if (FcPatternGetLangSet(face, FC_LANG, 0, &langs) == FcResultMatch &&
               FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual) {
      info.charset = kShiftJisCharset;
    }
    // Dual-width faces (one width for Latin, twice it for ideographs) are fixed pitch too, as the
    // Japanese Windows faces they stand in for are.
    if (FcPatternGetInteger(face, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL) {
      info.pitch = kFixedPitch;
    }
    families.push_back(info);
  }
  FcFontSetDestroy(set);
  return families;
}

bool IsSfnt(FcPattern* face) {
  const std::string format = FirstString(face, FC_FONTFORMAT);
  return format == "TrueType" || format == "CFF";
}

// Where the face's family stands in the pattern's list of families after substitution (aliases
// and generic families follow the family asked for); -1 when it is not there.
int FamilyRank(FcPattern* pattern, FcPattern* face) {
  const std::string family = FirstString(face, FC_FAMILY);
  FcChar8* value = nullptr;
  int n = 0;
  for (; FcPatternGetString(pattern, FC_FAMILY, n, &value) == FcResultMatch; ++n)
    if (value && strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) return n;
  return -1;
}

// The sfnt face of the family (or else of the earliest family the pattern lists) that fontconfig
// offers for the pattern; none when no listed family has one, unless any family will do.
PatternPtr NearestSfnt(FcPattern* pattern, const std::string& family, bool anyFamily) {
  PatternPtr nearest;
  int nearestRank = 0;
  for (const char* format : {"CFF", "TrueType"}) {
    PatternPtr sfntPattern(FcPatternDuplicate(pattern));
    FcPatternAddString(sfntPattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>(format));
    FcResult outcome = FcResultNoMatch;
    PatternPtr sfnt(FcFontMatch(nullptr, sfntPattern.get(), &outcome));
    if (!sfnt || !IsSfnt(sfnt.get())) continue;
    if (strcasecmp(FirstString(sfnt.get(), FC_FAMILY).c_str(), family.c_str()) == 0) return sfnt;
    int rank = FamilyRank(pattern, sfnt.get());
    if (rank < 0 && anyFamily) rank = INT_MAX;
    if (rank < 0 || (nearest && rank >= nearestRank)) continue;
    nearest = std::move(sfnt);
    nearestRank = rank;
  }
  return nearest;
}

FaceFile MatchFile(const std::string& family, bool bold, bool italic) {
  FaceFile result;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult outcome = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &outcome));
  if (!match) return result;
  // A PDF file can carry a face only in sfnt form (TrueType or CFF outlines): where the best match
  // is another form (a Type 1 file), the family's sfnt face is taken; when it has none, the sfnt
  // face of a family the pattern lists after it (a metric alias fontconfig knows), else the
  // generic family's (monospace for a fixed-pitch face, else sans-serif), so what is measured and
  // shown is what a printed page carries.
  if (!IsSfnt(match.get())) {
    result.type1Family = FirstString(match.get(), FC_FAMILY);
    PatternPtr nearest = NearestSfnt(pattern.get(), result.type1Family, false);
    if (!nearest) {
      int spacing = FC_PROPORTIONAL;
      FcPatternGetInteger(match.get(), FC_SPACING, 0, &spacing);
      PatternPtr generic(FcPatternCreate());
      FcPatternAddString(generic.get(), FC_FAMILY,
                         reinterpret_cast<const FcChar8*>(spacing >= FC_MONO ? "monospace" : "sans-serif"));
      FcPatternAddInteger(generic.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(generic.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcPatternAddBool(generic.get(), FC_SCALABLE, FcTrue);
      FcConfigSubstitute(nullptr, generic.get(), FcMatchPattern);
      FcDefaultSubstitute(generic.get());
      nearest = NearestSfnt(generic.get(), "", true);
    }
    if (nearest) match = std::move(nearest);
    else result.type1Family.clear();
  }
  result.file = FirstString(match.get(), FC_FILE);
  result.family = FirstString(match.get(), FC_FAMILY);
  // The same family in sfnt form replaces nothing.
  if (strcasecmp(result.family.c_str(), result.type1Family.c_str()) == 0) result.type1Family.clear();
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &result.index);
  return result;
}

const cairo_user_data_key_t kFaceKey{};

class FreeTypeFontSource final : public FontSource, public PdfFace {
 public:
  FreeTypeFontSource(FT_Face face, int em, int codePage, const FaceFile& file)
      : face_(face),
        em_(em),
        codePage_(codePage),
        faceKey_(std::to_string(file.index) + ":" + file.file),
        file_(file.file),
        // fontconfig's index holds a named instance above the face's own number.
        index_(static_cast<unsigned>(file.index) & 0xFFFF) {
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
    if (codePage_ != 932) {
      // A byte is one character in these code pages: each byte's glyph is looked up once.
      if (!byteGlyphsReady_) {
        for (int byte = 0; byte < 256; ++byte) {
          const char one = static_cast<char>(byte);
          byteGlyphs_[byte] = GlyphOf(DecodeCodePage(&one, 1, codePage_).front());
        }
        byteGlyphsReady_ = true;
      }
      if (!bytes || count <= 0) return glyphs;
      glyphs.reserve(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) glyphs.push_back(byteGlyphs_[static_cast<unsigned char>(bytes[i])]);
      return glyphs;
    }
    for (const TextUnit& unit : DecodeCodePage(bytes, count, codePage_)) glyphs.push_back(GlyphOf(unit));
    return glyphs;
  }

  // Under FaceLock.
  Glyph GlyphOf(const TextUnit& unit) const {
    unsigned index = unit.valid ? FT_Get_Char_Index(face_, unit.code) : 0;
    FT_Fixed units = 0;
    FT_Get_Advance(face_, index, FT_LOAD_NO_SCALE, &units);
    // The unhinted advance rounded to the nearest pixel, halves up, in exact integer arithmetic.
    int advance = static_cast<int>((2 * static_cast<long long>(units) * em_ + upem_) / (2LL * upem_));
    return {index, advance, unit.valid ? unit.code : char32_t{0}};
  }

  // The glyphs through Cairo on any target: images for the screen, pages for printing.
  void Show(cairo_t* cr, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y, COLORREF color) const {
    std::vector<cairo_glyph_t> placed;
    Place(glyphs, xs, y, placed);
    Show(cr, placed, color);
  }
  static void Place(const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
                    std::vector<cairo_glyph_t>& placed) {
    for (size_t n = 0; n < glyphs.size(); ++n) placed.push_back({glyphs[n].index, double(xs[n]), double(y)});
  }
  void Show(cairo_t* cr, const std::vector<cairo_glyph_t>& placed, COLORREF color) const {
    ShowInFace(cr, cairoFace_, em_, placed, color);
  }
  static void ShowInFace(cairo_t* cr, cairo_font_face_t* face, int em, const std::vector<cairo_glyph_t>& placed,
                         COLORREF color) {
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, em);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
    {
      std::lock_guard<std::mutex> guard(FaceLock());
      cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
    }
    cairo_restore(cr);
  }

  // Cairo's face: a reference keeps the FreeType face alive too.
  cairo_font_face_t* CairoFace() const { return cairoFace_; }
  int Em() const override { return em_; }
  const std::string& FaceKey() const override { return faceKey_; }
  const PdfFace* AsPdfFace() const override { return this; }

  PdfFaceData Describe() const override {
    PdfFaceData data;
    std::lock_guard<std::mutex> guard(FaceLock());
    if (const char* name = FT_Get_Postscript_Name(face_)) data.postScriptName = name;
    for (uint32_t tag :
         {SfntTag("head"), SfntTag("hhea"), SfntTag("maxp"), SfntTag("hmtx"), SfntTag("OS/2"), SfntTag("post")}) {
      FT_ULong length = 0;
      if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0 || length == 0) continue;
      std::string table(length, '\0');
      if (FT_Load_Sfnt_Table(face_, tag, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) == 0)
        data.tables.emplace(tag, std::move(table));
    }
    data.characters.resize(static_cast<size_t>(std::max<FT_Long>(face_->num_glyphs, 0)));
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face_, &glyph); glyph != 0; code = FT_Get_Next_Char(face_, code, &glyph)) {
      if (glyph < data.characters.size() && data.characters[glyph] == 0) data.characters[glyph] = char32_t(code);
    }
    FT_Bool cidKeyed = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face_, &cidKeyed) == 0 && cidKeyed) {
      data.cids.resize(data.characters.size());
      for (FT_UInt n = 0; n < data.cids.size(); ++n) {
        FT_UInt cid = 0;
        if (FT_Get_CID_From_Glyph_Index(face_, n, &cid) == 0) data.cids[n] = static_cast<uint16_t>(cid);
      }
    }
    data.file = MapFaceFile(file_);
    data.index = index_;
    return data;
  }

  void Draw(Surface& surface, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
            COLORREF color) const override {
    if (glyphs.empty() || surface.width <= 0 || surface.height <= 0) return;
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(surface.pixels.data()), CAIRO_FORMAT_RGB24, surface.width, surface.height,
        surface.width * 4);
    cairo_t* cr = cairo_create(target);
    if (surface.clipped) {
      cairo_rectangle(cr, surface.clipLeft, surface.clipTop, surface.clipRight - surface.clipLeft,
                      surface.clipBottom - surface.clipTop);
      cairo_clip(cr);
    }
    Show(cr, glyphs, xs, y, color);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    // Cairo may set the unused top byte of the pixels it blends; keep every pixel opaque RGB so
    // the raster operations stay exact. It blends only around the glyphs: two ems about the
    // baseline and beyond the first and last glyph's origin (a whole-width band per call was
    // most of a screen's painting).
    auto [leftmost, rightmost] = std::minmax_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(glyphs.size()));
    int top = std::max(y - 2 * em_, 0);
    int bottom = std::min(y + 2 * em_, surface.height);
    int left = std::max(*leftmost - 2 * em_, 0);
    int right = std::min(*rightmost + 4 * em_, surface.width);
    for (int row = top; row < bottom; ++row) {
      for (int column = left; column < right; ++column) surface.At(column, row) &= 0xFFFFFF;
    }
  }

 private:
  FT_Face face_;
  int em_;
  int codePage_;
  std::string faceKey_;
  std::string file_;
  unsigned index_;
  int upem_ = 2048;
  int ascent_ = 0;
  int descent_ = 0;
  cairo_font_face_t* cairoFace_ = nullptr;
  // The glyph of each byte, for the single-byte code pages; filled at the first measure.
  mutable std::array<Glyph, 256> byteGlyphs_{};
  mutable bool byteGlyphsReady_ = false;
};

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  errno = 0;
  if (std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length) return CAIRO_STATUS_SUCCESS;
  // The reason (a full disk, a file size limit) is told with the failed print.
  sys::NoteSaveError(errno ? errno : EIO);
  return CAIRO_STATUS_WRITE_ERROR;
}

void SetColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
}

// A PDF stream of pages in points, drawn on in device units.
class PdfDocument final : public PageDocument {
 public:
  PdfDocument(std::FILE* file, double widthPt, double heightPt, int dpi)
      : surface_(cairo_pdf_surface_create_for_stream(WriteChunk, file, widthPt, heightPt)),
        cr_(cairo_create(surface_)),
        scale_(72.0 / dpi) {
    // Cairo compresses each page through a zlib stream of a few hundred KB made and freed per
    // page. At glibc's default trim threshold every page then hands the heap's top back to the
    // kernel and maps it again, each time flushing every processor's TLB: most of a long print's
    // time. Freed memory up to this bound stays in the process instead.
    static const bool kept = mallopt(M_TRIM_THRESHOLD, 64 << 20) != 0;
    (void)kept;
  }
  ~PdfDocument() override {
    run_.clear();
    FlushRun();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }

  void StartPage() override {
    cairo_identity_matrix(cr_);
    cairo_reset_clip(cr_);
    cairo_scale(cr_, scale_, scale_);
    open_ = true;
  }
  void EndPage() override {
    if (!open_) return;
    FlushRun();
    cairo_show_page(cr_);
    open_ = false;
  }
  bool Finish() override {
    FlushRun();
    cairo_surface_finish(surface_);
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
  }

  void Polyline(const POINT* points, int count, int width, COLORREF color) override {
    if (!open_ || count < 2) return;
    FlushRun();
    cairo_new_path(cr_);
    // Through the middle of the pixels a raster pen would cover.
    for (int i = 0; i < count; ++i) {
      double x = points[i].x + 0.5;
      double y = points[i].y + 0.5;
      if (i == 0)
        cairo_move_to(cr_, x, y);
      else
        cairo_line_to(cr_, x, y);
    }
    cairo_set_line_width(cr_, std::max(width, 1));
    SetColor(cr_, color);
    cairo_stroke(cr_);
  }
  void Fill(int left, int top, int right, int bottom, COLORREF color) override {
    if (!open_ || right <= left || bottom <= top) return;
    FlushRun();
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
    SetColor(cr_, color);
    cairo_fill(cr_);
  }
  void Image(const Surface& pixels, int sx, int sy, int sw, int sh, int x, int y, int w, int h) override {
    if (!open_ || sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
    Surface copy = pixels;
    Paint(copy, CAIRO_FORMAT_RGB24, sx, sy, sw, sh, x, y, w, h);
  }
  void MaskedImage(const Surface& pixels, const std::vector<uint8_t>& shown, int sx, int sy, int sw, int sh, int x,
                   int y, int w, int h) override {
    if (!open_ || sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
    if (shown.size() != pixels.pixels.size()) return;
    // Premultiplied: a pixel not shown is all zero.
    Surface copy = pixels;
    for (size_t n = 0; n < copy.pixels.size(); ++n) copy.pixels[n] = shown[n] ? copy.pixels[n] | 0xFF000000u : 0;
    Paint(copy, CAIRO_FORMAT_ARGB32, sx, sy, sw, sh, x, y, w, h);
  }
  void Glyphs(const FontSource& font, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
              COLORREF color) override {
    if (!open_ || glyphs.empty()) return;
    auto* face = dynamic_cast<const FreeTypeFontSource*>(&font);
    if (!face) {
      FlushRun();
      font.DrawOnPage(*this, glyphs, xs, y, color);
      return;
    }
    // A page's words come one call each; in one run per face and colour they cost Cairo one
    // operation a line or more instead of one a word.
    if (face->CairoFace() != runFace_ || face->Em() != runEm_ || color != runColor_) {
      FlushRun();
      // Held by reference: the font may be deleted before the run is drawn.
      runFace_ = cairo_font_face_reference(face->CairoFace());
      runEm_ = face->Em();
      runColor_ = color;
    }
    FreeTypeFontSource::Place(glyphs, xs, y, run_);
  }
  void Clip(const RECT* rect) override {
    FlushRun();
    cairo_reset_clip(cr_);
    if (!rect) return;
    // In device units as they stand on the page, whatever mapping is in force.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, scale_, scale_);
    cairo_rectangle(cr_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_restore(cr_);
    cairo_clip(cr_);
  }
  void SetMapping(double scaleX, double scaleY, double originX, double originY) override {
    if (!open_) return;
    FlushRun();
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, scale_, scale_);
    cairo_translate(cr_, originX, originY);
    cairo_scale(cr_, scaleX, scaleY);
  }

 private:
  // The part (sx, sy, sw, sh) of the pixels (their own copy, which Cairo reads) onto (x, y, w, h).
  void Paint(Surface& pixels, cairo_format_t format, int sx, int sy, int sw, int sh, int x, int y, int w, int h) {
    FlushRun();
    cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.pixels.data()),
                                                                 format, pixels.width, pixels.height, pixels.width * 4);
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, double(w) / sw, double(h) / sh);
    cairo_set_source_surface(cr_, image, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_finish(image);
    cairo_surface_destroy(image);
  }

  void FlushRun() {
    if (!run_.empty()) FreeTypeFontSource::ShowInFace(cr_, runFace_, runEm_, run_, runColor_);
    run_.clear();
    if (runFace_) cairo_font_face_destroy(runFace_);
    runFace_ = nullptr;
  }

  cairo_surface_t* surface_;
  cairo_t* cr_;
  double scale_;
  bool open_ = false;
  // Glyphs waiting to be shown: drawn before anything else reaches the page.
  std::vector<cairo_glyph_t> run_;
  cairo_font_face_t* runFace_ = nullptr;
  int runEm_ = 0;
  COLORREF runColor_ = 0;
};

class FreeTypeFaces final : public FaceBackEnd {
 public:
  std::vector<FontFamilyInfo> InstalledFamilies() override { return ListFamilies(); }

  FaceFile MatchFaceFile(const std::string& family, bool bold, bool italic) override {
    return MatchFile(family, bold, italic);
  }

  std::unique_ptr<FontSource> OpenFace(const std::string& family, bool bold, bool italic, int em,
                                       int codePage) override {
    FaceFile file = MatchFile(family, bold, italic);
    if (file.file.empty() || !Library()) return nullptr;
    if (!file.type1Family.empty()) NoteType1Replacement(family, file.family);
    FT_Face face = nullptr;
    {
      std::lock_guard<std::mutex> guard(FaceLock());
      if (FT_New_Face(Library(), file.file.c_str(), file.index, &face) != 0) return nullptr;
    }
    return std::make_unique<FreeTypeFontSource>(face, em, codePage, file);
  }

  bool WritePng(const Surface& surface, std::FILE* file) override {
    return WriteScreenPng(surface.pixels.data(), surface.width, surface.height, file);
  }

  std::unique_ptr<PageDocument> CreatePdf(std::FILE* file, double widthPt, double heightPt, int dpi) override {
    // Cairo's PDF surface stays for comparison: it records, analyses and replays every page,
    // several times the cost of writing the few kinds of drawing a printer DC makes directly.
    const char* writer = std::getenv("VELLUMAT_PDF_WRITER");
    if (writer && std::strcmp(writer, "cairo") == 0) return std::make_unique<PdfDocument>(file, widthPt, heightPt, dpi);
    return CreatePdfPages(file, widthPt, heightPt, dpi);
  }

  void Release(bool keepSharedCaches) override {
    // Cairo's font caches hold the last uses of the FreeType faces; FreeType goes after them, and
    // fontconfig after anything that asked it.
    if (!keepSharedCaches) cairo_debug_reset_static_data();
    FT_Library& library = LibrarySlot();
    if (library) FT_Done_FreeType(library);
    library = nullptr;
    if (!keepSharedCaches) FcFini();
  }
};

FreeTypeFaces backEnd;

}  // namespace

}  // namespace vm::gdi

extern "C" __attribute__((visibility("default"))) vm::gdi::FaceBackEnd* VmGdiFaceBackEnd() {
  return &vm::gdi::backEnd;
}
