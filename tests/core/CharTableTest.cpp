// The character table and the digit table, at their boundaries.
#include "core/CharTable.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/DigitTable.h"

namespace vm {
namespace {

// Checks two lookup tables, one for character classes and case maps and one for digits, at the
// bytes where a range starts or ends. The tests share one row type that pairs an input byte with
// the expected result, which is a set of class bits, a mapped byte or a digit entry depending on
// the test. Rows are independent, and a failure prints its byte as a number.
struct ByteCase {
  int byte;
  int value;
};

TEST(CharTable, ClassBitsAtTheBoundaries) {
  // Neighbouring rows pin both sides of an edge: 214 and 216 carry the letter bit 2, while 215
  // between them carries none.
  const ByteCase cases[] = {
      {0, 1}, {1, 1}, {9, 1}, {10, 1}, {13, 1}, {31, 1}, {32, 1}, {33, 0}, {':', 4}, {'/', 0}, {'.', 4},
      {'-', 4}, {'_', 4}, {'\\', 4}, {'A', 6}, {'Z', 6}, {'a', 6}, {'z', 6}, {'5', 12}, {'@', 0}, {'[', 0},
      {127, 0}, {191, 0}, {192, 2}, {214, 2}, {215, 0}, {216, 2}, {222, 2}, {223, 0}, {224, 2}, {246, 2},
      {247, 0}, {248, 2}, {254, 2}, {255, 0},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(CharClassBits(c.byte), c.value) << c.byte;
  EXPECT_TRUE(IsNameChar(':'));
  EXPECT_FALSE(IsNameChar(192));
  EXPECT_TRUE(IsLetterChar(192));
  EXPECT_TRUE(IsDigitChar('0'));
  EXPECT_TRUE(IsSeparatorChar(' '));
}

TEST(CharTable, UpperAndDisplayMaps) {
  // Mapped letters drop by 32, so 233 gives 201. Bytes 247 and 255 stay as they are.
  const ByteCase upper[] = {
      {1, 32}, {'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'{', '{'}, {'`', '`'}, {224, 192}, {233, 201},
      {246, 214}, {247, 247}, {248, 216}, {254, 222}, {215, 215}, {255, 255}, {192, 192}, {0, 0},
  };
  for (const ByteCase& c : upper) EXPECT_EQ(CharToUpper(c.byte), c.value) << c.byte;
  for (int c = 0; c < 256; ++c) EXPECT_EQ(CharToDisplay(c), c == 1 ? 32 : c) << c;
}

TEST(CharTable, EngineTableIsTheBuiltOne) {
  unsigned char built[CharTable::kSize];
  CharTable::Build(built);
  EXPECT_EQ(std::memcmp(built, CharTable::Engine(), CharTable::kSize), 0);
}

TEST(DigitTable, Entries) {
  // A hex digit holds 224 plus its value in either case, so 'F' and 'f' both give 224 + 15 = 239.
  const ByteCase cases[] = {
      {'0', 224}, {'7', 231}, {'9', 233}, {'a', 234}, {'F', 239}, {'f', 239}, {'g', 32}, {'z', 32},
      {'G', 32},  {'Z', 32},  {'%', 32},  {'#', 32},  {'_', 32},  {'-', 32},  {'.', 32}, {'\t', 16},
      {'\n', 16}, {'\r', 16}, {' ', 16},  {'!', 0},   {0, 0},     {'+', 0},   {233, 0},  {':', 0},
  };
  for (const ByteCase& c : cases) EXPECT_EQ(DigitBits(c.byte), c.value) << c.byte;
}

}  // namespace
}  // namespace vm
