// Pictures with transparent parts on PDF pages. They come as a mask and a picture combined with
// the page by OR and AND on one rectangle; a page has no pixels to combine, so the two must
// become one image with transparent pixels. Each page is rendered by poppler's own and its
// Cairo renderer and must show what the same calls give on a bitmap: the picture's opaque pixels
// in their colours, the blue box or the white paper through the transparent ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GdiTestFonts.h"
#include "gdi/Gdi.h"
#include "support/ScratchDir.h"
#include "sys/Resource.h"
#include "support/CommandOutput.h"

namespace vm::gdi {
namespace {

// The picture, top row first: red, white and black opaque pixels, '.' transparent.
constexpr int kSide = 4;
constexpr const char* kPicture = "R.W."
                                 "KW.R"
                                 ".RK."
                                 "W..K";
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0, kBlue = 0x0000FF;

uint32_t ColorOf(char c) { return c == 'R' ? kRed : c == 'K' ? kBlack : kWhite; }

// One picture pixel is a cell of 100 device units; the scene is 8 x 6 cells: the blue box fills
// the left half, the picture stands on cells 2 to 5 of rows 1 to 4, half over the box and half
// over the paper.
constexpr int kCell = 100, kSceneColumns = 8, kSceneRows = 6, kPictureColumn = 2, kPictureRow = 1;

// A DIB of the picture, each pixel chosen from its letter.
struct Dib {
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
};

Dib MakeDib(int bitCount, uint32_t (*pixel)(char)) {
  Dib dib;
  dib.info.assign(40 + (bitCount == 1 ? 8 : 0), 0);
  auto put = [&dib](size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) dib.info[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(0, 40, 4);
  put(4, kSide, 4);
  put(8, kSide, 4);
  put(12, 1, 2);
  put(14, static_cast<uint32_t>(bitCount), 2);
  if (bitCount == 1) put(44, kWhite, 4);  // entry 0 black, entry 1 white
  const size_t row = bitCount == 1 ? 4 : (kSide * 3 + 3) / 4 * 4;
  dib.bits.assign(row * kSide, 0);
  for (int y = 0; y < kSide; ++y) {
    uint8_t* line = dib.bits.data() + row * (kSide - 1 - y);  // rows bottom first
    for (int x = 0; x < kSide; ++x) {
      const uint32_t value = pixel(kPicture[y * kSide + x]);
      if (bitCount == 1) {
        if (value == kWhite) line[0] |= static_cast<uint8_t>(0x80 >> x);
      } else {
        line[3 * x] = static_cast<uint8_t>(value);
        line[3 * x + 1] = static_cast<uint8_t>(value >> 8);
        line[3 * x + 2] = static_cast<uint8_t>(value >> 16);
      }
    }
  }
  return dib;
}

// The two ways of drawing a picture with transparency: a mask white where opaque ORed, then
// the picture white where transparent ANDed; or a mask white where transparent ANDed, then the
// picture black where transparent ORed.
uint32_t WhiteWhereOpaque(char c) { return c == '.' ? kBlack : kWhite; }
uint32_t WhiteWhereTransparent(char c) { return c == '.' ? kWhite : kBlack; }
uint32_t OnWhite(char c) { return c == '.' ? kWhite : ColorOf(c); }
uint32_t OnBlack(char c) { return c == '.' ? kBlack : ColorOf(c); }

struct Step {
  Dib dib;
  Rop rop;
};

struct Case {
  const char* name;
  std::vector<Step> steps;  // StretchDIBits calls; none: the cells blitted from a memory bitmap
  const char* shows;        // what each picture pixel shows, '.' the page under it
};

std::vector<Case> Cases() {
  return {
      {"1-bit mask ORed, picture ANDed",
       {{MakeDib(1, WhiteWhereOpaque), Rop::kSrcPaint}, {MakeDib(24, OnWhite), Rop::kSrcAnd}},
       kPicture},
      {"24-bit mask ORed, picture ANDed",
       {{MakeDib(24, WhiteWhereOpaque), Rop::kSrcPaint}, {MakeDib(24, OnWhite), Rop::kSrcAnd}},
       kPicture},
      {"1-bit mask ANDed, picture on black ORed",
       {{MakeDib(1, WhiteWhereTransparent), Rop::kSrcAnd}, {MakeDib(24, OnBlack), Rop::kSrcPaint}},
       kPicture},
      {"cells of a bitmap blitted, the mask below the picture", {}, kPicture},
      // Alone, each is drawn as far as a page can: exactly, for black-and-white bitmaps.
      {"a mask ORed alone", {{MakeDib(1, WhiteWhereOpaque), Rop::kSrcPaint}}, "W.W.WW.W.WW.W..W"},
      {"a mask ANDed alone", {{MakeDib(1, WhiteWhereTransparent), Rop::kSrcAnd}}, "K.K.KK.K.KK.K..K"},
  };
}

// The scene with its top-left corner at (left, top).
void DrawScene(HDC dc, int left, int top, const Case& scene, HDC cells) {
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT box{left, top, left + 4 * kCell, top + kSceneRows * kCell};
  FillRect(dc, &box, blue);
  DeleteObject(blue);
  const int x = left + kPictureColumn * kCell, y = top + kPictureRow * kCell, side = kSide * kCell;
  if (scene.steps.empty()) {
    BitBlt(dc, x, y, side, side, cells, 0, side, Rop::kSrcPaint);
    BitBlt(dc, x, y, side, side, cells, 0, 0, Rop::kSrcAnd);
  }
  for (const Step& step : scene.steps)
    StretchDIBits(dc, x, y, side, side, 0, 0, kSide, kSide, step.dib.bits.data(), step.dib.info.data(),
                  kDibRgbColors, step.rop);
}

// The picture in the upper half, its mask (white where opaque) in the lower, a cell a pixel.
void PaintCells(HDC dc) {
  for (int half = 0; half < 2; ++half)
    for (int n = 0; n < kSide * kSide; ++n) {
      const char c = kPicture[n];
      const uint32_t color = half ? WhiteWhereOpaque(c) : OnWhite(c);
      HBRUSH brush = CreateSolidBrush(RGB(color >> 16, (color >> 8) & 0xFF, color & 0xFF));
      const int x = n % kSide * kCell, y = (half * kSide + n / kSide) * kCell;
      RECT cell{x, y, x + kCell, y + kCell};
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
    }
}

// What the scene's cell (column, row) should show.
uint32_t Expected(const Case& scene, int column, int row) {
  const int x = column - kPictureColumn, y = row - kPictureRow;
  if (x >= 0 && x < kSide && y >= 0 && y < kSide && scene.shows[y * kSide + x] != '.')
    return ColorOf(scene.shows[y * kSide + x]);
  return column < 4 ? kBlue : kWhite;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
  return true;
}

std::string Hex(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", value & 0xFFFFFF);
  return text;
}

// The PDF's scenes: page n holds the scene of case n at (600, 600) on a 600 dpi page.
constexpr int kPageLeft = 600, kPageTop = 600;

bool WriteScenes(const std::string& path, const std::vector<Case>& cases, HDC cells) {
  HDC dc = CreatePdfDC(path.c_str(), 595, 842, 600);
  if (!dc || StartDoc(dc, "scenes") <= 0) return false;
  for (const Case& scene : cases) {
    if (StartPage(dc) <= 0) return false;
    DrawScene(dc, kPageLeft, kPageTop, scene, cells);
    EndPage(dc);
  }
  const bool ended = EndDoc(dc) > 0;
  DeleteDC(dc);
  return ended;
}

class PdfTransparencyTest : public ::testing::Test {
 protected:
  void SetUp() override { test::RequireFamily("Liberation Sans"); }
  void TearDown() override { unsetenv("VELLUMAT_PDF_WRITER"); }
  vm::test::ScratchDir scratch_;
};

TEST_F(PdfTransparencyTest, TransparentPixelsShowThePageUnderThemAsOnABitmap) {
  const std::vector<Case> cases = Cases();
  test::MemoryCanvas cells(kSide * kCell, 2 * kSide * kCell);
  PaintCells(cells.dc());

  // The bitmap: what the calls make of pixels.
  std::vector<std::vector<uint32_t>> raster;
  for (const Case& scene : cases) {
    test::MemoryCanvas canvas(kSceneColumns * kCell, kSceneRows * kCell);
    PatBlt(canvas.dc(), 0, 0, kSceneColumns * kCell, kSceneRows * kCell, Rop::kWhiteness);
    DrawScene(canvas.dc(), 0, 0, scene, cells.dc());
    const std::vector<uint32_t> pixels = canvas.Pixels();
    std::vector<uint32_t> centres;
    for (int row = 0; row < kSceneRows; ++row)
      for (int column = 0; column < kSceneColumns; ++column) {
        const uint32_t pixel = pixels[(row * kCell + kCell / 2) * kSceneColumns * kCell + column * kCell + kCell / 2];
        centres.push_back(pixel & 0xFFFFFF);
        EXPECT_EQ(Hex(centres.back()), Hex(Expected(scene, column, row)))
            << scene.name << ": bitmap cell " << column << "," << row;
      }
    raster.push_back(centres);
  }

  for (const char* writer : {"own", "cairo"}) {
    if (std::string(writer) == "cairo")
      setenv("VELLUMAT_PDF_WRITER", "cairo", 1);
    else
      unsetenv("VELLUMAT_PDF_WRITER");
    const std::string pdf = scratch_ / (std::string(writer) + ".pdf");
    ASSERT_TRUE(WriteScenes(pdf, cases, cells.dc())) << writer;
    for (const char* renderer : {"pdftoppm", "pdftocairo"}) {
      for (size_t page = 1; page <= cases.size(); ++page) {
        const Case& scene = cases[page - 1];
        SCOPED_TRACE(std::string(writer) + " writer, " + renderer + ", " + scene.name);
        // 60 dpi: a device unit is a tenth of a pixel, a cell ten pixels.
        const std::string out = scratch_ / "page";
        const std::string number = std::to_string(page);
        ASSERT_EQ(std::system((std::string(renderer) + " -r 60 -png -singlefile -f " + number + " -l " + number + " '" +
                               pdf + "' '" + out + "'")
                                  .c_str()),
                  0);
        const std::string bytes = vm::test::ReadWholeFile(out + ".png");
        auto image = sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        ASSERT_TRUE(image);
        for (int row = 0; row < kSceneRows; ++row)
          for (int column = 0; column < kSceneColumns; ++column) {
            const int x = (kPageLeft + column * kCell + kCell / 2) / 10, y = (kPageTop + row * kCell + kCell / 2) / 10;
            const uint32_t shown = image->Pixel(x, y) & 0xFFFFFF;
            const uint32_t wanted = raster[page - 1][row * kSceneColumns + column];
            EXPECT_TRUE(Near(shown, wanted)) << "cell " << column << "," << row << ": " << Hex(shown) << ", the bitmap "
                                             << Hex(wanted);
          }
      }
    }
  }
}

// The rows of `pdfimages -list`: each image drawn, its kind ("image", "smask") and object number.
std::vector<std::pair<std::string, int>> ImagesDrawn(const std::string& pdf) {
  std::vector<std::pair<std::string, int>> drawn;
  std::istringstream lines(vm::test::CommandOutput("pdfimages -list '" + pdf + "'"));
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2) continue;  // the heading and its rule
    std::istringstream fields(line);
    std::vector<std::string> field;
    for (std::string word; fields >> word;) field.push_back(word);
    if (field.size() > 10) drawn.emplace_back(field[2], std::atoi(field[10].c_str()));
  }
  return drawn;
}

TEST_F(PdfTransparencyTest, APictureWithTransparencyDrawnAgainIsOneObject) {
  const std::vector<Case> cases = Cases();
  const Case& pair = cases[0];
  const std::string pdf = scratch_ / "again.pdf";
  HDC dc = CreatePdfDC(pdf.c_str(), 595, 842, 600);
  ASSERT_NE(dc, 0);
  ASSERT_GT(StartDoc(dc, "again"), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    for (int top : {600, 1400})
      for (const Step& step : pair.steps)
        StretchDIBits(dc, 600, top, 400, 400, 0, 0, kSide, kSide, step.dib.bits.data(), step.dib.info.data(),
                      kDibRgbColors, step.rop);
    // The same pixels as a plain copy are another picture.
    const Step& picture = pair.steps[1];
    StretchDIBits(dc, 1200, 600, 400, 400, 0, 0, kSide, kSide, picture.dib.bits.data(), picture.dib.info.data(),
                  kDibRgbColors, Rop::kSrcCopy);
    EndPage(dc);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::map<std::string, std::set<int>> objects;
  std::map<std::string, int> uses;
  for (const auto& [kind, object] : ImagesDrawn(pdf)) {
    objects[kind].insert(object);
    ++uses[kind];
  }
  EXPECT_EQ(uses["image"], 6);
  EXPECT_EQ(uses["smask"], 4);
  EXPECT_EQ(objects["image"].size(), 2u);
  EXPECT_EQ(objects["smask"].size(), 1u);
}

}  // namespace
}  // namespace vm::gdi
