// Printer DCs as PDF files: pages, paper size and text read back with pdfinfo and pdftotext, the
// resolution that keeps extents within 16 bits, and files that are only ever whole: an aborted or
// failed job leaves the previous file of that name as it was, and a missing folder is refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include "GdiTestFonts.h"
#include "gdi/FontSource.h"
#include "gdi/Gdi.h"
#include "support/ScratchDir.h"
#include "support/CommandOutput.h"

namespace vm::gdi {
namespace {

std::string InfoLine(const std::string& info, const std::string& key) {
  size_t at = info.find(key + ":");
  if (at == std::string::npos) return "";
  size_t end = info.find('\n', at);
  std::string value = info.substr(at + key.size() + 1, end - at - key.size() - 1);
  return value.substr(value.find_first_not_of(' '));
}

// Writes one page per text, each text at the top left of its page.
bool WritePages(HDC dc, std::initializer_list<const char*> texts) {
  if (StartDoc(dc, "test") <= 0) return false;
  HFONT font = test::MakeFont("Liberation Sans", -100);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, kTransparent);
  for (const char* text : texts) {
    if (StartPage(dc) <= 0) return false;
    TextOut(dc, 300, 300, text, static_cast<int>(std::strlen(text)));
    POINT line[2] = {{300, 450}, {2000, 450}};
    Polyline(dc, line, 2);
    EndPage(dc);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  return EndDoc(dc) > 0;
}

class PdfDcTest : public ::testing::Test {
 protected:
  void SetUp() override { test::RequireFamily("Liberation Sans"); }
  vm::test::ScratchDir scratch_;
};

TEST_F(PdfDcTest, PagesPaperAndTextReadBack) {
  const std::string path = scratch_ / "out.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, kHorzRes), 4958);
  EXPECT_EQ(GetDeviceCaps(dc, kVertRes), 7016);
  EXPECT_EQ(GetDeviceCaps(dc, kLogPixelsX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, kLogPixelsY), 600);
  EXPECT_TRUE(GetDeviceCaps(dc, kRasterCaps) & kRcStretchBlt);
  ASSERT_TRUE(WritePages(dc, {"First page", "Second page", "Third page"}));
  DeleteDC(dc);
  std::string info = vm::test::CommandOutput("pdfinfo '" + path + "'");
  EXPECT_EQ(InfoLine(info, "Pages"), "3");
  EXPECT_EQ(InfoLine(info, "Page size").rfind("595 x 842 pts", 0), 0u) << info;
  std::string second = vm::test::CommandOutput("pdftotext -f 2 -l 2 '" + path + "' -");
  EXPECT_EQ(second.substr(0, second.find('\n')), "Second page") << second;
  EXPECT_EQ(second.find("First"), std::string::npos);
  // Only the file itself: the temporary name is gone.
  EXPECT_EQ(scratch_.List(), std::vector<std::string>{"out.pdf"});
}

// The share of dark pixels in a rectangle of page 1, rendered at 30 dpi from a 600 dpi DC's units.
double InkShare(const std::string& pdf, int left, int top, int right, int bottom) {
  std::string image = vm::test::CommandOutput("pdftoppm -f 1 -l 1 -r 30 -gray '" + pdf + "'");
  int width = 0, height = 0, depth = 0, read = 0;
  if (std::sscanf(image.c_str(), "P5 %d %d %d%n", &width, &height, &depth, &read) != 3) return -1;
  const unsigned char* pixels = reinterpret_cast<const unsigned char*>(image.data()) + read + 1;
  if (image.size() < static_cast<size_t>(read + 1) + static_cast<size_t>(width) * height) return -1;
  int dark = 0, all = 0;
  for (int y = top / 20; y < bottom / 20 && y < height; ++y) {
    for (int x = left / 20; x < right / 20 && x < width; ++x, ++all) dark += pixels[y * width + x] < 128;
  }
  return all ? double(dark) / all : -1;
}

TEST_F(PdfDcTest, TextAndOtherDrawingKeepTheirOrderWhateverFontsAreDeleted) {
  const std::string path = scratch_ / "order.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  ASSERT_GT(StartDoc(dc, "test"), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetBkMode(dc, kTransparent);
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  HBRUSH black = CreateSolidBrush(0);
  // Hidden: a white box goes over the word drawn just before it.
  HFONT first = test::MakeFont("Liberation Sans", -400, 700);
  HGDIOBJ old = SelectObject(dc, first);
  TextOut(dc, 300, 300, "HIDDEN", 6);
  RECT cover{200, 200, 4000, 900};
  FillRect(dc, &cover, white);
  // Shown, though its font is deleted before anything else is drawn.
  TextOut(dc, 300, 1500, "SHOWN", 5);
  HFONT second = test::MakeFont("Liberation Serif", -400, 700);
  SelectObject(dc, second);
  DeleteObject(first);
  RECT under{200, 2500, 4000, 3200};
  FillRect(dc, &under, black);
  // Shown: a white word over the black box, its font deleted before the page ends.
  SetTextColor(dc, 0xFFFFFF);
  TextOut(dc, 300, 2600, "WHITE", 5);
  SelectObject(dc, old);
  DeleteObject(second);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(white);
  DeleteObject(black);
  EXPECT_EQ(InkShare(path, 200, 200, 4000, 900), 0.0);
  EXPECT_GT(InkShare(path, 200, 1400, 4000, 2000), 0.05);
  const double underShare = InkShare(path, 200, 2500, 4000, 3200);
  EXPECT_GT(underShare, 0.3);
  EXPECT_LT(underShare, 0.97) << "the white word is missing from the black box";
  std::string text = vm::test::CommandOutput("pdftotext '" + path + "' -");
  for (const char* word : {"HIDDEN", "SHOWN", "WHITE"}) EXPECT_NE(text.find(word), std::string::npos) << word;
}

// Two pages of every kind of drawing a printer DC makes: text in three faces, sizes and colours
// with accented letters (composite glyphs), opaque text, fills, thin and wide lines, a scaled
// bitmap, and text cut by a clip region.
bool DrawSampler(HDC dc) {
  if (StartDoc(dc, "sampler") <= 0) return false;
  HFONT sans = test::MakeFont("Liberation Sans", -100);
  HFONT serif = test::MakeFont("Liberation Serif", -240, 700);
  HFONT mono = test::MakeFont("Liberation Mono", -80, 0, 1252, true);
  HFONT gothic = test::MakeFont("IPAGothic", -120, 0, 932);
  HBRUSH blue = CreateSolidBrush(0xC08040);
  HPEN wide = CreatePen(kPsSolid, 9, 0x0000FF);
  test::MemoryCanvas picture(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      RECT cell{x, y, x + 1, y + 1};
      HBRUSH shade = CreateSolidBrush(RGB(x * 32, y * 40, 255 - x * 30));
      FillRect(picture.dc(), &cell, shade);
      DeleteObject(shade);
    }
  HGDIOBJ oldFont = SelectObject(dc, sans);
  SetBkMode(dc, kTransparent);
  const char* accented = "\xC5ngstr\xF6m caf\xE9 na\xEFve \xC9t\xE9";
  for (int page = 0; page < 2; ++page) {
    if (StartPage(dc) <= 0) return false;
    SelectObject(dc, sans);
    SetTextColor(dc, 0);
    TextOut(dc, 400, 400, accented, static_cast<int>(std::strlen(accented)));
    TextOut(dc, 400, 560, page ? "Second page of the sampler" : "First page of the sampler", page ? 26 : 25);
    SelectObject(dc, serif);
    SetTextColor(dc, 0x2020C0);
    TextOut(dc, 400, 800, "Bold Serif Heading", 18);
    SelectObject(dc, mono);
    SetBkMode(dc, kOpaque);
    SetBkColor(dc, 0x80FFFF);
    SetTextColor(dc, 0x006000);
    TextOut(dc, 400, 1200, "mono italic { code } 0123", 25);
    SetBkMode(dc, kTransparent);
    RECT box{400, 1500, 2400, 1900};
    FillRect(dc, &box, blue);
    HGDIOBJ oldPen = SelectObject(dc, wide);
    MoveToEx(dc, 400, 2100, nullptr);
    LineTo(dc, 3400, 2400);
    SelectObject(dc, oldPen);
    MoveToEx(dc, 400, 2500, nullptr);
    LineTo(dc, 3400, 2500);
    StretchBlt(dc, 2600, 1500, 800, 600, picture.dc(), 0, 0, 8, 6, Rop::kSrcCopy);
    HRGN clip = CreateRectRgn(400, 2800, 1400, 3400);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    SelectObject(dc, serif);
    SetTextColor(dc, 0);
    TextOut(dc, 300, 2900, "Clipped words run past the edge", 31);
    SelectClipRgn(dc, 0);
    SelectObject(dc, sans);
    TextOut(dc, 400, 3600, "After the clip", 14);
    // Double-byte text: glyph numbers past 255.
    SelectObject(dc, gothic);
    TextOut(dc, 400, 3800, "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6", 10);
    EndPage(dc);
  }
  SelectObject(dc, oldFont);
  for (HGDIOBJ object : {HGDIOBJ(sans), HGDIOBJ(serif), HGDIOBJ(mono), HGDIOBJ(gothic), HGDIOBJ(blue), HGDIOBJ(wide)})
    DeleteObject(object);
  return EndDoc(dc) > 0;
}

// Where each word pdftotext finds begins, in points from the left.
std::vector<double> WordStarts(const std::string& pdf) {
  std::vector<double> starts;
  const std::string boxes = vm::test::CommandOutput("pdftotext -bbox '" + pdf + "' -");
  for (size_t at = boxes.find("<word xMin=\""); at != std::string::npos; at = boxes.find("<word xMin=\"", at + 1))
    starts.push_back(std::atof(boxes.c_str() + at + 12));
  return starts;
}

// Page `page` rendered in grey at 50 dpi.
std::string GrayPage(const std::string& pdf, int page) {
  return vm::test::CommandOutput("pdftoppm -r 50 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
}

TEST_F(PdfDcTest, PagesLookAndReadAsCairosDo) {
  test::RequireFamily("IPAGothic");
  std::string files[2];
  for (int own = 0; own < 2; ++own) {
    files[own] = scratch_ / (own ? "own.pdf" : "cairo.pdf");
    if (own)
      unsetenv("VELLUMAT_PDF_WRITER");
    else
      setenv("VELLUMAT_PDF_WRITER", "cairo", 1);
    HDC dc = CreatePdfDC(files[own].c_str(), 595, 842, 600);
    ASSERT_NE(dc, 0);
    ASSERT_TRUE(DrawSampler(dc));
    DeleteDC(dc);
  }
  unsetenv("VELLUMAT_PDF_WRITER");
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string cairo = GrayPage(files[0], page);
    const std::string own = GrayPage(files[1], page);
    ASSERT_EQ(own.size(), cairo.size());
    size_t differing = 0, inked = 0;
    for (size_t n = 0; n < own.size(); ++n) {
      differing += std::abs(int(uint8_t(own[n])) - int(uint8_t(cairo[n]))) > 64;
      inked += uint8_t(cairo[n]) < 128;
    }
    EXPECT_GT(inked, 2000u);
    EXPECT_LT(differing, own.size() / 500) << differing << " of " << own.size();
  }
  const std::string text = vm::test::CommandOutput("pdftotext '" + files[1] + "' -");
  EXPECT_EQ(text, vm::test::CommandOutput("pdftotext '" + files[0] + "' -"));
  // Every word where Cairo puts it, within a few device units (600 dpi: 0.12 point each); Cairo's
  // own positions are up to two units off the device's too.
  const std::vector<double> cairoWords = WordStarts(files[0]), ownWords = WordStarts(files[1]);
  ASSERT_EQ(ownWords.size(), cairoWords.size());
  ASSERT_GT(ownWords.size(), 20u);
  for (size_t n = 0; n < ownWords.size(); ++n) EXPECT_NEAR(ownWords[n], cairoWords[n], 0.3) << "word " << n;
  EXPECT_NE(text.find("\xC3\x85ngstr\xC3\xB6m caf\xC3\xA9 na\xC3\xAFve \xC3\x89t\xC3\xA9"), std::string::npos) << text;
  EXPECT_NE(text.find("Second page of the sampler"), std::string::npos) << text;
  EXPECT_NE(text.find("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87"), std::string::npos) << text;
  std::string info = vm::test::CommandOutput("pdfinfo '" + files[1] + "'");
  EXPECT_EQ(InfoLine(info, "Pages"), "2");
  // Four faces cut down to the glyphs shown and a 48-pixel picture: far below one whole face.
  EXPECT_LT(std::stoul(InfoLine(info, "File size").substr(0, 10)), 60000u) << info;
  std::string fonts = vm::test::CommandOutput("pdffonts '" + files[1] + "'");
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 6) << fonts;
}

// A printer DC's anisotropic mapping shrinks what is drawn on its pages about the origin it names,
// in both writers: a word at half scale stands half as high, a word drawn 2000 units right of the
// origin lands 1000 units right of it, and the plain mapping draws as before.
TEST_F(PdfDcTest, AMappingShrinksWhatIsDrawnAboutItsOrigin) {
  for (const bool cairo : {false, true}) {
    SCOPED_TRACE(cairo ? "cairo" : "own");
    if (cairo)
      setenv("VELLUMAT_PDF_WRITER", "cairo", 1);
    else
      unsetenv("VELLUMAT_PDF_WRITER");
    const std::string path = scratch_ / "mapped.pdf";
    HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
    ASSERT_NE(dc, 0);
    ASSERT_GT(StartDoc(dc, "test"), 0);
    ASSERT_GT(StartPage(dc), 0);
    HFONT font = test::MakeFont("Liberation Sans", -100);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, kTransparent);
    TextOut(dc, 600, 600, "Natural", 7);
    SetMapMode(dc, kMmAnisotropic);
    SetWindowOrgEx(dc, 600, 1200, nullptr);
    SetViewportOrgEx(dc, 600, 1200, nullptr);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    TextOut(dc, 600, 1200, "Shrunk", 6);
    TextOut(dc, 2600, 1200, "Moved", 5);
    SetMapMode(dc, kMmText);
    TextOut(dc, 600, 2400, "Again", 5);
    SelectObject(dc, old);
    DeleteObject(font);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::string boxes = vm::test::CommandOutput("pdftotext -bbox '" + path + "' -");
    auto box = [&](const std::string& word) {
      std::vector<double> found(4, -1);
      const size_t end = boxes.find(">" + word + "</word>");
      const size_t at = boxes.rfind("<word ", end);
      if (end == std::string::npos || at == std::string::npos) return found;
      int n = 0;
      for (const char* key : {"xMin=\"", "yMin=\"", "xMax=\"", "yMax=\""})
        found[n++] = std::atof(boxes.c_str() + boxes.find(key, at) + std::strlen(key));
      return found;
    };
    const std::vector<double> natural = box("Natural"), shrunk = box("Shrunk"), moved = box("Moved"), again = box("Again");
    ASSERT_GT(natural[3], 0) << boxes;
    ASSERT_GT(shrunk[3], 0) << boxes;
    ASSERT_GT(moved[3], 0) << boxes;
    ASSERT_GT(again[3], 0) << boxes;
    const double unit = 72.0 / 600;
    EXPECT_NEAR(shrunk[3] - shrunk[1], (natural[3] - natural[1]) / 2, 0.2);
    EXPECT_NEAR(shrunk[0], 600 * unit, 0.5);
    EXPECT_NEAR(shrunk[1] - 1200 * unit, (natural[1] - 600 * unit) / 2, 0.3);
    EXPECT_NEAR(moved[0], 1600 * unit, 0.5);
    EXPECT_NEAR(again[3] - again[1], natural[3] - natural[1], 0.1) << "the plain mapping again";
    EXPECT_NEAR(again[0], 600 * unit, 0.5);
  }
  unsetenv("VELLUMAT_PDF_WRITER");
}

