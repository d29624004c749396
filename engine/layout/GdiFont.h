// A screen font cache entry over a drawing-layer font, and measuring text in a DC.
#pragma once

#include "gdi/Gdi.h"
#include "layout/FontCache.h"

namespace vm {

// The width in pixels of the text in the DC's current font.
int GdiTextWidth(gdi::HDC dc, const char* text, int length);

class GdiFont : public FontEntry {
 public:
  // Takes the font (0 when it could not be made; the entry then measures in the DC's font).
  GdiFont(const char* face, uint16_t size, int italic, int bold, int ascent, int descent, gdi::HFONT font);
  ~GdiFont() override;

  // Measured on the screen; a device with a DC of its own measures there (OutputDevice::TextWidth).
  // A full int: code that keeps a width in 16 bits clamps it there.
  int TextWidth(const char* text, int length) override;
  gdi::HFONT Font() const { return font_; }

 private:
  gdi::HFONT font_;
};

}  // namespace vm
