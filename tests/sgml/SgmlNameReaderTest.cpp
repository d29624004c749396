// Names through the SGML and XML name maps, and keywords, which are case-blind in both.
#include "sgml/parser/SgmlNameReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vm {
namespace {

// Returns a fresh reader by value, so no case inherits a mode from the one before it.
SgmlNameReader Reader(bool xml) {
  SgmlNameReader reader;
  reader.SetXmlMode(xml);
  return reader;
}

struct NameCase {
  std::string_view text;
  bool xml;
  std::string_view name;
  size_t used;
};

TEST(SgmlNameReader, ReadsTheLeadingNameThroughTheModesMap) {
  const NameCase cases[] = {
      {"a\\b", false, "A\\B", 3},
      {"a\\b", true, "a\\b", 3},
      {"Para-1.x_y:z>", false, "PARA-1.X_Y:Z", 12},
      {"Para-1.x_y:z>", true, "Para-1.x_y:z", 12},
      {"title name", false, "TITLE", 5},
      {"\xe9t\xe9", false, "", 0},  // Latin-1 letters are no name characters
      {"x\xe9", true, "x", 1},
      {std::string_view("ab\0c", 4), false, "AB", 2},  // the end of an entity ends a name
      {"<a", false, "", 0},
      {"", true, "", 0},
  };
  for (const NameCase& c : cases) {
    // The old content must go even where no name is read: a text that starts with an angle bracket
    // uses 0 bytes and leaves an empty string, not "stale".
    std::string out = "stale";
    EXPECT_EQ(Reader(c.xml).ReadName(c.text, out), c.used) << c.text << " xml " << c.xml;
    EXPECT_EQ(out, c.name) << c.text << " xml " << c.xml;
  }
}

TEST(SgmlNameReader, StartsInSgmlMode) {
  SgmlNameReader reader;
  EXPECT_FALSE(reader.XmlMode());
  EXPECT_EQ(reader.Map(), SgmlTables::UpperNameMap());
  reader.SetXmlMode(true);
  EXPECT_TRUE(reader.XmlMode());
  EXPECT_EQ(reader.Map(), SgmlTables::CaseNameMap());
  reader.SetXmlMode(false);
  EXPECT_FALSE(reader.XmlMode());
}

TEST(SgmlNameReader, FoldsOnlyNameCharacters) {
  // Folding runs over the whole string and does not stop at blanks or markup, so the x of the
  // character reference turns into X as well, while the 0xE9 byte stays as it is.
  std::string sgml = "a\\b \xe9-x y<z&#x;";
  Reader(false).FoldNames(sgml);
  EXPECT_EQ(sgml, "A\\B \xe9-X Y<Z&#X;");
  std::string xml = "a\\b \xe9-x y<z";
  Reader(true).FoldNames(xml);
  EXPECT_EQ(xml, "a\\b \xe9-x y<z");
}

struct KeywordCase {
  std::string_view text;
  int32_t code;
  size_t used;
};

// A name is read first and then looked up whole. "cdatax" uses 6 bytes and gives 0 instead of
// matching on its first five letters, "token" is likewise read but has no code, and "#PCDATA" uses
// nothing because # cannot start a name.
TEST(SgmlNameReader, KeywordsAreCaseBlindInBothModes) {
  const KeywordCase cases[] = {
      {"cdata", 29, 5},
      {"CDATA>", 29, 5},
      {"token", 0, 5},
      {"implicit", 44, 8},
      {"Implicit]", 44, 8},
      {"pcdata)", 33, 6},
      {"IDREFS ", 11, 6},
      {"cdatax", 0, 6},
      {"#PCDATA", 0, 0},
      {"", 0, 0},
  };
  for (bool xml : {false, true}) {
    SgmlNameReader reader = Reader(xml);
    for (const KeywordCase& c : cases) {
      // 99 is no expected length, so a case fails if the reader leaves the count unset when it
      // finds no name.
      size_t used = 99;
      EXPECT_EQ(reader.ReadKeyword(c.text, used), c.code) << c.text << " xml " << xml;
      EXPECT_EQ(used, c.used) << c.text << " xml " << xml;
    }
  }
}

}  // namespace
}  // namespace vm
