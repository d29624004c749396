// The string routines: signed comparison, case folding through the tables, number parsing.
#include "core/StrRoutines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace vm {
namespace {

// Holds the string routines to exact results, mostly through tables of inputs: comparison,
// copying, case, searching, number parsing and the environment. The comparisons check the numeric
// difference and not just its sign, so callers may rely on the value. The environment tests change
// variables of the whole process and unset them again at the end.
struct CompareCase {
  const char* a;
  const char* b;
  size_t n;  // for the bounded forms
  int expected;
};

TEST(StrCmp, SignedByteDifference) {
  // The result is the difference of the first two bytes that differ, read as signed: -23 - 65 =
  // -88. A string that ends first contributes its NUL as 0, so "ab" against "abc" gives 0 - 'c'.
  const CompareCase cases[] = {
      {"\xE9", "A", 0, -88},  // 233 reads as -23
      {"abc", "abc", 0, 0},  {"ab", "abc", 0, -'c'}, {"abc", "ab", 0, 'c'},
      {"", "", 0, 0},        {"\xE9", "", 0, -23},
  };
  for (const CompareCase& c : cases) EXPECT_EQ(StrCmp(c.a, c.b), c.expected) << c.a << "|" << c.b;
}

TEST(StrCmp, CaseBlindThroughTheUpperMap) {
  // Both bytes pass through the upper map before they are subtracted, and a byte the map leaves
  // alone still compares as signed: -9 - -41 = 32.
  const CompareCase cases[] = {
      {"abc", "ABC", 0, 0},
      {"\xE0", "\xC0", 0, 0},
      {"\xF7", "\xD7", 0, -9 - -41},  // 247 and 215 have no case
      {"{", "[", 0, '{' - '['},
      {"a\x01", "A ", 0, 0},  // byte 1 maps to a blank
  };
  for (const CompareCase& c : cases) EXPECT_EQ(StrCmpI(c.a, c.b), c.expected) << c.a << "|" << c.b;
}

TEST(StrCmp, BoundedForms) {
  // A bound of 0 compares nothing and answers equal. A bound past the end stops at the NUL, as
  // with "ab" and 10.
  const CompareCase exact[] = {
      {"a", "b", 0, 0}, {"abX", "abY", 2, 0}, {"abX", "abY", 3, -1}, {"ab", "ab", 10, 0}, {"ab", "abc", 3, -'c'},
  };
  for (const CompareCase& c : exact) EXPECT_EQ(StrCmpN(c.a, c.b, c.n), c.expected) << c.a << "|" << c.b << c.n;
  const CompareCase blind[] = {
      {"abX", "ABx", 3, 0}, {"abX", "ABy", 2, 0}, {"abX", "ABy", 3, -1}, {"a", "b", 0, 0},
  };
  for (const CompareCase& c : blind) EXPECT_EQ(StrCmpNI(c.a, c.b, c.n), c.expected) << c.a << "|" << c.b << c.n;
}

TEST(StrCopy, CopiesAndBoundedCopyTerminates) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // The bound counts the terminator: 4 copies "abc" and puts the NUL in byte 3, so byte 4 is
  // untouched.
  EXPECT_EQ(StrCopyN(buffer, "abcdef", 4), buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  StrCopyN(buffer, "abcdef", 1);
  EXPECT_STREQ(buffer, "");
  StrCopyN(buffer, "ab", 8);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(StrCopy(buffer, "xyz"), buffer);
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_EQ(StrLen("xyz"), 3u);

  auto copy = StrDup(buffer);
  EXPECT_NE(copy.get(), buffer);
  EXPECT_STREQ(copy.get(), "xyz");
}

TEST(StrCase, UpperUsesTheMapLowerOnlyAToZ) {
  char upper[] = "a\x01\xE9z\xF7";
  EXPECT_EQ(StrUpper(upper), upper);
  EXPECT_STREQ(upper, "A \xC9Z\xF7");
  // The literal is split because "B" is a hex digit and would otherwise be read as part of the
  // \xC0 escape.
  char lower[] = "\xC0" "BZ[";
  EXPECT_EQ(StrLower(lower), lower);
  EXPECT_STREQ(lower, "\xC0" "bz[");
  EXPECT_EQ(CharLower('A'), 'a');
  EXPECT_EQ(CharLower('@'), '@');
  EXPECT_EQ(CharLower(0xC9), 0xC9);
}

TEST(StrChr, FindsTheFirstByteButNeverTheNul) {
  const char* text = "abca\xE9";
  EXPECT_EQ(StrChr(text, 'a'), text);
  EXPECT_EQ(StrChr(text, 'c'), text + 2);
  EXPECT_EQ(StrChr(text, 0xE9), text + 4);
  EXPECT_EQ(StrChr(text, 'z'), nullptr);
  // Unlike the standard strchr, a search for 0 does not answer the end of the string.
  EXPECT_EQ(StrChr(text, 0), nullptr);
}

TEST(StrNumbers, ClassifyAndParse) {
  struct IsCase {
    const char* text;
    bool number;
    bool hex;
  };
  // A minus sign fails both checks, although the parsers below accept one.
  const IsCase is[] = {
      {"12a", false, true}, {"120", true, true}, {"", true, true}, {"12g", false, false}, {"-1", false, false},
  };
  for (const IsCase& c : is) {
    EXPECT_EQ(StrIsNumber(c.text), c.number) << c.text;
    EXPECT_EQ(StrIsHex(c.text), c.hex) << c.text;
  }

  struct ParseCase {
    const char* text;
    int32_t value;
  };
  // Leading white space and one sign are skipped, then digits are read up to the first other
  // character: "10x" gives 16. In "- 1" the blank after the sign ends the parse at once, so the
  // value is 0.
  const ParseCase hex[] = {
      {"  -1F", -31}, {"zz", 0}, {"+ff", 255}, {"FFFFFFFF", -1}, {"\t\r\n10x", 16}, {"- 1", 0},
      {"123456789", 0x23456789},  // wraps modulo 2^32
  };
  for (const ParseCase& c : hex) EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
  // Decimal parsing stops at the 32-bit limits where the hex form wraps: 99999999999 gives
  // 2147483647. StrToLong must keep the same limits even where long has 64 bits.
  const ParseCase decimal[] = {
      {"  -12abc", -12}, {"abc", 0}, {"+7", 7}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
      {"2147483647", 2147483647}, {"999999999999999999999999", 2147483647},
  };
  for (const ParseCase& c : decimal) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    EXPECT_EQ(StrToLong(c.text), c.value) << c.text;
  }
}

