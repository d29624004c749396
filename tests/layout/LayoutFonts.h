// Fails, never skips, when the families the font tests rely on are missing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gdi/Fonts.h"

namespace vm::test {

inline void RequireFontPackages() {
  for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "IPAGothic", "IPAMincho"}) {
    bool found = false;
    for (const gdi::FontFamilyInfo& info : gdi::EnumFontFamilies()) found = found || info.name == family;
    ASSERT_TRUE(found) << (family[0] == 'I' ? "fonts-ipafont-*" : "fonts-liberation2") << " missing: run ./setup.sh";
  }
}

}  // namespace vm::test
