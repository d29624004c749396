// The navigator cursor on the engine double's small navigator: the information-type table, the
// fields a position gives, moving by key and up, and finding a section's entry.
#include <gtest/gtest.h>

#include "EngineStubs.h"
#include "NavCursor.h"
#include "TrevikFixture.h"

namespace trevik::test {
namespace {

TEST(InfoTypeTest, MapsCodesAndTypes) {
  struct CodeCase {
    int type;
    const char* name;
    const char* code;
  };
  const CodeCase codes[] = {
      {7, "", "RI"}, {7, "r", "RM"}, {3, "SUB", "SB"}, {5, "x", "SP"},
      {1, "", "XX"}, {7, "zz", "XX"},  // a NAME text matching no entry of the type
  };
  for (const CodeCase& c : codes)
    EXPECT_EQ(CNavCursor::CodeForType(c.type, c.name), c.code) << c.type << " " << c.name;

  EXPECT_EQ(CNavCursor::TypeFromCode("ri"), 7);
  EXPECT_EQ(CNavCursor::TypeFromCode("Sb"), 3);
  EXPECT_EQ(CNavCursor::TypeFromCode("10"), 0);
  EXPECT_EQ(CNavCursor::TypeFromCode(""), 0) << "the end entry's empty code matches nothing";

  const std::pair<const char*, bool> suffixes[] = {
      {" (2)", true}, {" front", false}, {"", true}, {"1.2.3", true}, {" (2)a", false}};
  for (const auto& [text, expected] : suffixes) EXPECT_EQ(IsNumberSuffix(text), expected) << text;
}

TEST(InfoTypeTest, QuotesLadderValuesWithTheQuoteTheyLack) {
  EXPECT_EQ(TeiQuoted("7 A)"), "\"7 A)\"");
  EXPECT_EQ(TeiQuoted("say \"x\""), "'say \"x\"'");
  EXPECT_EQ(TeiQuoted("a\"b'c"), std::nullopt);
}

class NavCursorTest : public TrevikFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    std::string path = std::string(VM_FIXTURES_DIR) + "/app/nav/small.tree";
    doc_ = CEngineHandle(CallVmLoadDoc(path.c_str(), nullptr, 0, nullptr, 0));
    ASSERT_TRUE(doc_.IsValid());
  }
  // A cursor at the position the ladder gives from the root.
  CNavCursor At(const std::string& ladder) {
    CEngineHandle at;
    at.SetRoot(doc_.Get());
    EXPECT_TRUE(at.MoveTo(ladder)) << ladder;
    CNavCursor cursor;
    cursor.SetTo(at);
    return cursor;
  }

  CEngineHandle doc_;
};

constexpr const char* kSubGroup = "CHILD (2 MAINGRP) CHILD (1 SUBGRP)";
constexpr const char* kTypedTitle = "CHILD (2 MAINGRP) CHILD (1 SUBGRP) CHILD (1 TITLE)";

TEST_F(NavCursorTest, RefreshReadsLevelCodeTypeAndTitle) {
  struct Case {
    std::string ladder;
    int level;
    const char* code;
    int type;
    const char* title;
  };
  const Case cases[] = {
      {"ROOT", 0, "", 0, ""},
      {"CHILD (2 MAINGRP)", 1, "10", 0, "Brakes"},
      {kSubGroup, 2, "12-3", 0, "Front brakes"},
      {kTypedTitle, 3, "RI", 7, "Pads and discs"},  // no NAME: the ANCHOR's text
      // Two below the sub-group: the code is the one of the title directly below it.
      {std::string(kTypedTitle) + " CHILD (1 TITLE)", 4, "RI", 7, "Brakes front"},
  };
  for (const Case& c : cases) {
    CNavCursor cursor = At(c.ladder);
    EXPECT_EQ(cursor.Level(), c.level) << c.ladder;
    EXPECT_EQ(cursor.Code(), c.code) << c.ladder;
    EXPECT_EQ(cursor.InfoTypeOf(), c.type) << c.ladder;
    EXPECT_EQ(cursor.Title(), c.title) << c.ladder;
  }
  EXPECT_EQ(At(kSubGroup).ImageKey(), "2.12-3");
  EXPECT_TRUE(At(kTypedTitle).HasAnchor());
  EXPECT_FALSE(At(kSubGroup).HasAnchor());
}