// The text of every deflated stream of the file that shows glyphs.
std::string TextStreams(const std::string& pdf) {
  const std::string file = vm::test::ReadWholeFile(pdf);
  std::string text;
  for (size_t at = file.find("stream\n"); at != std::string::npos; at = file.find("stream\n", at + 1)) {
    if (at >= 3 && file.compare(at - 3, 3, "end") == 0) continue;
    const size_t begin = at + 7;
    const size_t end = file.find("\nendstream", begin);
    if (end == std::string::npos) break;
    std::string out(1 << 20, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(file.data() + begin),
                   end - begin) != Z_OK)
      continue;
    out.resize(size);
    if (out.find("TJ") != std::string::npos) text += out;
  }
  return text;
}

// Two words on one baseline in a face an em of 1000 device units high, where a glyph W thousandths
// of an em wide advances W units exactly: the second word a unit further on than the first's
// advance has drifted a whole unit, and a shift puts it back; at the advance itself nothing does.
TEST_F(PdfDcTest, GlyphsThatDriftAWholeDeviceUnitAreMovedBack) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, MatchFaceFile("Liberation Sans", false, false).file.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Load_Char(face, 'l', FT_LOAD_NO_SCALE), 0);
  const long upem = face->units_per_EM;
  const int advance = static_cast<int>((face->glyph->advance.x * 1000 * 2 + upem) / (2 * upem));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  for (int beyond : {0, 1}) {
    SCOPED_TRACE(beyond);
    const std::string path = scratch_ / "drift.pdf";
    HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
    ASSERT_NE(dc, 0);
    ASSERT_GT(StartDoc(dc, "drift"), 0);
    ASSERT_GT(StartPage(dc), 0);
    HFONT font = test::MakeFont("Liberation Sans", -1000);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, kTransparent);
    TextOut(dc, 300, 1500, "l", 1);
    TextOut(dc, 300 + advance + beyond, 1500, "l", 1);
    SelectObject(dc, old);
    DeleteObject(font);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::string text = TextStreams(path);
    ASSERT_NE(text.find(" 1000 Tf"), std::string::npos) << text;
    const size_t run = text.find("[(");
    ASSERT_NE(run, std::string::npos) << text;
    const std::string glyphs = text.substr(run, text.find("TJ", run) - run);
    EXPECT_EQ(glyphs.find(")-1(") != std::string::npos, beyond == 1) << glyphs;
    EXPECT_EQ(glyphs.find(")1(") != std::string::npos, false) << glyphs;
  }
}

