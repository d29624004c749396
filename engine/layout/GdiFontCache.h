// The screen font cache: its factory chooses the face, makes the drawing-layer font and reads the
// metrics. One per library, made and freed at its start-up steps.
#pragma once

#include "gdi/Gdi.h"
#include "layout/FontCache.h"

namespace vm {

class GdiFontCache : public FontCache {
 public:
  // Faces go through ResolveFace with this code page and fallback face.
  GdiFontCache(int codePage, const char* fallbackFace) : codePage_(codePage), fallbackFace_(fallbackFace) {}

  using FontCache::Get;
  // As Get, but a missing entry reads its metrics in the DC (the screen's when 0): a device
  // making its fonts while it paints reads them where it draws.
  FontEntry* Get(gdi::HDC dc, const char* face, uint16_t size, int italic, int bold);

 protected:
  // Metrics read on the screen.
  FontEntry* CreateEntry(const char* face, uint16_t size, int italic, int bold) override;

 private:
  FontEntry* MakeEntry(gdi::HDC dc, const char* face, uint16_t size, int italic, int bold);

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
