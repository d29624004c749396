// Name sets, keyword tables and dictionaries.
#include "core/NameSet.h"

#include <gtest/gtest.h>

#include <string>

#include "core/DictEntry.h"
#include "core/KeywordTable.h"

namespace vm {
namespace {

// Names are stored once and compared exactly, by case and by length, and adding a name again gives
// back the entry already there. Keyword tables and dictionaries follow the same rule: the first
// code or value given for a name stays.
TEST(NameSet, AddsNoDuplicates) {
  NameSet set(16);
  NameEntry* entity = NameSetAdd(set, "ENTITY");
  EXPECT_EQ(NameSetAdd(set, std::string("ENTITY")), entity);
  NameSetAdd(set, "entity");
  int count = 0;
  // Two entries remain from three adds, since "entity" differs from "ENTITY" by case.
  for (HashRecord* r : set) count += r != nullptr;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(NameSetFind(set, "ENTITY"), entity);
  EXPECT_STREQ(entity->Name(), "ENTITY");
  EXPECT_EQ(NameSetFind(set, "ENTIT"), nullptr);
}

constexpr KeywordDef kKeywords[] = {
    {"ELEMENT", 1}, {"ZERO", 0}, {"ATTLIST", 2}, {"ELEMENT", 9},
};

TEST(KeywordTable, ExactLookupAnswersZeroWhenAbsent) {
  KeywordTable table(8, kKeywords);
  struct Case {
    std::string text;
    size_t length;
    int32_t code;
  };
  const Case cases[] = {
      {"ELEMENT", 7, 1},   // listed twice: the first code stays
      {"ATTLIST", 7, 2},
      {"ZERO", 4, 0},      // stored with 0: same answer as absent
      {"NOPE", 4, 0},
      {"element", 7, 0},   // case-sensitive
      {"ELEMENTS", 7, 1},  // the given length, not a terminator
      {"ELEMENT", 3, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(table.Code(c.text.c_str(), c.length), c.code) << c.text << "/" << c.length;
  // Without a length, the text is taken up to its terminator.
  EXPECT_EQ(table.Code("ATTLIST"), 2);
}

TEST(Dictionary, DefineNeverReplacesAValue) {
  Dictionary dict(8);
  DictEntry* x = DictDefine(dict, "x", "old");
  EXPECT_EQ(DictDefine(dict, "x", "new"), x);
  EXPECT_STREQ(DictLookup(dict, "x"), "old");

  // The array is changed after the define to show that the dictionary keeps its own copy.
  char value[] = "copied";
  DictDefine(dict, "y", value);
  value[0] = 'C';
  EXPECT_STREQ(DictLookup(dict, "y"), "copied");

  DictDefine(dict, "none", nullptr);
  // A name defined with null counts as defined, so the later value is refused. DictLookup answers
  // null both here and for an absent name; only Find tells them apart.
  DictDefine(dict, "none", "late");
  EXPECT_EQ(DictLookup(dict, "none"), nullptr);
  EXPECT_NE(dict.Find("none", 4), nullptr);
  EXPECT_EQ(DictLookup(dict, "absent"), nullptr);
}

}  // namespace
}  // namespace vm