// One line in each kind of face a PDF embeds: CFF outlines, TrueType outlines, and the Japanese
// face of Shift-JIS text.
struct FaceLine {
  const char* family;
  int codePage;
  const char* bytes;
  const char* utf8;
  const char* pdfType;  // as pdffonts names it
};
const FaceLine kFaceLines[] = {
    {"Nimbus Sans", 1252, "CFF outlines: caf\xE9 na\xEFve", "CFF outlines: caf\xC3\xA9 na\xC3\xAFve", "CID Type 0C"},
    {"Liberation Serif", 1252, "TrueType outlines, 0123", "TrueType outlines, 0123", "CID TrueType"},
    // The face draws the full-width yen and tilde with the glyphs of U+00A5 and U+301C: the text
    // read back has the characters shown.
    {"IPAGothic", 932, "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6 Shift-JIS \x81\x8f\x81\x60",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87 Shift-JIS \xEF\xBF\xA5\xEF\xBD\x9E",
     "CID TrueType"},
};

void DrawFaceLines(HDC dc) {
  SetBkMode(dc, kTransparent);
  int y = 80;
  for (const FaceLine& line : kFaceLines) {
    HFONT font = test::MakeFont(line.family, -40, 0, line.codePage);
    HGDIOBJ old = SelectObject(dc, font);
    TextOut(dc, 40, y, line.bytes, static_cast<int>(std::strlen(line.bytes)));
    SelectObject(dc, old);
    DeleteObject(font);
    y += 70;
  }
}

