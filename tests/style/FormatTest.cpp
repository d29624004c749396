// Formats, style formats and generated-text parts: spacing words, defaults, merges and lines.
#include "style/Format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "style/GeneratedFormat.h"
#include "style/SpacingValue.h"
#include "style/StyleFormat.h"
#include "support/TestContext.h"

namespace vm {
namespace {

TEST(SpacingValue, ModeAndAmountShareTheWordAndTheAmountSaturates) {
  // The top two bits hold the mode and the low 14 bits the amount raised by 8192, which gives a
  // range of -8192 to 8191. Absolute -5 is 0x4000 + (0x2000 - 5) = 0x5FFB. Amounts beyond the
  // range are clamped before packing, so 9000 becomes 8191 and cannot spill into the mode bits.
  struct Case {
    uint16_t mode;
    int32_t amount;
    uint16_t word;
    int32_t readBack;
  } cases[] = {
      {kSpcAbsolute, -5, 0x5FFB, -5},
      {kSpcRelative, 0, 0xA000, 0},
      {kSpcAbsolute, 8191, 0x7FFF, 8191},
      {kSpcAbsolute, -8192, 0x4000, -8192},
      // Out of range: the mode bits stay what was asked for.
      {kSpcRelative, 9000, 0xBFFF, 8191},
      {kSpcAbsolute, -9000, 0x4000, -8192},
  };
  for (const auto& c : cases) {
    uint16_t word = SpcValueMake(c.mode, c.amount);
    EXPECT_EQ(word, c.word) << c.amount;
    EXPECT_EQ(SpcValueMode(word), c.mode) << c.amount;
    EXPECT_EQ(SpcValueAmount(word), c.readBack) << c.amount;
  }
  // A zero word has neither mode bit set, so zeroed storage reads as unset and stays distinct from
  // a relative amount of 0, which is 0xA000.
  EXPECT_EQ(SpcValueMode(0), kSpcUnset);
}

class FormatTest : public ::testing::Test {
 protected:
  // Built before each test body and destroyed after it, so it outlives the formats the body
  // creates.
  test::TestContext context_;
};

TEST_F(FormatTest, ANewFormatIsDefaultAndOneClearedBreakIsNot) {
  Format format;
  EXPECT_EQ(format.LayoutBits(), 7);
  EXPECT_EQ(format.FontBits(), 0x30);
  EXPECT_TRUE(format.IsDefault());
  // The setter takes the bit itself: 0 clears the break and Format::kBreakBefore sets it. Both
  // breaks are set in a new format, so clearing one is already a difference.
  format.SetBreakBefore(0);
  EXPECT_FALSE(format.IsDefault());
  EXPECT_TRUE(format.BreakAfter());
  format.SetBreakBefore(Format::kBreakBefore);
  format.SetFontFamily("Times");
  EXPECT_FALSE(format.IsDefault());
  // The cast makes the argument a const char* and not a bare nullptr. Removing the name has to
  // leave no trace, or IsDefault() would stay false.
  format.SetFontFamily(static_cast<const char*>(nullptr));
  EXPECT_TRUE(format.IsDefault());
}

// Each row sets up `here` and `other`, merges, and checks the result.
TEST_F(FormatTest, MergeFromTable) {
  // The rows show that each kind of field merges by its own rule. Breaks survive only if both
  // sides have them, so a fresh `other`, with both set, changes nothing. Change bar and form feed
  // survive if either side has them. The lambdas capture nothing, which lets them convert to plain
  // function pointers.
  struct Case {
    const char* name;
    void (*setHere)(Format&);
    void (*setOther)(Format&);
    bool (*check)(const Format&);
  } cases[] = {
      {"offset nibble 7 resets an offset", [](Format& f) { f.SetFontOffset(10); },
       [](Format& f) { f.SetFontOffset(7); }, [](const Format& f) { return f.FontOffset() == 7; }},
      {"offset nibble 0 reads as unset", [](Format& f) { f.SetFontOffset(10); },
       [](Format& f) { f.SetFontOffset(0); }, [](const Format& f) { return f.FontOffset() == 10; }},
      {"a clear break clears", [](Format&) {}, [](Format& f) { f.SetBreakAfter(0); },
       [](const Format& f) { return f.BreakBefore() && !f.BreakAfter(); }},
      {"a set break leaves a clear one", [](Format& f) { f.SetBreakBefore(0); }, [](Format&) {},
       [](const Format& f) { return !f.BreakBefore() && f.BreakAfter(); }},
      {"change bar is set", [](Format&) {}, [](Format& f) { f.SetChangeBar(Format::kChangeBar); },
       [](const Format& f) { return f.ChangeBar(); }},
      {"change bar is never cleared", [](Format& f) { f.SetChangeBar(Format::kChangeBar); },
       [](Format&) {}, [](const Format& f) { return f.ChangeBar(); }},
      {"form feed is never cleared", [](Format& f) { f.SetFormFeed(Format::kFormFeed); },
       [](Format& f) { f.SetPrintType(3); },
       [](const Format& f) { return f.FormFeed() && f.PrintType() == 3; }},
      {"names replace names", [](Format& f) { f.SetFontFamily("A"); f.SetIcon("i"); },
       [](Format& f) { f.SetFontFamily("B"); },
       [](const Format& f) {
         // `other` has no icon, and a missing name leaves the one already here.
         return std::string(f.FontFamily()->Text()) == "B" && std::string(f.Icon()->Text()) == "i";
       }},
      {"zero numbers leave numbers", [](Format& f) { f.SetFontSize(12); f.SetSpaceLeft(0x4005); },
       [](Format& f) { f.SetLeading(3); },
       [](const Format& f) {
         return f.FontSize() == 12 && f.SpaceLeft() == 0x4005 && f.Leading() == 3;
       }},
      {"bit groups replace only their own bits",
       [](Format& f) { f.SetFontSlant(2); f.SetFontWeight(Format::kWeightBold); },
       [](Format& f) { f.SetFontSlant(1); f.SetJustify(Format::kJustifyRight); },
       [](const Format& f) {
         // Slant 2 merged with 1 must give 1; merely combining the bits would give 3. The weight
         // was not set in `other`, so bold stays.
         return f.FontSlant() == 1 && f.FontWeight() == Format::kWeightBold &&
                f.Justify() == Format::kJustifyRight;
       }},
  };
  for (const auto& c : cases) {
    // Both formats are new for each row, so no row depends on the one before.
    Format here;
    Format other;
    c.setHere(here);
    c.setOther(other);
    here.MergeFrom(other);
    EXPECT_TRUE(c.check(here)) << c.name;
  }
}

// Numbering is one byte that is replaced as a unit. Merging it nibble by nibble, with 0 read as
// unset, would turn 0x32 and 0x01 into 0x31 instead of 0x01. The counter keeps 5 although `other`
// holds 9, and After is created here only because `other` has one.
TEST_F(FormatTest, StyleFormatMergeTakesNumberingWholeMakesPartsAndNeverTheCounter) {
  StyleFormat here;
  here.SetNumbering(0x32);
  here.SetCounter(5);
  here.SetTableKind(4);
  StyleFormat other;
  other.SetNumbering(0x01);  // ARABIC Linear: the type nibble goes back to 0 with it
  other.SetCounter(9);
  other.EnsureAfter()->SetText("x");
  here.MergeFrom(other);
  EXPECT_EQ(here.Numbering(), 0x01);
  EXPECT_EQ(here.Counter(), 5);
  EXPECT_EQ(here.TableKind(), 4);
  EXPECT_EQ(here.Before(), nullptr);
  ASSERT_NE(here.After(), nullptr);
  EXPECT_EQ(here.After()->JoinText(), "x");
}

TEST_F(FormatTest, GeneratedFormatMergeReplacesLinesOnlyWhenTheOtherHasLines) {
  GeneratedFormat here;
  // The text holds a backslash and an n, not a newline character. It makes two lines, which
  // JoinText() writes back with a semicolon after the break.
  here.SetText("A\\nB");
  GeneratedFormat noLines;
  noLines.SetRule(3);
  here.MergeFrom(noLines);
  EXPECT_EQ(here.JoinText(), "A\\n;B");
  EXPECT_EQ(here.Rule(), 3);
  GeneratedFormat oneLine;
  oneLine.SetText("C");
  // One line replaces both old ones; lines are not matched up by position. The rule stays at 3
  // because `oneLine` sets none.
  here.MergeFrom(oneLine);
  EXPECT_EQ(here.JoinText(), "C");
  EXPECT_EQ(here.Rule(), 3);
}

// Flattens the linked lines for comparison. A line without text has a null Text() and is shown as
// "<empty>", so it still counts as a line.
std::vector<std::string> Lines(const GeneratedFormat& part) {
  std::vector<std::string> lines;
  for (TextLine* line = part.FirstLine(); line; line = line->Next()) {
    lines.push_back(line->Text() ? line->Text()->Text() : "<empty>");
  }
  return lines;
}

TEST_F(FormatTest, SetTextAndJoinTextTable) {
  using V = std::vector<std::string>;
  // JoinText() writes the semicolon after each break because the next line might otherwise run
  // into it: a line starting with "ame" would read as the escape \name. Reading takes just one
  // semicolon as the terminator, so in "A\n;;B" the second belongs to the line. Having no lines
  // gives no value, not an empty string.
  struct Case {
    const char* text;
    V lines;
    std::optional<std::string> joined;
  } cases[] = {
      {"A\\n;B", {"A", "B"}, "A\\n;B"},
      {"A\\nB", {"A", "B"}, "A\\n;B"},
      {"\\name", {"\\name"}, "\\name"},           // an escape whose name begins with n
      {"A\\\\nB", {"A\\\\nB"}, "A\\\\nB"},        // an escaped backslash
      {"\\nA", {"<empty>", "A"}, "\\n;A"},
      {"A\\n", {"A", "<empty>"}, "A\\n;"},
      {"\\n", {"<empty>", "<empty>"}, "\\n;"},
      {"A\\n;;B", {"A", ";B"}, "A\\n;;B"},
      {"", {}, std::nullopt},
      {nullptr, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const char* shown = c.text ? c.text : "(none)";
    GeneratedFormat part;
    // The earlier text proves that SetText() replaces and does not append, and that empty and null
    // both remove what was there.
    part.SetText("old");
    part.SetText(c.text);
    EXPECT_EQ(Lines(part), c.lines) << shown;
    EXPECT_EQ(part.JoinText(), c.joined) << shown;
  }
}

}  // namespace
}  // namespace vm
