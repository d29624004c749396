// Styles: BEFORE and AFTER part editing.
#include "style/Style.h"

#include <gtest/gtest.h>

#include "support/TestContext.h"

namespace vm {
namespace {

// The context member is made before each test body runs and outlives the styles made in it.
class StyleTest : public ::testing::Test {
 protected:
  test::TestContext context_;
};

// Part setters given the unset value make no part; a value then the unset value leaves none.
TEST_F(StyleTest, PartSettersMakeNoPartForTheUnsetValue) {
  // Each row gives one setter twice, with its unset value and with a real one, and the part it
  // works on. The lambdas capture nothing, so they convert to plain function pointers. The unset
  // value is null or 0, an empty string for a text as well, and 7 for the font offset.
  struct Case {
    const char* name;
    void (*setUnset)(Style&);
    void (*setValue)(Style&);
    GeneratedFormat* (*part)(const Style&);
  } cases[] = {
      {"before text", [](Style& s) { s.SetBeforeText(nullptr); },
       [](Style& s) { s.SetBeforeText("x"); }, [](const Style& s) { return s.Before(); }},
      {"before empty text", [](Style& s) { s.SetBeforeText(""); },
       [](Style& s) { s.SetBeforeText("x"); }, [](const Style& s) { return s.Before(); }},
      {"before size", [](Style& s) { s.SetBeforeFontSize(0); },
       [](Style& s) { s.SetBeforeFontSize(9); }, [](const Style& s) { return s.Before(); }},
      {"before offset", [](Style& s) { s.SetBeforeFontOffset(7); },
       [](Style& s) { s.SetBeforeFontOffset(9); }, [](const Style& s) { return s.Before(); }},
      {"before family", [](Style& s) { s.SetBeforeFontFamily(nullptr); },
       [](Style& s) { s.SetBeforeFontFamily("Arial"); }, [](const Style& s) { return s.Before(); }},
      {"before rule", [](Style& s) { s.SetBeforeRule(0); },
       [](Style& s) { s.SetBeforeRule(2); }, [](const Style& s) { return s.Before(); }},
      {"after slant", [](Style& s) { s.SetAfterFontSlant(0); },
       [](Style& s) { s.SetAfterFontSlant(2); }, [](const Style& s) { return s.After(); }},
      {"after scale", [](Style& s) { s.SetAfterFontScale(0); },
       [](Style& s) { s.SetAfterFontScale(150); }, [](const Style& s) { return s.After(); }},
      {"after colour", [](Style& s) { s.SetAfterFontColor(nullptr); },
       [](Style& s) { s.SetAfterFontColor("red"); }, [](const Style& s) { return s.After(); }},
  };
  for (const auto& c : cases) {
    Style style("P");
    c.setUnset(style);
    EXPECT_EQ(c.part(style), nullptr) << c.name;
    c.setValue(style);
    EXPECT_NE(c.part(style), nullptr) << c.name;
    // This clears the only property the part had, so the part must go too; a part left empty would
    // still be seen as present.
    c.setUnset(style);
    EXPECT_EQ(c.part(style), nullptr) << c.name;
  }
}

TEST_F(StyleTest, APartWithOtherPropertiesSurvivesAnUnsetValue) {
  Style style("P");
  style.SetAfterText("x");
  style.SetAfterFontSize(8);
  // Clearing the text empties only the part's lines. The size 8 is still set, so the part must
  // stay, unlike in the test above, where the cleared property was the last one.
  style.SetAfterText(nullptr);
  ASSERT_NE(style.After(), nullptr);
  EXPECT_EQ(style.After()->FirstLine(), nullptr);
  EXPECT_EQ(style.After()->FontSize(), 8);
}

}  // namespace
}  // namespace vm