// The code points of UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t n = 0; n < utf8.size();) {
    const unsigned char lead = utf8[n];
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) point = point << 6 | (utf8[n + i] & 0x3F);
    points.push_back(point);
    n += length;
  }
  return points;
}

// Object `object`'s stream inflated; empty when there is none.
std::string InflatedStream(const std::string& file, int object) {
  const std::string head = "\n" + std::to_string(object) + " 0 obj\n";
  const size_t at = file.find(head);
  if (at == std::string::npos) return "";
  const size_t begin = file.find("stream\n", at) + 7;
  const size_t end = file.find("\nendstream", begin);
  std::string out(32 << 20, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(file.data() + begin),
                 end - begin) != Z_OK)
    return "";
  out.resize(size);
  return out;
}

// Glyph n as FreeType reads it, in font units: contour ends, then points and their flags.
std::string FreeTypeOutline(FT_Face face, unsigned n) {
  if (FT_Load_Glyph(face, n, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return "no glyph";
  std::string text;
  const FT_Outline& outline = face->glyph->outline;
  for (int c = 0; c < outline.n_contours; ++c) text += "|" + std::to_string(outline.contours[c]);
  for (int p = 0; p < outline.n_points; ++p)
    text += " " + std::to_string(outline.points[p].x) + "," + std::to_string(outline.points[p].y) + "/" +
            std::to_string(outline.tags[p] & 1);
  return text;
}

// Page 1 at `dpi` in grey, from PGM, with its size.
std::vector<uint8_t> GrayPixels(const std::string& pdf, int dpi, int& width, int& height) {
  const std::string image =
      vm::test::CommandOutput("pdftoppm -f 1 -l 1 -r " + std::to_string(dpi) + " -gray '" + pdf + "'");
  int depth = 0, read = 0;
  if (std::sscanf(image.c_str(), "P5 %d %d %d%n", &width, &height, &depth, &read) != 3) return {};
  const size_t start = static_cast<size_t>(read) + 1;
  if (image.size() < start + static_cast<size_t>(width) * height) return {};
  return std::vector<uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(start), image.end());
}

// Every face the page shows is in the file, cut down to the glyphs shown with their numbers kept:
// pdffonts finds each embedded as a subset, FreeType reads each shown glyph's outline from the
// embedded program as from the face's own file (and an unshown one empty), the text reads back,
// and the page looks as the same drawing on a bitmap.
TEST_F(PdfDcTest, EveryFaceIsEmbeddedAsASubsetThatKeepsItsGlyphNumbers) {
  for (const FaceLine& line : kFaceLines) test::RequireFamily(line.family);
  constexpr int kDpi = 100;
  const std::string path = scratch_ / "faces.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, kDpi);
  ASSERT_NE(dc, 0);
  const int width = GetDeviceCaps(dc, kHorzRes), height = GetDeviceCaps(dc, kVertRes);
  ASSERT_GT(StartDoc(dc, "faces"), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawFaceLines(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  // pdffonts: a row a face after the heading and its rule, each embedded, a subset, with a map to
  // the characters.
  std::istringstream rows(vm::test::CommandOutput("pdffonts '" + path + "'"));
  std::vector<std::string> fonts;
  for (std::string row; std::getline(rows, row);) fonts.push_back(row);
  ASSERT_EQ(fonts.size(), 2 + std::size(kFaceLines));
  const std::string file = vm::test::ReadWholeFile(path);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const FaceLine& line : kFaceLines) {
    SCOPED_TRACE(line.family);
    const FaceFile original = MatchFaceFile(line.family, false, false);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, original.file.c_str(), original.index, &face), 0);
    const std::string postScript = FT_Get_Postscript_Name(face);
    auto row = std::find_if(fonts.begin() + 2, fonts.end(),
                            [&](const std::string& r) { return r.find("+" + postScript + " ") == 6; });
    ASSERT_NE(row, fonts.end()) << postScript << " is not a subset among the fonts";
    std::istringstream fields(row->substr(row->find(' ')));
    std::vector<std::string> field;
    for (std::string word; fields >> word;) field.push_back(word);
    ASSERT_GE(field.size(), 6u) << *row;
    EXPECT_NE(row->find(line.pdfType), std::string::npos) << *row;
    // emb, sub, uni, then the object
    EXPECT_EQ(field[field.size() - 5] + field[field.size() - 4] + field[field.size() - 3], "yesyesyes") << *row;

    // The font's descriptor names its program; its object follows the ToUnicode map's.
    const std::string name = row->substr(0, row->find(' '));
    const size_t descriptor = file.find("/FontDescriptor /FontName /" + name);
    ASSERT_NE(descriptor, std::string::npos);
    const bool cff = std::string(line.pdfType) == "CID Type 0C";
    const size_t key = file.find(cff ? "/FontFile3 " : "/FontFile2 ", descriptor);
    ASSERT_LT(key, file.find("endobj", descriptor));
    const std::string program = InflatedStream(file, std::atoi(file.c_str() + key + 11));
    ASSERT_FALSE(program.empty());
    EXPECT_LT(program.size(), vm::test::ReadWholeFile(original.file).size() / 4);
    FT_Face embedded = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                                 static_cast<FT_Long>(program.size()), 0, &embedded),
              0);
    int drawn = 0;
    for (char32_t c : CodePoints(line.utf8)) {
      const unsigned glyph = FT_Get_Char_Index(face, c);
      ASSERT_GT(glyph, 0u) << unsigned(c);
      const std::string outline = FreeTypeOutline(face, glyph);
      EXPECT_EQ(FreeTypeOutline(embedded, glyph), outline) << "glyph " << glyph << " of U+" << std::hex << unsigned(c);
      drawn += outline.size() > 20;
    }
    EXPECT_GT(drawn, 8);
    // A glyph not shown is empty, or not there at all.
    const unsigned unshown = FT_Get_Char_Index(face, line.codePage == 932 ? U'\u5C71' : U'Q');
    ASSERT_GT(unshown, 0u);
    ASSERT_GT(FreeTypeOutline(face, unshown).size(), 20u);
    const std::string left = FreeTypeOutline(embedded, unshown);
    EXPECT_TRUE(left.empty() || left == "no glyph") << left;
    FT_Done_Face(embedded);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);

  const std::string text = vm::test::CommandOutput("pdftotext '" + path + "' -");
  for (const FaceLine& line : kFaceLines) EXPECT_NE(text.find(line.utf8), std::string::npos) << text;

  // The page against the same calls on a bitmap, both at 100 dpi, in grey. The renderers smooth
  // edges differently and may place a glyph a pixel apart: a pixel is told apart only when no
  // pixel of the other picture within one of it is within a quarter of the scale of it. A missing
  // or wrong glyph is whole strokes of such pixels.
  test::MemoryCanvas canvas(width, height);
  PatBlt(canvas.dc(), 0, 0, width, height, Rop::kWhiteness);
  DrawFaceLines(canvas.dc());
  const std::vector<uint32_t> pixels = canvas.Pixels();
  // Both kept to look at.
  const std::string artifacts = std::string(VM_BIN_DIR) + "/../artifacts";
  std::filesystem::create_directories(artifacts);
  std::filesystem::copy_file(path, artifacts + "/faces.pdf", std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(WritePng(canvas.bitmap(), artifacts + "/faces-bitmap.png"));
  EXPECT_EQ(std::system(("pdftoppm -r 100 -singlefile -png '" + path + "' '" + artifacts + "/faces-pdf'").c_str()), 0);
  std::vector<uint8_t> drawn;
  for (uint32_t pixel : pixels)
    drawn.push_back(static_cast<uint8_t>(
        (299 * ((pixel >> 16) & 0xFF) + 587 * ((pixel >> 8) & 0xFF) + 114 * (pixel & 0xFF)) / 1000));
  int shownWidth = 0, shownHeight = 0;
  const std::vector<uint8_t> shown = GrayPixels(path, kDpi, shownWidth, shownHeight);
  ASSERT_FALSE(shown.empty());
  ASSERT_LE(shownWidth - width, 1);
  ASSERT_LE(shownHeight - height, 1);
  auto unmatched = [&](const std::vector<uint8_t>& one, int oneWidth, const std::vector<uint8_t>& other,
                       int otherWidth) {
    size_t count = 0;
    for (int y = 1; y + 1 < std::min(height, shownHeight); ++y) {
      for (int x = 1; x + 1 < std::min(width, shownWidth); ++x) {
        const int value = one[static_cast<size_t>(y) * oneWidth + x];
        bool matched = false;
        for (int dy = -1; dy <= 1 && !matched; ++dy)
          for (int dx = -1; dx <= 1 && !matched; ++dx)
            matched = std::abs(value - other[static_cast<size_t>(y + dy) * otherWidth + x + dx]) <= 64;
        count += !matched;
      }
    }
    return count;
  };
  const size_t inked =
      static_cast<size_t>(std::count_if(drawn.begin(), drawn.end(), [](uint8_t v) { return v < 128; }));
  EXPECT_GT(inked, 3000u);
  EXPECT_LT(unmatched(drawn, width, shown, shownWidth), inked / 100) << "of " << inked << " inked pixels";
  EXPECT_LT(unmatched(shown, shownWidth, drawn, width), inked / 100) << "of " << inked << " inked pixels";
}

