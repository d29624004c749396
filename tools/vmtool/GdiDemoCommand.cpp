// "vmtool gdi-demo": one picture that shows whether fonts, lines and raster operations work.
#include "GdiDemoCommand.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ToolSupport.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "sys/SaveTarget.h"

namespace vmtool {

namespace {

using namespace vm::gdi;

// Draws one fixed 640 by 400 test picture into a memory bitmap and saves it as a PNG.
// RunGdiDemoCommand selects the bitmap into a compatible DC, has Line write the sample faces and
// Shapes draw with pen and brush, then inverts a band and adds a focus rectangle before it writes
// the file. The helpers share just the DC, and each puts back the objects it selected before
// deleting its own.
constexpr int kWidth = 640;
constexpr int kHeight = 400;

// One line per face of the alias table, the Japanese ones read through code page 932.
struct SampleFace {
  const char* face;
  int codePage;
  const char* text;
};
constexpr const char* kLatinSample = "The quick brown fox.";
// "Nihongo no mihon desu." in Shift-JIS.
constexpr const char* kJapaneseSample = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8C\xA9\x96\x7B\x82\xC5\x82\xB7\x81\x42";
constexpr SampleFace kSampleFaces[] = {
    {"Arial", 1252, kLatinSample},        {"Times New Roman", 1252, kLatinSample},
    {"Courier New", 1252, kLatinSample},  {"courier", 1252, kLatinSample},
    {"MS Gothic", 932, kJapaneseSample},  {"System", 932, kJapaneseSample},
    {"MS Mincho", 932, kJapaneseSample},
};

HFONT MakeFont(const char* face, int points, int codePage, bool fixed) {
  LOGFONT logFont;
  // A negative height asks for the character height without internal leading: at 96 dpi, 12 points
  // give -(12 * 96 / 72) = -16.
  logFont.lfHeight = -(points * ScreenDpiY() / 72);
  logFont.codePage = codePage;
  std::strncpy(logFont.lfFaceName, face, kLfFaceSize - 1);
  bool was = FixedMetricFonts();
  // The switch is global, so it is set just around the creation; if it was already on, it stays on
  // even when fixed is false.
  UseFixedMetricFonts(fixed || was);
  HFONT font = CreateFontIndirect(&logFont);
  UseFixedMetricFonts(was);
  return font;
}

void Line(HDC dc, int y, const SampleFace& sample, int points, bool fixed = false) {
  HFONT font = MakeFont(sample.face, points, sample.codePage, fixed);
  if (!font) return;
  HGDIOBJ old = SelectObject(dc, font);
  std::string text = std::string(sample.face) + " " + std::to_string(points) + "pt: " + sample.text;
  TextOut(dc, 10, y, text.data(), static_cast<int>(text.size()));
  SelectObject(dc, old);
  DeleteObject(font);
}

void Shapes(HDC dc) {
  HPEN pen = CreatePen(kPsSolid, 1, RGB(0, 0, 160));
  HBRUSH brush = CreateSolidBrush(RGB(255, 200, 120));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 400, 20, 620, 120);
  // With the null brush the second rectangle leaves the first one's fill visible and adds just an
  // outline.
  SelectObject(dc, GetStockObject(kNullBrush));
  Rectangle(dc, 410, 30, 500, 110);
  POINT zigzag[] = {{420, 200}, {460, 140}, {500, 200}, {540, 140}, {580, 200}};
  Polyline(dc, zigzag, 5);
  MoveToEx(dc, 400, 220, nullptr);
  LineTo(dc, 620, 260);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace

int RunGdiDemoCommand(int argc, char** argv) {
  if (argc != 1) {
    std::fputs("usage: vmtool gdi-demo OUT.png\n", stderr);
    return 2;
  }
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, kWidth, kHeight, Rop::kWhiteness);
  SetBkMode(dc, kTransparent);
  int y = 4;
  for (const SampleFace& sample : kSampleFaces) {
    for (int points : {10, 12}) {
      Line(dc, y, sample, points);
      // A face takes 17 + 20 = 37 rows, so the seven faces run from 4 to 263, where the
      // fixed-metric line starts.
      y += points == 10 ? 17 : 20;
    }
  }
  Line(dc, y, {"Fixed Test", 1252, kLatinSample}, 12, true);
  Shapes(dc);
  // Rows 318 to 347 are still white here, so the inversion shows as a black band.
  PatBlt(dc, 0, 318, kWidth, 30, Rop::kDstInvert);
  RECT focus{20, 360, 300, 390};
  DrawFocusRect(dc, &focus);
  vm::sys::NoteSaveError(0);
  bool written = WritePng(bitmap, argv[0]);
  // The bitmap leaves the DC before it is deleted, and after WritePng has read it.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (!written) {
    ReportWriteFailure("vmtool", argv[0]);
    return 1;
  }
  return 0;
}

}  // namespace vmtool