TEST(StrEnvironment, CurrentFolderAndVariables) {
  char buffer[4096];
  ASSERT_EQ(GetCurrentDir(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), std::filesystem::current_path().string());
  // Two bytes hold one character and the terminator, too few for any folder but the root; the call
  // then answers null rather than a cut path.
  char tiny[2] = "x";
  EXPECT_EQ(GetCurrentDir(tiny, sizeof tiny), nullptr);
  EXPECT_STREQ(tiny, "");

  setenv("VM_STR_TEST_VARIABLE", "value", 1);
  EXPECT_STREQ(GetEnvVar("VM_STR_TEST_VARIABLE"), "value");
  unsetenv("VM_STR_TEST_VARIABLE");
  EXPECT_EQ(GetEnvVar("VM_STR_TEST_VARIABLE"), nullptr);
}

TEST(StrEnvironment, AVariableNotSetUnderTheExactNameIsFoundCaseBlind) {
  setenv("vm_str_probe", "lower", 1);
  setenv("vm_str_probe_x", "longer", 1);
  EXPECT_STREQ(GetEnvVar("VM_STR_PROBE"), "lower");
  EXPECT_STREQ(GetEnvVar("Vm_Str_Probe_X"), "longer");
  EXPECT_EQ(GetEnvVar("VM_STR_PROB"), nullptr);  // a prefix of a name is not the name
  // Both spellings are set now, and the exact one must win over the case-blind match.
  setenv("VM_STR_PROBE", "exact", 1);
  EXPECT_STREQ(GetEnvVar("VM_STR_PROBE"), "exact");
  unsetenv("VM_STR_PROBE");
  // The exact spelling is gone, so the case-blind search runs against the entry
  // "vm_str_probe=a=b". Its name ends at the first "=", so "VM_STR_PROBE=a" must not match it.
  setenv("vm_str_probe", "a=b", 1);
  EXPECT_EQ(GetEnvVar("VM_STR_PROBE=a"), nullptr);
  unsetenv("vm_str_probe");
  unsetenv("vm_str_probe_x");
}

}  // namespace
}  // namespace vm