TEST_F(NavCursorTest, LocateSectionFindsTheEntryOfASection) {
  struct Case {
    const char* section;
    int type;
    const char* title;
    int level;  // where the cursor ends: -1 unchanged (it starts at the first MAINGRP)
    const char* code;
    const char* entry;
  };
  const Case cases[] = {
      // "Brakes front" begins with the title but goes on with a word; "Brakes (2)" only numbers.
      {"12-3", 7, "Brakes", 4, "RI", "Brakes (2)"},
      {"12-3", 7, "", 3, "RI", "Pads and discs"},
      {"12-3", 7, "Axles", 3, "RI", "Pads and discs"},  // no nested title matches
      {"12-3", 6, "Brakes", 2, "12-3", "Front brakes"},  // no DT title: the sub-group
      {"12-3", 5, "", 3, "SP", "Brake specifications"},
      {"7 A)", 7, "", 2, "7 A)", "Rear brakes"},  // a blank and ")" stay inside the value
      {"99", 7, "", -1, "05", "Body"},
      {"a\"b'c", 7, "", -1, "05", "Body"},  // cannot be quoted: not found
  };
  for (const Case& c : cases) {
    CNavCursor cursor = At("CHILD (1 MAINGRP)");
    cursor.LocateSection(c.section, c.type, "", c.title);
    EXPECT_EQ(cursor.Level(), c.level < 0 ? 1 : c.level) << c.section << " " << c.title;
    EXPECT_EQ(cursor.Code(), c.code) << c.section << " " << c.title;
    EXPECT_EQ(cursor.Title(), c.entry) << c.section << " " << c.title;
  }
}

TEST_F(NavCursorTest, MovesByKeyAndUpAndNamesTheSection) {
  CNavCursor cursor = At("ROOT");
  cursor.GoChild(2);
  EXPECT_EQ(cursor.ImageKey(), "1.10");
  cursor.GoChild(99);
  EXPECT_EQ(cursor.ImageKey(), "1.10") << "a missing child leaves the cursor";
  cursor.GoChild(1);
  EXPECT_EQ(cursor.ImageKey(), "2.12-3") << "below a main group the children are sub-groups";
  cursor.GoUp();
  cursor.GoUp();
  EXPECT_EQ(cursor.ImageKey(), "0.");
  cursor.GoUp();
  EXPECT_EQ(cursor.ImageKey(), "0.") << "nothing above the root";

  CNavCursor nested = At(std::string(kTypedTitle) + " CHILD (2 TITLE)");
  EXPECT_EQ(CNavCursor::SectionOf(nested.Handle()), "12-3");
  EXPECT_EQ(CNavCursor::SectionOf(cursor.Handle()), "");
  EXPECT_EQ(CNavCursor::ChildImageKey(nested.Handle()), "4.RI");
}

TEST_F(NavCursorTest, ACopyHoldsItsOwnElement) {
  CNavCursor original = At(kSubGroup);
  CNavCursor copy(original);
  EXPECT_NE(copy.Handle().Get(), original.Handle().Get());
  EXPECT_TRUE(copy.Handle().IsSame(original.Handle()));
  original.GoUp();
  EXPECT_EQ(copy.ImageKey(), "2.12-3");
  EXPECT_EQ(copy.Title(), "Front brakes");
  copy = original;
  EXPECT_EQ(copy.ImageKey(), "1.10");
}

}  // namespace
}  // namespace trevik::test
