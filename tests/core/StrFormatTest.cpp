// The formatter: its directives, the literal "%" cases, truncation and appending.
#include "core/StrFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vm {
namespace {

// Formats through argument words held in a vector and through typed arguments, and compares the
// text, the returned end and the bytes beyond the bound. Every FormatCase runs through both the
// appending and the buffer form, so the two must agree.
struct FormatCase {
  const char* format;
  std::vector<uintptr_t> args;
  std::string expected;
};

TEST(StrFormat, Directives) {
  const char* text = "text";
  const std::vector<FormatCase> cases = {
      {"%02x", {10}, "0a"},
      {"%04x", {291}, "0123"},
      {"%5d", {FormatWord(-42)}, "  -42"},
      {"%05d", {FormatWord(-42)}, "-0042"},
      {"%d", {FormatWord(-2147483647 - 1)}, "-2147483648"},
      {"%b", {5}, "101"},
      {"%1d", {123}, "123"},
      {"%X/%x", {48879, 48879}, "BEEF/beef"},
      {"%o", {8}, "10"},
      {"%u", {FormatWord(-1)}, "4294967295"},
      {"%lx", {255}, "ff"},
      {"%08lx", {255}, "000000ff"},
      {"%9b", {0}, "        0"},
      {"%0d", {FormatWord(-7)}, "-7"},
      {"%d", {0x7FFFFFFF80000000u}, "-2147483648"},  // the low 32 bits only
      {"%x", {0x1234567800000010u}, "10"},
      {"%c", {0x141}, "A"},
      {"%%", {}, "%"},
      {"<%s>", {reinterpret_cast<uintptr_t>(text)}, "<text>"},
      {"<%s>", {0}, "<>"},  // callers pass 0 for unused arguments
      {"%10d%d", {7}, "%10d7"},  // one width digit only: the "%" is literal
      {"%5s%d", {7}, "%5s7"},
      {"%3c%d", {7}, "%3c7"},
      {"%-5d%d", {7}, "%-5d7"},
      {"%00d%d", {7}, "%00d7"},
      {"%ls%d", {7}, "%ls7"},
      {"abc%", {}, "abc%"},
      {"%d,%s|", {}, "0,|"},  // past the last argument every word reads 0
  };
  for (const FormatCase& c : cases) {
    // The leading "+" shows that appending keeps what the string already holds.
    std::string appended = "+";
    StrFormatAppendWords(appended, c.format, c.args);
    EXPECT_EQ(appended, "+" + c.expected) << c.format;

    char buffer[64];
    char* end = StrFormatWords(buffer, sizeof buffer, c.format, c.args);
    // The string is built from the returned end, so an end that is off by one fails here even when
    // the text in the buffer is right.
    EXPECT_EQ(std::string(buffer, end), c.expected) << c.format;
  }
}

TEST(StrFormat, TypeSafeFormsTurnValuesIntoWords) {
  std::string name = "ENTITY";
  EXPECT_EQ(StrFormatted("%s=%d %c %s %u", name, -5, 'x', "lit", 4294967295u), "ENTITY=-5 x lit 4294967295");
  EXPECT_EQ(StrFormatted("%c%s.", static_cast<char>(0xE9), nullptr), "\xE9.");
  std::string out = "a";
  EXPECT_EQ(&StrFormatAppend(out, "%d", 1), &out);
  EXPECT_EQ(out, "a1");
}

TEST(StrFormat, ReturnedEndLetsCallsAppend) {
  char buffer[32];
  char* end = StrFormat(buffer, sizeof buffer, "a=%d", 5);
  // The room left shrinks by what was written: "a=5" takes 3 of the 32 bytes and leaves 29. The
  // second call starts on the first one's terminator and overwrites it.
  end = StrFormat(end, sizeof buffer - static_cast<size_t>(end - buffer), ",b=%s", "x");
  EXPECT_STREQ(buffer, "a=5,b=x");
  EXPECT_EQ(end, buffer + 7);
}

TEST(StrFormat, BoundedFormTruncatesAndTerminates) {
  char buffer[12];
  std::memset(buffer, '#', sizeof buffer);
  // The size includes the terminator, so 8 gives seven characters and a NUL; byte 8 lies past the
  // bound and must keep its "#".
  char* end = StrFormat(buffer, 8, "%s", "abcdefghij");
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(end, buffer + 7);
  EXPECT_EQ(buffer[8], '#');

  // Width and sign are worked out before the cut: the whole text is "-0042", of which size 4 keeps
  // three characters.
  end = StrFormat(buffer, 4, "%05d", -42);
  EXPECT_STREQ(buffer, "-00");
  EXPECT_EQ(end, buffer + 3);

  end = StrFormat(buffer, 1, "abc");
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(end, buffer);

  // With size 0 not even a terminator fits, so the answer is null and the buffer stays as it was.
  buffer[0] = '#';
  EXPECT_EQ(StrFormat(buffer, 0, "abc"), nullptr);
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
}  // namespace vm
