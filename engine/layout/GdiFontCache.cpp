// The screen font cache's factory and the engine-wide cache.
#include "layout/GdiFontCache.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "layout/FontFamilyList.h"
#include "layout/GdiFont.h"
#include "layout/ResolveFace.h"
#include "variant/Variant.h"

namespace vm {

namespace {

constexpr int kOutTtPrecis = 4;

std::unique_ptr<GdiFontCache>& CacheSlot() {
  static std::unique_ptr<GdiFontCache> cache;
  return cache;
}

// Hundredths of a point to a LOGFONT height at the screen's vertical resolution; 32 bits, since
// 65535 x 1200 does not fit 16.
int HeightFor(uint16_t size) {
  return -static_cast<int>(static_cast<uint32_t>(size) * static_cast<uint32_t>(gdi::ScreenDpiY()) / 7200);
}

}  // namespace

FontEntry* GdiFontCache::Get(gdi::HDC dc, const char* face, uint16_t size, int italic, int bold) {
  if (FontEntry* entry = Reuse(face, size, italic, bold)) return entry;
  return Keep(MakeEntry(dc, face, size, italic, bold));
}

FontEntry* GdiFontCache::CreateEntry(const char* face, uint16_t size, int italic, int bold) {
  return MakeEntry(0, face, size, italic, bold);
}

FontEntry* GdiFontCache::MakeEntry(gdi::HDC dc, const char* face, uint16_t size, int italic, int bold) {
  if (!dc) dc = gdi::ScreenDC();
  gdi::LOGFONT logFont;
  logFont.lfHeight = HeightFor(size);
  std::string family = ResolveFace(face, codePage_, fallbackFace_);
  std::strncpy(logFont.lfFaceName, family.c_str(), gdi::kLfFaceSize - 1);
  if (FontFamilies()) {
    if (const FontFamily* found = FontFamilies()->Find(family.c_str())) {
      logFont.lfCharSet = found->charset;
      logFont.lfPitchAndFamily = found->pitchAndFamily;
    }
  }
  logFont.lfItalic = italic != 0 ? 1 : 0;
  // Bold values other than 0 and 1 leave the weight to the font system.
  logFont.lfWeight = bold == 0 ? gdi::kFwNormal : bold == 1 ? gdi::kFwBold : gdi::kFwDontCare;
  logFont.lfOutPrecision = kOutTtPrecis;
  // The Symbol face's bytes are its own characters in every code page.
  logFont.codePage = gdi::IsSymbolFace(face ? face : "") ? gdi::kSymbolCodePage : codePage_;
  gdi::HFONT font = gdi::CreateFontIndirect(&logFont);
  int ascent = 12;
  int descent = 4;
  if (font) {
    gdi::HGDIOBJ previous = gdi::SelectObject(dc, font);
    gdi::TEXTMETRIC metrics;
    if (gdi::GetTextMetrics(dc, &metrics)) {
      ascent = metrics.tmAscent;
      descent = metrics.tmDescent;
    }
    gdi::SelectObject(dc, previous);
  } else {
    ShowEngineMessage(kMsgCantLoadFont);
  }
  return new GdiFont(face, size, italic, bold, ascent, descent, font);
}

GdiFontCache* ScreenFontCache() { return CacheSlot().get(); }
void ScreenFontCacheCreate() {
  CacheSlot() = std::make_unique<GdiFontCache>(VariantCodePage(), VariantFallbackFace());
}
void ScreenFontCacheDestroy() { CacheSlot().reset(); }

void ResetScreenFonts() {
  if (FontFamilies()) FontFamilies()->Rebuild();
  if (ScreenFontCache()) ScreenFontCacheCreate();
}

}  // namespace vm
