// Style properties as texts: validation, and the round trip through a style.
#include "style/StyleProps.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include "style/FontShadow.h"
#include "style/StyleFormat.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Takes style properties as texts through validation, into the fields of a style and back.
// StylePropValidate judges one text and empties it when it means unset; StyleSetProps writes a
// whole StyleProps into a style, and StyleGetProps reads one back in normal form. A StyleProps has
// three groups: 0 for the Before part, 1 for the style itself and 2 for the After part. Setting
// does not rely on validation, so the two are tested apart.
class StylePropsTest : public ::testing::Test {
 protected:
  test::TestContext context_;
};

TEST_F(StylePropsTest, ValidateTable) {
  // The limits follow the fields: a font size is 0 or 4 to 255, a shadow is two numbers from -7 to
  // 7, and a ruler stops at 254 because it is stored plus one. Relative spacing runs from -8192 to
  // 8191, since the amount plus 8192 has to fit 14 bits.
  struct Case {
    int index;
    const char* text;
    bool valid;
    // True when the validator must leave the text empty, because it is the property's way of
    // saying unset.
    bool nulled;
  } cases[] = {
      {kPropVisible, nullptr, true, true},
      {kPropVisible, "inherit", true, true},
      {kPropVisible, "query", true, false},
      {kPropText, "Inherit", true, false},  // TEXT's unset text is "None"
      {kPropText, "none", true, true},
      {kPropFontOffset, "+3", false, false},
      {kPropFontOffset, "3", true, false},
      {kPropFontOffset, "8", false, false},
      {kPropJustify, "middle", false, false},
      {kPropIcon, "warn-1", true, false},
      {kPropIcon, "a b", false, false},
      {kStylePropCount, "x", false, false},
      {-1, "x", false, false},
      {kPropFontSize, " 12 ", true, false},
      {kPropFontSize, "12x", false, false},
      {kPropFontSize, "", false, false},
      // Numbers that their fields cannot hold.
      {kPropFontSize, "255", true, false},
      {kPropFontSize, "300", false, false},
      // A sheet keeps no size under 4 points: what it would drop on reading back is refused.
      {kPropFontSize, "1", false, false},
      {kPropFontSize, "3", false, false},
      {kPropFontSize, "4", true, false},
      {kPropFontSize, "0", true, false},
      // A carriage return reads back from a saved sheet as a line feed.
      {kPropFontFamily, "Ari\ral", false, false},
      {kPropText, "a\r\nb", false, false},
      {kPropText, "a\nb", true, false},
      {kPropLeading, "256", false, false},
      {kPropRuler, "254", true, false},
      {kPropRuler, "255", false, false},
      {kPropFontScale, "40000", false, false},
      {kPropSpaceAbove, "32768", false, false},
      {kPropSpaceLeft, "+=9000", false, false},
      {kPropSpaceLeft, "-=8192", true, false},
      {kPropSpaceLeft, " - 8192", true, false},
      {kPropSpaceLeft, "-8193", false, false},
      {kPropSpaceLeft, "+ =3", false, false},
      {kPropFontShadow, "-7 7", true, false},
      {kPropFontShadow, " 1 2 3 ", true, false},
      {kPropFontShadow, "8 0", false, false},
      {kPropFontShadow, "3", false, false},
      {kPropFontShadow, "1,2", false, false},
  };
  for (const auto& c : cases) {
    std::optional<std::string> text;
    if (c.text) text = c.text;
    // Built from c.text, since validation may empty the text it is given.
    std::string shown = std::to_string(c.index) + " " + (c.text ? c.text : "(none)");
    EXPECT_EQ(StylePropValidate(c.index, text), c.valid) << shown;
    EXPECT_EQ(!text, c.nulled) << shown;
  }
}

