// Screen fonts measured on the screen.
#include "layout/GdiFont.h"

namespace vm {

// Measures text in pixels in whatever font the DC holds, giving 0 when the measuring call fails.
int GdiTextWidth(gdi::HDC dc, const char* text, int length) {
  gdi::SIZE size;
  return gdi::GetTextExtentPoint32(dc, text, length, &size) ? size.cx : 0;
}

GdiFont::GdiFont(const char* face, uint16_t size, int italic, int bold, int ascent, int descent, gdi::HFONT font)
    : FontEntry(face, size, italic, bold), font_(font) {
  SetMetrics(ascent, descent);
}

GdiFont::~GdiFont() {
  // A font that could not be made is 0 and has nothing to free.
  if (font_) gdi::DeleteObject(font_);
}

int GdiFont::TextWidth(const char* text, int length) {
  gdi::HDC screen = gdi::ScreenDC();
  gdi::HGDIOBJ previous = font_ ? gdi::SelectObject(screen, font_) : 0;
  int width = GdiTextWidth(screen, text, length);
  // The former font goes back so that later drawing is unaffected and the destructor never deletes
  // a font still selected here.
  if (previous) gdi::SelectObject(screen, previous);
  return width;
}

}  // namespace vm
