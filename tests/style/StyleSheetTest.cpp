// Style sheets in memory: TAG texts, list order, lookup by TAG, walks, icons and users.
#include "style/StyleSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <string>
#include <vector>

#include "core/CountedRef.h"
#include "sgml/resources/ExtId.h"
#include "style/StyleTag.h"
#include "support/FakeStyleHost.h"

namespace vm {
namespace {

// Each test starts with a fresh, empty sheet. AddStyle takes a new Style and hands back the one
// that is in the list, so tests keep the returned pointer.
class StyleSheetTest : public ::testing::Test {
 protected:
  // The styles of a list as "context/occurrence letter", in list order.
  static std::string Order(const StyleList& list) {
    // A missing context shows as "-": a "P" with kOccurLast gives "-/L", and a "B,P" with
    // kOccurFirst gives "B/F".
    std::string shown;
    for (Style* s = list.First(); s; s = s->Next()) {
      if (!shown.empty()) shown += ' ';
      shown += s->GetContext() ? s->GetContext() : "-";
      shown += '/';
      shown += s->OccurrenceLetter();
    }
    return shown;
  }
  static CountedRef<ExtId> Entity(const char* name) {
    return ExtId::Make(nullptr, nullptr, name, nullptr, nullptr);
  }

  // Declared before sheet_ so that it is destroyed after it: the icons give their graphics back
  // when the sheet goes, and the host holds those graphics.
  test::FakeStyleHost host_;
  CountedRef<StyleSheet> sheet_ = MakeCounted<StyleSheet>();
};

// A TAG lists the elements from the outside in and ends with the styled one. The context is kept
// the other way round, nearest parent first: "A,B,C" is element C inside B inside A, with context
// "B,A".
TEST_F(StyleSheetTest, TagTextsTable) {
  struct Case {
    const char* tag;
    const char* element;
    const char* context;
  } cases[] = {
      {"A,B,C", "C", "B,A"},
      {"TITLE", "TITLE", nullptr},
      {"SECT,TITLE", "TITLE", "SECT"},
      {",TITLE", "TITLE", nullptr},  // an empty context is none
  };
  for (const auto& c : cases) {
    Style style(c.tag);
    EXPECT_EQ(style.GetElementName(), c.element) << c.tag;
    if (c.context) {
      EXPECT_STREQ(style.GetContext(), c.context) << c.tag;
    } else {
      EXPECT_EQ(style.GetContext(), nullptr) << c.tag;
    }
  }
  // StyleMakeTag takes the nearest-first context and turns it back, so it undoes the split above.
  // An empty step keeps its place when a path is reversed.
  EXPECT_EQ(StyleMakeTag("C", "B,A"), "A,B,C");
  EXPECT_EQ(StyleMakeTag("TITLE", nullptr), "TITLE");
  EXPECT_EQ(StyleReversePath("A,,B"), "B,,A");
}

TEST_F(StyleSheetTest, InsertKeepsContextThenOccurrenceOrderAndRefusesATwin) {
  // The styles go in out of order. In the list, styles without a context come first, and within
  // one context kOccurAll comes before kOccurFirst or kOccurLast: the "P" added fifth lands ahead
  // of the kOccurLast one added second.
  const char* tags[] = {"Z,P", "P", "A,B,P", "B,P", "P", "B,P"};
  uint8_t occurs[] = {kOccurAll, kOccurLast, kOccurAll, kOccurFirst, kOccurAll, kOccurAll};
  for (size_t i = 0; i < std::size(tags); ++i) sheet_->AddStyle(new Style(tags[i], occurs[i]));
  StyleList* list = sheet_->FindStyleList("P");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Order(*list), "-/A -/L B/A B/F B,A/A Z/A");

