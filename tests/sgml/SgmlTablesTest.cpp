// The SGML byte tables, byte by byte, and the reserved and declaration names with their codes.
#include "sgml/model/SgmlTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/CharTable.h"
#include "core/KeywordTable.h"

namespace vm {
namespace {

using ByteTable = std::array<int, 256>;

// The cast matters where plain char is signed: a byte from 0x80 up would otherwise be a negative
// index. Bytes not named keep the value they had.
void Set(ByteTable& table, std::string_view bytes, int value) {
  for (char c : bytes) table[static_cast<unsigned char>(c)] = value;
}

const std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// These have no case, so both name maps take them to themselves.
const std::string_view kOtherNameChars = "0123456789-._:\\";

TEST(SgmlTables, EveryByteOfTheFiveTables) {
  // The braces zero all 256 entries, so the comparison below also proves that every byte not set
  // here is 0 in the real tables.
  ByteTable separators{}, upper{}, keep{}, classes{}, special{};
  // The explicit length is needed because the first byte is NUL; measured as a C string the set
  // would be empty.
  Set(separators, std::string_view("\0\t\n\r\x1a ", 6), 1);
  for (size_t i = 0; i < 26; ++i) {
    // For 'a' the upper map gives 'A' and the case-keeping map 'a'; for 'A' both give 'A'.
    upper[static_cast<unsigned char>(kLower[i])] = kUpper[i];
    upper[static_cast<unsigned char>(kUpper[i])] = kUpper[i];
    keep[static_cast<unsigned char>(kLower[i])] = kLower[i];
    keep[static_cast<unsigned char>(kUpper[i])] = kUpper[i];
  }
  for (char c : kOtherNameChars) upper[static_cast<unsigned char>(c)] = keep[static_cast<unsigned char>(c)] = c;
  Set(classes, "0123456789", 4);
  Set(classes, "ABCDEFabcdef", 6);
  Set(classes, "*+?", 1);
  Set(classes, "|&,", 2);
  Set(classes, "\"'", 3);
  // Three separate bytes, carriage return, "-" and "%", not a range.
  Set(classes, "\r-%", 5);
  special['<'] = '<';
  special['&'] = '&';
  // Carriage return is not among these, so its entry must be 0, although it is a separator above.
  Set(special, "\n\t ", 1);

  // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(SgmlTables::Separators()[c], separators[c]) << "separator " << c;
    EXPECT_EQ(SgmlTables::UpperNameMap()[c], upper[c]) << "upper-case map " << c;
    EXPECT_EQ(SgmlTables::CaseNameMap()[c], keep[c]) << "case-keeping map " << c;
    EXPECT_EQ(SgmlTables::Classes()[c], classes[c]) << "class " << c;
    EXPECT_EQ(SgmlTables::ContentSpecial()[c], special[c]) << "content-special " << c;
    // References and instruction texts test names with the engine's character class instead.
    EXPECT_EQ(keep[c] != 0, IsNameChar(static_cast<unsigned char>(c))) << "name character " << c;
  }

