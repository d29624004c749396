// Measuring and drawing byte strings: drawing places each glyph at the advances measuring gave.
#include <string>

#include "gdi/DeviceTable.h"
#include "gdi/Gdi.h"
#include "gdi/PageDocument.h"

namespace vm::gdi {

namespace {

// A missing DC ends up as a null font, so the measuring functions need only one test for both.
const FontSource* SelectedFont(DeviceContext* dc) { return dc ? FontOf(FindObject(dc->font)) : nullptr; }

// Gives each glyph's left edge; the end of the last one is not returned. From x = 10, advances 5
// and 7 give 10 and 15.
std::vector<int> Positions(const std::vector<Glyph>& glyphs, int x) {
  std::vector<int> xs;
  xs.reserve(glyphs.size());
  for (const Glyph& glyph : glyphs) {
    xs.push_back(x);
    x += glyph.advance;
  }
  return xs;
}

}  // namespace

// Uses the same steps as TextOut, so the two agree for the same font, bytes and x.
std::vector<int> GlyphPositions(HDC handle, int x, const char* bytes, int count) {
  const FontSource* font = SelectedFont(FindDc(handle));
  if (!font || !bytes || count <= 0) return {};
  return Positions(font->Glyphs(bytes, count), x);
}

bool GetTextExtentPoint32(HDC handle, const char* bytes, int count, SIZE* size) {
  const FontSource* font = SelectedFont(FindDc(handle));
  // An empty string is valid even with null bytes: it measures zero wide and one line high. On
  // failure the caller's size is left untouched.
  if (!font || !size || count < 0 || (count > 0 && !bytes)) return false;
  size->cx = 0;
  for (const Glyph& glyph : font->Glyphs(bytes, count)) size->cx += glyph.advance;
  size->cy = font->Ascent() + font->Descent();
  return true;
}

bool GetTextMetrics(HDC handle, TEXTMETRIC* metrics) {
  const FontSource* font = SelectedFont(FindDc(handle));
  if (!font || !metrics) return false;
  metrics->tmAscent = font->Ascent();
  metrics->tmDescent = font->Descent();
  metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
  return true;
}

bool TextOut(HDC handle, int x, int y, const char* bytes, int count) {
  DeviceContext* dc = FindDc(handle);
  // A DC that only measures refuses to draw, though the functions above still answer for it.
  if (!dc || dc->measuringOnly || count < 0 || (count > 0 && !bytes)) return false;
  const FontSource* font = SelectedFont(dc);
  // A missing font is no failure: the call is still recorded, and otherwise nothing is drawn and
  // the result is true.
  std::vector<Glyph> glyphs = font ? font->Glyphs(bytes, count) : std::vector<Glyph>();
  std::vector<int> xs = Positions(glyphs, x);
  if (dc->recording) {
    std::string line = "TextOut " + std::to_string(x) + " " + std::to_string(y) + " " + QuoteBytes(bytes, count);
    // Appends the computed positions, for instance " x=10,15"; without glyphs nothing is added.
    for (size_t n = 0; n < xs.size(); ++n) line += (n == 0 ? " x=" : ",") + std::to_string(xs[n]);
    HDC target = Record(dc, line);
    // The call is repeated on the DC that Record hands back, if there is one, and goes through all
    // the checks again there.
    return target ? TextOut(target, x, y, bytes, count) : true;
  }
  if (PageDocument* page = DrawingPage(dc)) {
    if (!font) return true;
    if (dc->bkMode == kOpaque) {
      int width = 0;
      for (const Glyph& glyph : glyphs) width += glyph.advance;
      // The background goes first, or it would cover the glyphs. Here y is the top of the line, so
      // the baseline is y plus the ascent.
      page->Fill(x, y, x + width, y + font->Ascent() + font->Descent(), dc->bkColor);
    }
    page->Glyphs(*font, glyphs, xs, y + font->Ascent(), dc->textColor);
    return true;
  }
  Surface* surface = SurfaceOf(dc);
  if (!surface || !font) return true;
  if (dc->bkMode == kOpaque) {
    int width = 0;
    for (const Glyph& glyph : glyphs) width += glyph.advance;
    // Swaps red and blue, since the DC's colour has red in its low byte and the surface has blue
    // there: 0x112233 becomes 0x332211.
    uint32_t pixel = ((dc->bkColor & 0xFF) << 16) | (dc->bkColor & 0xFF00) | ((dc->bkColor >> 16) & 0xFF);
    int left = x, top = y, right = x + width, bottom = y + font->Ascent() + font->Descent();
    // At checks neither bounds nor clip, so the box is cut first; if nothing is left, the loops do
    // not run.
    surface->Limit(left, top, right, bottom);
    for (int row = top; row < bottom; ++row) {
      for (int column = left; column < right; ++column) surface->At(column, row) = pixel;
    }
  }
  font->Draw(*surface, glyphs, xs, y + font->Ascent(), dc->textColor);
  return true;
}

}  // namespace vm::gdi
