// Choosing a face: installed families, the SETUP font map, the alias table and the fallback.
#include "layout/ResolveFace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "LayoutFonts.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

TEST(ResolveFaceTest, BothBuildsRows) {
  test::RequireFontPackages();
  test::TestEngine engine;
  mkdir((engine.Prog() + "conf").c_str(), 0755);
  engine.Scratch().WriteFile("prog/conf/setup",
                             "FONTMAP \"Helv\" \"Arial\"\n"
                             "FONTMAP \"DejaVu Sans\" \"Arial\"\n"
                             "FONTMAP \"Nowhere\" \"Also Nowhere\"\n");
  ASSERT_NE(engine.Start({.setupFile = "conf/setup"}), 0);
  struct Case {
    const char* face;
    int codePage;
    const char* fallback;
    const char* family;
  } cases[] = {
      {"Arial", 1252, "Arial", "Liberation Sans"},
      {"arial", 1252, "Arial", "Liberation Sans"},
      {"Times New Roman", 1252, "Arial", "Liberation Serif"},
      {"Courier New", 1252, "Arial", "Liberation Mono"},
      {"courier", 1252, "Arial", "Liberation Mono"},
      {"NoSuchFace", 1252, "Arial", "Liberation Sans"},
      {"*", 1252, "Arial", "Liberation Sans"},
      {"Helv", 1252, "Arial", "Liberation Sans"},         // through the font map
      {"DejaVu Sans", 1252, "Arial", "DejaVu Sans"},      // installed wins over the map
      {"Nowhere", 1252, "Arial", "Liberation Sans"},      // a map to nothing falls through
      {"System", 1252, "Arial", "Liberation Sans"},
      {"liberation serif", 1252, "Arial", "Liberation Serif"},  // as the font system spells it
      {"System", 932, "System", "IPAGothic"},
      {"MS Gothic", 932, "System", "IPAGothic"},
      {"NoSuchFace", 932, "System", "IPAGothic"},
      {"MS Mincho", 932, "System", "IPAMincho"},
      {"NoSuchFace", 1252, "Also Missing", nullptr},  // fontconfig's best sans-serif
  };
  std::string sans = gdi::BestFamilyMatch("sans-serif");
  ASSERT_FALSE(sans.empty());
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveFace(c.face, c.codePage, c.fallback), c.family ? c.family : sans) << c.face << " " << c.codePage;
  }
}

}  // namespace
}  // namespace vm