  Style* present = sheet_->FindStyleByTag("B,P", kOccurFirst);
  ASSERT_NE(present, nullptr);
  // The same context and the same occurrence make a twin: the call answers with the style already
  // there, and the list does not grow.
  EXPECT_EQ(sheet_->AddStyle(new Style("B,P", kOccurFirst)), present);
  EXPECT_EQ(Order(*list), "-/A -/L B/A B/F B,A/A Z/A");
}

TEST_F(StyleSheetTest, FindStyleByTagComparesTheContextExactly) {
  Style* withContext = sheet_->AddStyle(new Style("A,B,C"));
  // A style with a context is no answer for a bare TAG, although both belong to the list of C.
  EXPECT_EQ(sheet_->FindStyleByTag("C", kOccurAll), nullptr);
  EXPECT_EQ(sheet_->FindStyleByTag("A,B,C", kOccurAll), withContext);
  EXPECT_EQ(sheet_->FindStyleByTag("A,B,C", kOccurFirst), nullptr);
  EXPECT_EQ(sheet_->FindStyleByTag("a,B,C", kOccurAll), nullptr);
  Style* bare = sheet_->AddStyle(new Style("C"));
  EXPECT_EQ(sheet_->FindStyleByTag("C", kOccurAll), bare);
  // Deleting one style leaves the list in place for the others.
  sheet_->DeleteStyle(bare);
  EXPECT_EQ(sheet_->FindStyleByTag("C", kOccurAll), nullptr);
  EXPECT_EQ(sheet_->FindStyleList("C")->First(), withContext);
}

TEST_F(StyleSheetTest, WalksVisitEveryListOnceInBucketOrder) {
  std::vector<std::string> names = {"P", "TITLE", "#copy", "SECT", "LI", "Q", "ITEM"};
  for (const auto& name : names) sheet_->AddStyle(new Style(name));
  std::vector<std::string> walked;
  for (StyleList* l = sheet_->FirstStyleList(); l; l = sheet_->NextStyleList(l)) {
    walked.push_back(l->Name());
  }
  std::vector<std::string> ranged;
  for (StyleList* l : sheet_->StyleLists()) ranged.push_back(l->Name());
  EXPECT_EQ(walked, ranged);
  // Bucket order follows the hash, so only the sorted names can be compared with what was added;
  // equal vectors also rule out a list met twice.
  std::sort(walked.begin(), walked.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(walked, names);
}

TEST_F(StyleSheetTest, ANewSheetIsEmptyWithUnsetMargins) {
  EXPECT_EQ(sheet_->FirstStyleList(), nullptr);
  EXPECT_EQ(sheet_->FirstIcon(), nullptr);
  EXPECT_EQ(sheet_->GetMargin(StyleSheet::kBottom), -31000);
  EXPECT_EQ(sheet_->Version(), 0);
  EXPECT_EQ(sheet_->Name(), nullptr);
  EXPECT_TRUE(sheet_->IsUnused());
  sheet_->AddHandleRef();
  sheet_->AddHandleRef();
  sheet_->DropHandleRef();
  EXPECT_FALSE(sheet_->IsUnused());
  sheet_->DropHandleRef();
  sheet_->DropHandleRef();  // one too many stays at 0
  EXPECT_TRUE(sheet_->IsUnused());
  EXPECT_EQ(sheet_->Users(), 0u);
}

class IconTest : public StyleSheetTest {
 protected:
  // Nothing is loaded here; a graphic is acquired at the first IconGraphic, IconImage or
  // GetGraphic of its icon.
  void SetUp() override {
    warn_ = Entity("warn");
    note_ = Entity("Note");
    sheet_->AddIcon(std::make_unique<IconDef>(warn_, nullptr));
    sheet_->AddIcon(std::make_unique<IconDef>(note_, nullptr));
  }
  // at() needs an entry for the entity, so call this only once an icon of it has loaded its
  // graphic.
  test::FakeIconGraphic* Graphic(const CountedRef<ExtId>& entity) {
    return host_.graphics.at(entity.Get()).get();
  }

  CountedRef<ExtId> warn_;
  CountedRef<ExtId> note_;
};

TEST_F(IconTest, FindIconIsCaseBlindFromTheFirstDefinition) {
  CountedRef<ExtId> second = Entity("WARN");
  sheet_->AddIcon(std::make_unique<IconDef>(second, nullptr));
  EXPECT_EQ(sheet_->FindIcon("warn")->Entity(), second.Get());  // the one added last is first
  EXPECT_EQ(sheet_->FindIcon("NOTE")->Entity(), note_.Get());
  EXPECT_EQ(sheet_->FindIcon("nothing"), nullptr);
}

TEST_F(IconTest, TheGraphicIsAcquiredOnceAndGivenBackWithTheSheet) {
  EXPECT_EQ(sheet_->IconImage("warn", nullptr), nullptr);  // the fake places nothing
  sheet_->IconImage("WARN", nullptr);
  sheet_->IconGraphic("warn");
  // Three requests in either case of the name share one acquire, while each IconImage asks for a
  // renderer and IconGraphic does not, which makes 2 renderer calls.
  EXPECT_EQ(host_.acquireCalls, 1);
  EXPECT_EQ(host_.rendererCalls, 2);
  EXPECT_EQ(Graphic(warn_)->uses, 1);
  EXPECT_EQ(sheet_->IconImage("unknown", nullptr), nullptr);
  EXPECT_EQ(host_.rendererCalls, 2);
  sheet_.Reset();
  EXPECT_EQ(host_.graphics.at(warn_.Get())->uses, 0);
}

TEST_F(IconTest, AGraphicThatCannotBeHadGivesNoImageAndIsNotTriedAgain) {
  host_.missing.insert(note_.Get());
  EXPECT_EQ(sheet_->IconGraphic("note"), nullptr);
  EXPECT_EQ(sheet_->IconImage("note", nullptr), nullptr);
  EXPECT_EQ(host_.rendererCalls, 0);
  // A failed load counts as loaded, with a null graphic; that is what stops a second attempt
  // below.
  EXPECT_TRUE(sheet_->FindIcon("note")->Loaded());
  // The picture would load now: the reference stays with its first answer.
  host_.missing.clear();
  EXPECT_EQ(sheet_->IconGraphic("note"), nullptr);
  EXPECT_EQ(host_.acquireCalls, 1);
}

TEST_F(IconTest, ReplaceIconGraphicMovesTheUses) {
  sheet_->AddIcon(std::make_unique<IconDef>(warn_, nullptr));  // a second holder of warn
  for (IconDef* icon = sheet_->FirstIcon(); icon; icon = icon->Next()) icon->GetGraphic();
  test::FakeIconGraphic* old = Graphic(warn_);
  EXPECT_EQ(old->uses, 2);
  test::FakeIconGraphic* replacement = Graphic(note_);
  EXPECT_EQ(replacement->uses, 1);
  // Two icons hold the old graphic and one holds the replacement, so moving both uses leaves 0 and
  // 1 + 2 = 3.
  sheet_->ReplaceIconGraphic(old, replacement);
  EXPECT_EQ(old->uses, 0);
  EXPECT_EQ(replacement->uses, 3);
  // A reload that failed leaves the icons without a graphic: they do not load again.
  sheet_->ReplaceIconGraphic(replacement, nullptr);
  EXPECT_EQ(replacement->uses, 0);
  EXPECT_EQ(sheet_->IconGraphic("note"), nullptr);
  EXPECT_EQ(sheet_->IconGraphic("warn"), nullptr);
}

}  // namespace
}  // namespace vm
