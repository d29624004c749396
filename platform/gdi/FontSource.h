// A font opened from a LOGFONT: its metrics, its glyphs for a byte string, and drawing them. Two
// sources: FreeType faces chosen through fontconfig, and the fixed-metric test font.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/Surface.h"

namespace vm::gdi {

class PageDocument;
class PdfFace;

struct Glyph {
  unsigned index = 0;
  int advance = 0;
  // The character the glyph stands for here, 0 when none: a face may draw several characters
  // with one glyph (a CJK ideograph and its radical), and a text read back wants this one.
  char32_t character = 0;
};

class FontSource {
 public:
  virtual ~FontSource() = default;
  virtual int Ascent() const = 0;
  virtual int Descent() const = 0;
  // The glyphs of the bytes read through the font's code page, each with its integer advance.
  virtual std::vector<Glyph> Glyphs(const char* bytes, int count) const = 0;
  // Draws the glyphs with their baseline at y, glyph n at xs[n].
  virtual void Draw(Surface& surface, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
                    COLORREF color) const = 0;
  // Draws the glyphs on a vector page; false when the font leaves it to the page (real faces).
  virtual bool DrawOnPage(PageDocument& page, const std::vector<Glyph>& glyphs, const std::vector<int>& xs, int y,
                          COLORREF color) const {
    (void)page, (void)glyphs, (void)xs, (void)y, (void)color;
    return false;
  }
  // The face a PDF file can embed; none for a font that draws itself on pages.
  virtual const PdfFace* AsPdfFace() const { return nullptr; }
};

// The file fontconfig picks for a family and style; file empty when nothing matches.
struct FaceFile {
  std::string file;
  int index = 0;
  std::string family;
  // The family of fontconfig's best match when that was a Type 1 file, which a PDF cannot carry,
  // and `family` stands in for it; empty otherwise.
  std::string type1Family;
};
FaceFile MatchFaceFile(const std::string& family, bool bold, bool italic);
// A face opened in place of a family whose best match was a Type 1 file: each family asked for
// once, with the first family it printed in, so a tool can say that the print does not show the
// face its sheet named.
void NoteType1Replacement(const std::string& type1Family, const std::string& replacement);
std::vector<std::pair<std::string, std::string>> Type1Replacements();
// What a print says of one: `the font family "F" is installed only as Type 1 files, which a PDF
// cannot carry; printed in "R"`.
std::string Type1ReplacementText(const std::string& type1Family, const std::string& replacement);
// True when the family is installed under that name (case-blind), aliases not counted.
bool IsInstalledFamily(const std::string& family);

// Null only when no face at all can be opened.
std::unique_ptr<FontSource> OpenFontSource(const LOGFONT& font);

}  // namespace vm::gdi
