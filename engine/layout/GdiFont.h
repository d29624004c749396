// A screen font cache entry over a drawing-layer font, and the screen font cache that makes them.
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

  // Measured in the current device's DC when there is one, else in the screen DC.
  int TextWidth(const char* text, int length) override;
  gdi::HFONT Font() const { return font_; }

 private:
  gdi::HFONT font_;
};

class GdiFontCache : public FontCache {
 public:
  // The face through ResolveFace with this code page and fallback face.
  GdiFontCache(int codePage, const char* fallbackFace) : codePage_(codePage), fallbackFace_(fallbackFace) {}

  FontEntry* CreateEntry(const char* face, uint16_t size, int italic, int bold) override;

 private:
  int codePage_;
  const char* fallbackFace_;
};

// The screen font cache, engine-wide; null outside the library's life.
GdiFontCache* ScreenFontCache();
void ScreenFontCacheCreate();
void ScreenFontCacheDestroy();
// After UseFixedMetricFonts: the family list rebuilt and the screen font cache replaced. Only
// while no format holds a font.
void ResetScreenFonts();

}  // namespace vm
