// The dialog font and dialog units.
#include "dlg/DialogFont.h"

#include <cstring>

namespace vm::dlg {
namespace {

// Measures with the dialog font selected into the screen DC, restoring what was there.
template <typename Measure>
void WithDialogFont(Measure measure) {
  gdi::HDC dc = gdi::ScreenDC();
  gdi::HFONT font = CreateDialogFont();
  // If no font could be made, the measuring still runs, with whatever font the DC holds.
  gdi::HGDIOBJ previous = font ? gdi::SelectObject(dc, font) : 0;
  measure(dc);
  if (font) {
    // The old font goes back first, since a selected font must not be deleted.
    gdi::SelectObject(dc, previous);
    gdi::DeleteObject(font);
  }
}

}  // namespace

gdi::HFONT CreateDialogFont() {
  gdi::LOGFONT font;
  // Negative asks for character height rather than cell height. Adding 36 rounds to the nearest
  // pixel: 8 points at 96 dpi give 804 / 72 = 11.
  font.lfHeight = -(kDialogPoints * gdi::ScreenDpiY() + 36) / 72;
  font.lfWeight = gdi::kFwNormal;
  std::strncpy(font.lfFaceName, kDialogFace, gdi::kLfFaceSize - 1);
  return gdi::CreateFontIndirect(&font);
}

DialogFontMetrics MeasureDialogFont() {
  DialogFontMetrics metrics;
  WithDialogFont([&](gdi::HDC dc) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    gdi::SIZE size;
    // The average over 52 letters, rounded to nearest: an extent of 286 gives 11, then 12 / 2 = 6.
    if (gdi::GetTextExtentPoint32(dc, kAlphabet, 52, &size)) metrics.averageWidth = (size.cx / 26 + 1) / 2;
    gdi::TEXTMETRIC text;
    if (gdi::GetTextMetrics(dc, &text)) metrics.height = text.tmHeight;
  });
  // Without a font the classic metrics of the face stand in.
  if (metrics.averageWidth <= 0) metrics.averageWidth = 6;
  if (metrics.height <= 0) metrics.height = 13;
  return metrics;
}

int DialogTextWidth(const std::string& text) {
  int width = 0;
  WithDialogFont([&](gdi::HDC dc) {
    gdi::SIZE size;
    if (gdi::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size))
      width = size.cx;
  });
  return width;
}

// A horizontal unit is a quarter of the average width, a vertical one an eighth of the height,
// fractions dropped. With a 6 by 13 font, 50 units across become 75 pixels and 14 down become 22.
// The input's dialogUnits is not checked, so placing a result again would scale it twice.
DialogTemplate PlaceInPixels(const DialogTemplate& dialog, const DialogFontMetrics& font) {
  auto x = [&](int units) { return units * font.averageWidth / 4; };
  auto y = [&](int units) { return units * font.height / 8; };
  DialogTemplate placed = dialog;
  placed.dialogUnits = false;
  placed.width = x(dialog.width);
  placed.height = y(dialog.height);
  for (ControlTemplate& control : placed.controls) {
    control.x = x(control.x);
    control.y = y(control.y);
    control.width = x(control.width);
    control.height = y(control.height);
  }
  return placed;
}

}  // namespace vm::dlg
