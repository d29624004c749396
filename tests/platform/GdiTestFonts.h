// Fonts and memory DCs for the drawing layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi/Fonts.h"
#include "gdi/Gdi.h"

namespace vm::gdi::test {

// Fails, never skips, when the families the metric tests rely on are missing.
inline void RequireFamily(const std::string& family) {
  bool found = false;
  for (const FontFamilyInfo& info : EnumFontFamilies()) found = found || info.name == family;
  const char* package = family.rfind("IPA", 0) == 0       ? "fonts-ipafont-*"
                        : family.rfind("Nimbus", 0) == 0 ? "fonts-urw-base35"
                                                         : "fonts-liberation2";
  ASSERT_TRUE(found) << package << " missing: run ./setup.sh";
}

inline HFONT MakeFont(const char* face, int height, int weight = 0, int codePage = 1252, bool italic = false) {
  LOGFONT logFont;
  logFont.lfHeight = height;
  logFont.lfWeight = weight;
  logFont.lfItalic = italic ? 1 : 0;
  logFont.codePage = codePage;
  std::strncpy(logFont.lfFaceName, face, kLfFaceSize - 1);
  return CreateFontIndirect(&logFont);
}

// A memory DC over a bitmap of its own, freed at the end of the scope.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) : dc_(CreateCompatibleDC(0)), bitmap_(CreateCompatibleBitmap(dc_, width, height)) {
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> pixels;
    GetBitmapPixels(bitmap_, nullptr, nullptr, &pixels);
    return pixels;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_ = 0;
};

// Switches to the fixed-metric font source for one scope.
class FixedFontScope {
 public:
  FixedFontScope() : was_(FixedMetricFonts()) { UseFixedMetricFonts(true); }
  ~FixedFontScope() { UseFixedMetricFonts(was_); }
  FixedFontScope(const FixedFontScope&) = delete;
  FixedFontScope& operator=(const FixedFontScope&) = delete;

 private:
  bool was_;
};

}  // namespace vm::gdi::test
