// Switches the drawing layer to the fixed-metric fonts for one scope, with the engine's family list
// and screen font cache made anew on the way in and out. No format may hold a font meanwhile.
#pragma once

#include "gdi/Fonts.h"
#include "layout/GdiFontCache.h"

namespace vm::test {

class FixedFontGuard {
 public:
  FixedFontGuard() : was_(gdi::FixedMetricFonts()) {
    gdi::UseFixedMetricFonts(true);
    ResetScreenFonts();
  }
  ~FixedFontGuard() {
    gdi::UseFixedMetricFonts(was_);
    ResetScreenFonts();
  }
  FixedFontGuard(const FixedFontGuard&) = delete;
  FixedFontGuard& operator=(const FixedFontGuard&) = delete;

 private:
  bool was_;
};

}  // namespace vm::test