  unsigned char built[SgmlTables::kSize];
  SgmlTables::Build(built);
  // Comparing kSize bytes from Separators() onward checks that the tables lie together in one
  // block beginning with that one.
  EXPECT_EQ(std::memcmp(built, SgmlTables::Separators(), SgmlTables::kSize), 0) << "one block, in table order";
}

struct NameRow {
  int32_t code;
  const char* text;
  uint16_t flags;
};

// Documents and compiled files store these codes.
const NameRow kReserved[] = {
    {0, "token", 0},          {1, "SYSTEM", 0},          {2, "PUBLIC", 0},         {3, "DEFAULT", 0},
    {4, "SUBDOC", 0x0200},    {5, "ANY", 0x0400},        {6, "EMPTY", 0x0400},     {7, "ENTITY", 0x1000},
    {8, "ENTITIES", 0x0004},  {9, "ID", 0x1001},         {10, "IDREF", 0x1002},    {11, "IDREFS", 0x0006},
    {12, "NAME", 0x1000},     {13, "NAMES", 0x0004},     {14, "NMTOKEN", 0x1000},  {15, "NMTOKENS", 0x0004},
    {16, "NUMBER", 0x1000},   {17, "NUMBERS", 0x0004},   {18, "NUTOKEN", 0x1000},  {19, "NUTOKENS", 0x0004},
    {20, "NOTATION", 0},      {21, "FIXED", 0x2000},     {22, "REQUIRED", 0x2000}, {23, "CURRENT", 0x2000},
    {24, "CONREF", 0x2010},   {25, "IMPLIED", 0x2000},   {26, "IGNORE", 0x4000},   {27, "INCLUDE", 0x4000},
    {28, "TEMP", 0x4000},     {29, "CDATA", 0x4F00},     {30, "SDATA", 0x0300},    {31, "RCDATA", 0x4400},
    {32, "NDATA", 0x0200},    {33, "PCDATA", 0},         {34, "PI", 0x0100},       {35, "STARTTAG", 0x0100},
    {36, "ENDTAG", 0x0100},   {37, "MS", 0x0100},        {38, "MD", 0x0100},       {39, "RE", 0},
    {40, "RS", 0},            {41, "SPACE", 0},          {42, "TAB", 0},           {43, "ALL", 0},
    {44, "IMPLICIT", 0},
};

const NameRow kDecl[] = {
    {0, "", 0},         {1, "ENTITY", 0},   {2, "ELEMENT", 0}, {3, "ATTLIST", 0},
    {4, "NOTATION", 0}, {5, "SHORTREF", 0}, {6, "USEMAP", 0},  {7, "EOR", 0},
};

// Walks every bucket's chain rather than looking names up, so an entry that no expected row names
// still changes the count.
int EntryCount(const KeywordTable& table) {
  int count = 0;
  for (int b = 0; b < table.BucketCount(); ++b) {
    for (const HashRecord* r = table.BucketHead(b); r; r = r->NextInBucket()) ++count;
  }
  return count;
}

TEST(SgmlTables, ReservedNamesCodesAndFlags) {
  // A name added to the enumeration without a row here fails to compile instead of going untested.
  static_assert(std::size(kReserved) == kReservedNameCount);
  const KeywordTable& table = SgmlTables::ReservedNames();
  for (const NameRow& row : kReserved) {
    EXPECT_STREQ(ReservedNameText(row.code), row.text);
    EXPECT_EQ(ReservedNameFlags(row.code), row.flags) << row.text;
    EXPECT_EQ(table.Code(row.text), row.code) << row.text;  // code 0 also for the entry not entered
  }
  EXPECT_EQ(table.BucketCount(), 90);
  // There are 45 rows, codes 0 to 44, and all but the first are in the hash table. Code answers 0
  // for a missing name too, so Find below is what tells the two apart.
  EXPECT_EQ(EntryCount(table), 44) << "entry 0 is not entered";
  EXPECT_EQ(table.Find("token"), nullptr);
  // One past the last code and one before the first: both lookups must check their range.
  EXPECT_EQ(ReservedNameFlags(kReservedNameCount), 0);
  EXPECT_STREQ(ReservedNameText(-1), "");
}

TEST(SgmlTables, DeclarationNamesAndCodes) {
  static_assert(std::size(kDecl) == kDeclNameCount);
  const KeywordTable& table = SgmlTables::DeclNames();
  for (const NameRow& row : kDecl) {
    EXPECT_STREQ(DeclNameText(row.code), row.text);
    EXPECT_EQ(table.Code(row.text), row.code) << row.text;
  }
  EXPECT_EQ(table.BucketCount(), 16);
  // Eight rows less the empty one for code 0, which doubles as the answer for a name not found.
  EXPECT_EQ(EntryCount(table), 7);
  EXPECT_STREQ(DeclNameText(kDeclNameCount), "");
}

// The expected codes from both tables, 0 meaning no such name. The word is a string_view so that
// it can hold a NUL.
struct WordCase {
  std::string_view word;
  int32_t reserved;
  int32_t decl;
};

TEST(SgmlTables, WordsAreFoldedBeforeTheyAreLookedUp) {
  // The two code sets are independent: "entity" is 7 as a reserved name and 1 as a declaration.
  // "token" gives 0 in either case, being the text of the entry left out. The last word is three
  // bytes long, so its NUL counts and it must not match "ID".
  const WordCase cases[] = {
      {"cdata", 29, 0},
      {"CData", 29, 0},
      {"implicit", 44, 0},
      {"token", 0, 0},
      {"TOKEN", 0, 0},
      {"entity", 7, 1},
      {"Element", 0, 2},
      {"eor", 0, 7},
      {"notation", 20, 4},
      {"doctype", 0, 0},
      {"", 0, 0},
      {"CDATA ", 0, 0},   // the blank is not part of a keyword
      {"pcdata2", 0, 0},  // a longer word is no prefix match
      {"nutokensx", 0, 0},
      {std::string_view("ID\0", 3), 0, 0},
  };
  for (const WordCase& c : cases) {
    EXPECT_EQ(ReservedNameCode(c.word), c.reserved) << c.word;
    EXPECT_EQ(DeclNameCode(c.word), c.decl) << c.word;
  }
}

}  // namespace
}  // namespace vm