TEST_F(PdfDcTest, ResolutionIsLoweredUntilTheExtentFitsSixteenBits) {
  const std::string path = scratch_ / "a0.pdf";
  // A0 at 1200 dpi would be 56166 units high.
  HDC dc = CreatePdfDC(path.c_str(), 2384, 3370, 1200);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, kLogPixelsY), 700);
  EXPECT_EQ(GetDeviceCaps(dc, kVertRes), 32763);
  EXPECT_LE(GetDeviceCaps(dc, kHorzRes), 32767);
  DeleteDC(dc);
  EXPECT_TRUE(scratch_.List().empty());
}

TEST_F(PdfDcTest, AnUnfinishedJobLeavesTheOlderFileAsItWas) {
  const std::string path = scratch_ / "kept.pdf";
  scratch_.WriteFile("kept.pdf", "older");
  for (bool deleteOnly : {false, true}) {
    SCOPED_TRACE(deleteOnly ? "DeleteDC without EndDoc" : "AbortDoc");
    HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
    ASSERT_NE(dc, 0);
    ASSERT_GT(StartDoc(dc, "test"), 0);
    ASSERT_GT(StartPage(dc), 0);
    if (!deleteOnly) {
      EXPECT_GT(AbortDoc(dc), 0);
    }
    DeleteDC(dc);
    EXPECT_EQ(vm::test::ReadWholeFile(path), "older");
    EXPECT_EQ(scratch_.List(), std::vector<std::string>{"kept.pdf"});
  }
}

