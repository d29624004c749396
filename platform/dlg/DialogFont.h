// The dialog font ("MS Sans Serif" 8, Liberation Sans on the screen, the fixed-metric font in
// tests) and the dialog units it defines: a horizontal unit is a quarter of its average character
// width, a vertical one an eighth of its height.
#pragma once

#include <string>

#include "dlg/DialogTemplate.h"
#include "gdi/Gdi.h"

namespace vm::dlg {

inline constexpr const char* kDialogFace = "MS Sans Serif";
inline constexpr int kDialogPoints = 8;

struct DialogFontMetrics {
  int averageWidth = 0;
  int height = 0;
};

// A new font handle of the dialog font at the screen's resolution; the caller deletes it.
gdi::HFONT CreateDialogFont();
DialogFontMetrics MeasureDialogFont();
// The width of a text drawn in the dialog font, in pixels.
int DialogTextWidth(const std::string& text);
// The template with its dialog and control places in pixels.
DialogTemplate PlaceInPixels(const DialogTemplate& dialog, const DialogFontMetrics& font);

}  // namespace vm::dlg
