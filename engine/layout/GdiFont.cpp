// Screen fonts: made through the drawing layer, measured in the current device or the screen.
#include "layout/GdiFont.h"

#include <cstring>
#include <memory>
#include <string>

#include "core/CoreContext.h"
#include "layout/CurrentDevice.h"
#include "layout/FontFamilyList.h"
#include "layout/ResolveFace.h"
#include "variant/Variant.h"

namespace vm {

namespace {

constexpr int kMessageCantLoadFont = 43;
constexpr int kOutTtPrecis = 4;

std::unique_ptr<GdiFontCache>& CacheSlot() {
  static std::unique_ptr<GdiFontCache> cache;
  return cache;
}

}  // namespace

int GdiTextWidth(gdi::HDC dc, const char* text, int length) {
  gdi::SIZE size;
  return gdi::GetTextExtentPoint32(dc, text, length, &size) ? size.cx : 0;
}

GdiFont::GdiFont(const char* face, uint16_t size, int italic, int bold, int ascent, int descent, gdi::HFONT font)
    : FontEntry(face, size, italic, bold), font_(font) {
  SetMetrics(ascent, descent);
}

GdiFont::~GdiFont() {
  if (font_) gdi::DeleteObject(font_);
}

int GdiFont::TextWidth(const char* text, int length) {
  CurrentDevice& device = TheCurrentDevice();
  if (gdi::HDC dc = device.Dc()) {
    device.SelectFont(this);
    return GdiTextWidth(dc, text, length) & 0xFFFF;
  }
  gdi::HDC screen = gdi::ScreenDC();
  gdi::HGDIOBJ previous = font_ ? gdi::SelectObject(screen, font_) : 0;
  int width = GdiTextWidth(screen, text, length);
  if (previous) gdi::SelectObject(screen, previous);
  return width & 0xFFFF;
}

FontEntry* GdiFontCache::CreateEntry(const char* face, uint16_t size, int italic, int bold) {
  gdi::HDC dc = TheCurrentDevice().Dc();
  if (!dc) dc = gdi::ScreenDC();
  gdi::LOGFONT logFont;
  logFont.lfHeight = -static_cast<int>(static_cast<uint32_t>(size) * static_cast<uint32_t>(gdi::ScreenDpiY()) / 7200);
  std::string family = ResolveFace(face, codePage_, fallbackFace_);
  std::strncpy(logFont.lfFaceName, family.c_str(), gdi::kLfFaceSize - 1);
  if (FontFamilies()) {
    if (const FontFamily* found = FontFamilies()->Find(family.c_str())) {
      logFont.lfCharSet = found->charset;
      logFont.lfPitchAndFamily = found->pitchAndFamily;
    }
  }
  logFont.lfItalic = italic == 1 ? 1 : 0;
  logFont.lfWeight = bold == 0 ? gdi::kFwNormal : bold == 1 ? gdi::kFwBold : gdi::kFwDontCare;
  logFont.lfOutPrecision = kOutTtPrecis;
  logFont.codePage = codePage_;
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
    ShowEngineMessage(kMessageCantLoadFont);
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