TEST_F(PdfDcTest, AMissingFolderIsRefused) {
  EXPECT_EQ(CreatePdfDC((scratch_ / "no/such/out.pdf").c_str(), 595, 842, 600), 0);
  EXPECT_EQ(CreatePdfDC("", 595, 842, 600), 0);
}

TEST_F(PdfDcTest, AnAbortProcedureSaysNoBetweenPages) {
  const std::string path = scratch_ / "stopped.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  static int asked = 0;
  asked = 0;
  SetAbortProc(dc, [](HDC, int) { return ++asked < 2; });
  ASSERT_GT(StartDoc(dc, "test"), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_LE(StartPage(dc), 0);
  AbortDoc(dc);
  DeleteDC(dc);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(scratch_.List().empty());
}

TEST_F(PdfDcTest, AFullDiskFailsEndDocAndKeepsTheOlderFile) {
  const std::string path = scratch_ / "full.pdf";
  scratch_.WriteFile("full.pdf", "older");
  // A file-size limit stands in for a full disk: writes past it fail.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{512, 512};
    setrlimit(RLIMIT_FSIZE, &limit);
    HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
    bool written = dc && WritePages(dc, {"one", "two", "three", "four", "five", "six", "seven", "eight"});
    if (dc) DeleteDC(dc);
    _exit(written ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "EndDoc succeeded past the size limit";
  EXPECT_EQ(vm::test::ReadWholeFile(path), "older");
  EXPECT_EQ(scratch_.List(), std::vector<std::string>{"full.pdf"});
}

}  // namespace
}  // namespace vm::gdi