// Both numbers are stored plus 8 in a nibble, the first one high: +2 and -3 give 10 and 5, so
// 0xA5. The result is 0 for a text that does not parse or does not fit, as 8 would need 16. Text
// after the second number is ignored.
TEST(FontShadow, ParseTable) {
  struct Case {
    const char* text;
    uint8_t value;
  } cases[] = {
      {"0 0", 0x88}, {"-7 7", 0x1F}, {" +2\t-3 junk", 0xA5}, {"8 0", 0}, {"3", 0},
      {"- 3 1", 0},  {"", 0},        {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFontShadow(c.text), c.value) << (c.text ? c.text : "");
}

// One valid text per property, set alone and read back in its normal form; nothing else may
// come back.
TEST_F(StylePropsTest, EveryPropertyRoundTrips) {
  struct Case {
    int group;
    int index;
    const char* text;
    const char* back;
  } cases[] = {
      {1, kPropVisible, "hide", "Hide"},
      {1, kPropIcon, "warn", "warn"},
      {0, kPropText, "A\\nB", "A\\n;B"},
      {1, kPropFontOffset, "-3", "-3"},
      {1, kPropJustify, "center", "Center"},
      {1, kPropBreaks, "after", "After"},
      {1, kPropFontFamily, "Times New Roman", "Times New Roman"},
      {1, kPropFontSize, " 12 ", "12"},
      {1, kPropFontSlant, "italic", "Italic"},
      {1, kPropFontWeight, "BOLD", "Bold"},
      {1, kPropFontColor, "dark blue", "dark blue"},
      {1, kPropFontScale, "150", "150"},
      {1, kPropFontShadow, "-2 3", "-2 3"},
      {1, kPropShadowColor, "grey", "grey"},
      {1, kPropPageColor, "white", "white"},
      {1, kPropAutoNumber, "hitem", "HItem"},
      {1, kPropNumberType, "roman-lw", "ROMAN-LW"},
      {1, kPropSpaceAbove, "6", "6"},
      {1, kPropSpaceLeft, "+5", "5"},
      {1, kPropSpaceIndent, "-=4", "-=4"},
      {1, kPropSpaceRight, "+=7", "+=7"},
      {1, kPropSpaceBelow, "3", "3"},
      {1, kPropLeading, "2", "2"},
      {1, kPropTable, "cell-3", "CELL-3"},
      {1, kPropMath, "radix", "Radix"},
      {1, kPropFormFeed, "yes", "Yes"},
      {1, kPropPrintType, "foot-1", "FOOT-1"},
      {2, kPropRuler, "0", "0"},
      {1, kPropLinkSource, "suppress", "Suppress"},
      {1, kPropLinkTarget, "Show", "Show"},
      {1, kPropLine, "below", "Below"},
      {1, kPropChangeBar, "Yes", "Yes"},
      {1, kPropWidget, "button", "button"},
  };
  // A new property must get a row here. The count alone does not notice a property listed twice.
  static_assert(std::size(cases) == kStylePropCount);
  for (const auto& c : cases) {
    std::string shown = std::to_string(c.index) + " " + c.text;
    StyleProps props;
    props[c.group][c.index] = c.text;
    ASSERT_TRUE(StylePropValidate(c.index, props[c.group][c.index])) << shown;
    StyleFormat style;
    StyleSetProps(style, props);
    StyleProps back;
    StyleGetProps(style, back);
    // Scanning all three groups also shows a value written into the wrong part, or a part made for
    // TEXT or RULER that reports breaks nobody set.
    for (int g = 0; g < 3; ++g) {
      for (int i = 0; i < kStylePropCount; ++i) {
        if (g == c.group && i == c.index) {
          EXPECT_EQ(back[g][i], c.back) << shown;
        } else {
          EXPECT_EQ(back[g][i], std::nullopt) << shown << " also gave " << g << "/" << i;
        }
      }
    }
  }
}

TEST_F(StylePropsTest, SetStoresTheDocumentedFields) {
  StyleProps props;
  props[1][kPropFontOffset] = "3";
  props[1][kPropAutoNumber] = "Linear";
  props[1][kPropSpaceLeft] = "-=12";
  props[1][kPropVisible] = "Query";
  StyleFormat style;
  StyleSetProps(style, props);
  // Offsets are stored plus 7, so 3 becomes 10.
  EXPECT_EQ(style.FontOffset(), 10);
  EXPECT_EQ(style.Numbering(), 0x01);  // a null ANUMB-TYPE is ARABIC, never -1
  // The high bit marks a relative value and the amount is stored plus 8192: 8192 - 12 is 8180,
  // giving 0x9FF4.
  EXPECT_EQ(style.SpaceLeft(), 0x8000 | (8192 - 12));
  EXPECT_EQ(style.Visible(), Format::kVisibleQuery);
}

// StyleSetProps does not validate: what does not fit is kept within the field.
TEST_F(StylePropsTest, SetClampsNumbersToTheirFields) {
  StyleProps props;
  props[1][kPropFontSize] = "300";
  props[1][kPropLeading] = "-4";
  props[1][kPropFontScale] = "40000";
  props[1][kPropSpaceBelow] = "70000";
  props[1][kPropSpaceRight] = "+=9000";
  props[1][kPropNumberType] = "ROMAN";
  props[1][kPropAutoNumber] = "HZero";
  props[1][kPropFontShadow] = "8 0";
  props[2][kPropRuler] = "300";
  StyleFormat style;
  StyleSetProps(style, props);
  EXPECT_EQ(style.FontSize(), 255);
  EXPECT_EQ(style.Leading(), 0);
  EXPECT_EQ(style.FontScale(), 32767);
  EXPECT_EQ(style.SpaceBelow(), 32767);
  // The amount 9000 is cut to 8191; plus 8192 that is 16383, or 0x3FFF, and the relative bit makes
  // 0xBFFF.
  EXPECT_EQ(style.SpaceRight(), 0xBFFF);
  // ROMAN alone is no known type, so the high nibble stays 0 and the low one keeps HZero.
  EXPECT_EQ(style.Numbering(), 0x02);
  EXPECT_EQ(style.FontShadow(), 0);
  ASSERT_NE(style.After(), nullptr);
  // The ruler 300 is held at 255, the stored form of 254.
  EXPECT_EQ(style.After()->Rule(), 255);
}

TEST_F(StylePropsTest, AnInlineBeforePartStaysInlineAndAnEmptyGroupDeletesIt) {
  StyleFormat style;
  GeneratedFormat* before = style.EnsureBefore();
  before->SetBreakBefore(0);
  before->SetBreakAfter(0);
  StyleProps props;
  StyleGetProps(style, props);
  // The part holds nothing else, so this text is what keeps the group from being empty, which
  // would delete the part when it is set again.
  EXPECT_EQ(props[0][kPropBreaks], "Inline");
  StyleSetProps(style, props);
  ASSERT_NE(style.Before(), nullptr);
  EXPECT_FALSE(style.Before()->BreakBefore());
  EXPECT_FALSE(style.Before()->BreakAfter());
  // An empty group means no part at all, which differs from a part without breaks.
  props[0] = StylePropGroup{};
  StyleSetProps(style, props);
  EXPECT_EQ(style.Before(), nullptr);
}

TEST_F(StylePropsTest, ArabicIsStoredAsZeroAndNotReported) {
  StyleProps props;
  props[1][kPropNumberType] = "ARABIC";
  props[1][kPropAutoNumber] = "HBlock";
  StyleFormat style;
  StyleSetProps(style, props);
  // The type takes the high nibble and the numbering the low one; ARABIC is 0 there, the same as
  // no type, so reading back cannot tell them apart.
  EXPECT_EQ(style.Numbering(), 0x03);
  StyleProps back;
  StyleGetProps(style, back);
  EXPECT_EQ(back[1][kPropNumberType], std::nullopt);
  EXPECT_EQ(back[1][kPropAutoNumber], "HBlock");
}

}  // namespace
}  // namespace vm
