// Where paper cuts a text too wide for what is left of its line.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "layout/TextCut.h"

namespace vm {
namespace {

// Each character is 10 wide, so a width of 35 holds three of them and the head is 3. A blank that
// ends the head belongs to it: in "ab cd ef gh" at width 75 seven characters fit, the last blank
// among them has index 5, and the head is 6.
TEST(TextCutTest, TheHeadThatFitsEndsAtABlankInTheQuarterElseAtACharacter) {
  // Every character 10 wide.
  struct Case {
    const char* what;
    const char* text;
    int width;
    // Compared with the left edge of a blank. The blank that begins " abcd" stands at 0, so a
    // limit of 0 accepts it and a limit of 5 passes it over, although its right edge is at 10.
    int blankFrom;
    bool force;
    size_t head;
  };
  const Case cases[] = {
      {"as many characters as fit", "abcdefgh", 35, INT_MAX, false, 3},
      {"not even one character fits: nothing is cut", "abcdefgh", 5, INT_MAX, false, 0},
      {"forced: one character stays whatever the width", "abcdefgh", 5, INT_MAX, true, 1},
      {"the last blank at or past blankFrom ends the head", "ab cd ef gh", 75, 20, false, 6},
      {"a blank before blankFrom is passed over", "ab cdefgh", 55, 30, false, 5},
      {"a blank just past the head still ends it", "abc defg", 30, 0, false, 4},
      {"a blank that ends the text is no place to cut", "abc ", 30, 0, false, 3},
      {"one character is never cut", "a", 0, 0, true, 0},
      {"a blank that begins the text ends the head when it lies in the quarter", " abcd", 25, 0, false, 1},
      {"a blank that begins the text before the quarter is passed over", " abcd", 25, 5, false, 2},
  };
  for (const Case& c : cases) {
    const size_t count = std::strlen(c.text);
    EXPECT_EQ(CutLength(c.text, count, c.width, c.blankFrom, c.force, [](size_t n) { return static_cast<int>(n) * 10; }),
              c.head)
        << c.what;
  }
}

TEST(TextCutTest, TheCutAtABlankOnlyIsNoneWithoutOne) {
  const auto measure = [](size_t n) { return static_cast<int>(n) * 10; };
  EXPECT_EQ(BlankCutLength("abcdefgh", 8, 35, 0, measure), 0u);
  EXPECT_EQ(BlankCutLength("ab cd ef", 8, 75, 20, measure), 6u);
  EXPECT_EQ(BlankCutLength("abc ", 4, 40, 0, measure), 0u) << "a blank that ends the text";
  // Nothing fits into 5, but the blank at index 0 lies just past that empty head and still ends
  // it, which gives 1.
  EXPECT_EQ(BlankCutLength(" abc", 4, 5, 0, measure), 1u);
}

}  // namespace
}  // namespace vm