namespace vm::gdi {
namespace {

// The 40-byte header of a 24-bit bottom-up DIB of `width` x `height`.
std::vector<uint8_t> DibHeader24(int width, int height) {
  std::vector<uint8_t> info(40, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) info[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, static_cast<uint32_t>(height));
  info[12] = 1;
  info[14] = 24;
  return info;
}

// A 24-bit DIB (header and bottom-up rows) of `width` x `height`, red in its left half and blue
// in its right.
struct HalvesDib {
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
  HalvesDib(int width, int height) : info(DibHeader24(width, height)) {
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    bits.assign(row * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bits[row * y + 3 * x + (x < width / 2 ? 2 : 0)] = 255;
  }
};

// The colour of page 1's pixel (x, y) rendered at 72 dpi, 0xRRGGBB; -1 when it cannot be read.
long PagePixel(const std::string& pdf, int x, int y) {
  const std::string image = vm::test::CommandOutput("pdftoppm -f 1 -l 1 -r 72 '" + pdf + "'");
  int width = 0, height = 0, depth = 0, read = 0;
  if (std::sscanf(image.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &read) != 3 || x >= width || y >= height)
    return -1;
  const size_t at = static_cast<size_t>(read + 1) + 3 * (static_cast<size_t>(y) * width + x);
  if (image.size() < at + 3) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(image.data()) + at;
  return long{p[0]} << 16 | p[1] << 8 | p[2];
}

// A picture printed is copied at the page's resolution of the part printed: a 2,000 x 1,000
// picture drawn 200 x 100 on a 72 dpi page goes in as 200 x 100 pixels, one drawn over the page's
// corner as the 100 x 50 on the page, and a 4 x 4 picture drawn enlarged as its 4 x 4; each shows
// its halves where they fall.
TEST_F(PdfDcTest, APrintedPictureIsCopiedAtThePagesResolutionOfThePartPrinted) {
  const std::string path = scratch_ / "halves.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 72);
  ASSERT_NE(dc, 0);
  ASSERT_GT(StartDoc(dc, "halves"), 0);
  ASSERT_GT(StartPage(dc), 0);
  const HalvesDib large(2000, 1000), small(4, 4);
  EXPECT_GT(StretchDIBits(dc, 100, 100, 200, 100, 0, 0, 2000, 1000, large.bits.data(), large.info.data(),
                          kDibRgbColors, Rop::kSrcCopy), 0);
  EXPECT_GT(StretchDIBits(dc, 495, 792, 200, 100, 0, 0, 2000, 1000, large.bits.data(), large.info.data(),
                          kDibRgbColors, Rop::kSrcCopy), 0);
  EXPECT_GT(StretchDIBits(dc, 100, 300, 200, 200, 0, 0, 4, 4, small.bits.data(), small.info.data(), kDibRgbColors,
                          Rop::kSrcCopy), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::string list = vm::test::CommandOutput("pdfimages -list '" + path + "'");
  std::vector<std::string> sizes;
  std::istringstream lines(list);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, number, type, width, height;
    if (fields >> page >> number >> type >> width >> height && type == "image") sizes.push_back(width + "x" + height);
  }
  EXPECT_EQ(sizes, (std::vector<std::string>{"200x100", "100x50", "4x4"})) << list;
  EXPECT_EQ(PagePixel(path, 150, 150), 0xFF0000);
  EXPECT_EQ(PagePixel(path, 250, 150), 0x0000FF);
  EXPECT_EQ(PagePixel(path, 545, 817), 0xFF0000);
  EXPECT_EQ(PagePixel(path, 150, 400), 0xFF0000);
  EXPECT_EQ(PagePixel(path, 250, 400), 0x0000FF);
}

// Under a DC's mapping (a shrunk table's) a picture lands where the mapping puts it, at its
// scale, copied or drawn as a mask and its picture in two calls (AND then OR): both halves
// meet on the page, neither is written alone before the other comes, and text after them
// is mapped again.
TEST_F(PdfDcTest, APictureUnderAMappingLandsScaledWhereTheMappingPutsIt) {
  const std::string path = scratch_ / "mapped-pictures.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 72);
  ASSERT_NE(dc, 0);
  ASSERT_GT(StartDoc(dc, "mapped"), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetMapMode(dc, kMmAnisotropic);
  SetWindowOrgEx(dc, 100, 100, nullptr);
  SetViewportOrgEx(dc, 100, 100, nullptr);
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  HFONT font = test::MakeFont("Liberation Sans", -20);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, kTransparent);
  const HalvesDib halves(4, 4);
  // Drawn at 100 + 400 = 500 units, 400 x 200: on the page at 300, 200 x 100.
  EXPECT_GT(StretchDIBits(dc, 500, 100, 400, 200, 0, 0, 4, 4, halves.bits.data(), halves.info.data(), kDibRgbColors,
                          Rop::kSrcCopy), 0);
  TextOut(dc, 100, 1300, "Before", 6);
  // A black mask and the picture over it: on the page at 100 + 200 = 300, 150 down.
  std::vector<uint8_t> black(halves.bits.size(), 0);
  EXPECT_GT(StretchDIBits(dc, 500, 500, 400, 200, 0, 0, 4, 4, black.data(), halves.info.data(), kDibRgbColors,
                          Rop::kSrcAnd), 0);
  EXPECT_GT(StretchDIBits(dc, 500, 500, 400, 200, 0, 0, 4, 4, halves.bits.data(), halves.info.data(), kDibRgbColors,
                          Rop::kSrcPaint), 0);
  TextOut(dc, 100, 1400, "After", 5);
  SetMapMode(dc, kMmText);
  SelectObject(dc, old);
  DeleteObject(font);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(PagePixel(path, 340, 150), 0xFF0000);
  EXPECT_EQ(PagePixel(path, 460, 150), 0x0000FF);
  EXPECT_EQ(PagePixel(path, 510, 150), 0xFFFFFF) << "drawn unscaled";
  EXPECT_EQ(PagePixel(path, 340, 350), 0xFF0000);
  EXPECT_EQ(PagePixel(path, 460, 350), 0x0000FF);
  EXPECT_EQ(PagePixel(path, 340, 550), 0xFFFFFF) << "drawn unscaled";
}

// Drawing copies are bounded as pictures read are: a device bitmap of a DIB past the pixel bound
// (20,000 x 20,000) or past a picture's budget as 32-bit pixels (7,100 x 7,100: 202 MB) is
// refused from its header, without allocating; one within them is made. A DIB past the pixel
// bound is not printed.
TEST_F(PdfDcTest, CopiesPastThePictureBoundsAreRefusedFromTheHeader) {
  // The peak resident size from here on.
  std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (clear) std::fputs("5", clear), std::fclose(clear);
  auto peakKb = [] {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (status && std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    if (status) std::fclose(status);
    return kb;
  };
  const long before = peakKb();
  EXPECT_EQ(CreateDIBitmap(0, DibHeader24(20000, 20000).data(), 0, nullptr, nullptr, kDibRgbColors), 0);
  EXPECT_EQ(CreateDIBitmap(0, DibHeader24(7100, 7100).data(), 0, nullptr, nullptr, kDibRgbColors), 0);
  EXPECT_LT(peakKb() - before, 20 * 1024);
  const HBITMAP made = CreateDIBitmap(0, DibHeader24(100, 100).data(), 0, nullptr, nullptr, kDibRgbColors);
  EXPECT_NE(made, 0);
  DeleteObject(made);
  const std::string path = scratch_ / "bound.pdf";
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 72);
  ASSERT_NE(dc, 0);
  ASSERT_GT(StartDoc(dc, "bound"), 0);
  ASSERT_GT(StartPage(dc), 0);
  const uint8_t pixel[4] = {0, 0, 255, 0};
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 10, 10, 0, 0, 1, 1, pixel, DibHeader24(20000, 20000).data(), kDibRgbColors,
                          Rop::kSrcCopy), 0);
  EXPECT_GT(StretchDIBits(dc, 0, 0, 10, 10, 0, 0, 1, 1, pixel, DibHeader24(1, 1).data(), kDibRgbColors, Rop::kSrcCopy), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
}

}  // namespace
}  // namespace vm::gdi
