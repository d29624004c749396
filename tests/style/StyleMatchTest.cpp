// Choosing the style of an element or an entity reference, on built trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "style/StyleSheet.h"
#include "support/DocBuilder.h"
#include "support/FakeStyleHost.h"

namespace vm {
namespace {

// Checks which style a sheet picks for an element or an entity reference. A test adds styles
// through Add, builds a small tree from a text through Build, reaches an element through At, and
// compares the pointer FindStyle returns with the one Add gave. A derived fixture puts entities
// into the documents before their trees are built. Documents stay alive until TearDown, so a test
// may build several trees and keep pointers into the earlier ones.
class StyleMatchTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (SgmlDoc* doc : docs_) doc->Release();
    dtd_->Release();
  }
  // Each tree in a document of its own; doc_ is the latest.
  ElemNode* Build(const char* description) {
    doc_ = new SgmlDoc;
    docs_.push_back(doc_);
    // The entities must be in the document before BuildDoc meets a reference such as {ENT:copy}.
    AddEntities(*doc_);
    return test::BuildDoc(*dtd_, *doc_, description);
  }
  virtual void AddEntities(SgmlDoc&) {}
  // The element reached from the root by child indices.
  static ElemNode* At(ElemNode* root, std::initializer_list<int> path) {
    ElemNode* e = root;
    // An index goes one level down and then that many siblings on: {0, 1} is the second child of
    // the root's first child. An empty path gives the root, and the path must exist in the tree
    // since no step tests for null.
    for (int i : path) {
      e = e->FirstChild();
      while (i-- > 0) e = e->NextSibling();
    }
    return e;
  }
  Style* Add(const char* tag, uint8_t occurrence = kOccurAll) {
    return sheet_->AddStyle(new Style(tag, occurrence));
  }

  test::FakeStyleHost host_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = nullptr;
  std::vector<SgmlDoc*> docs_;
  CountedRef<StyleSheet> sheet_ = MakeCounted<StyleSheet>();
};

// A tag names the element last and its ancestors before it, the nearest one next to it. Contexts
// sort with the nearest ancestor first, giving "", "SECTION" and "SECTION,CHAPTER" here; a longer
// context sorts after its own prefix, so the backward walk meets the longest match first.
TEST_F(StyleMatchTest, TheLongestMatchingContextWins) {
  Style* plain = Add("TITLE");
  Style* inSection = Add("SECTION,TITLE");
  Style* inChapter = Add("CHAPTER,SECTION,TITLE");
  ElemNode* root = Build(
      "<BOOK><CHAPTER><SECTION><TITLE>a</TITLE></SECTION></CHAPTER>"
      "<APPENDIX><SECTION><TITLE>b</TITLE></SECTION></APPENDIX><TITLE>c</TITLE></BOOK>");
  EXPECT_EQ(sheet_->FindStyle(At(root, {0, 0, 0})), inChapter);
  EXPECT_EQ(sheet_->FindStyle(At(root, {1, 0, 0})), inSection);
  EXPECT_EQ(sheet_->FindStyle(At(root, {2})), plain);
  EXPECT_EQ(sheet_->FindStyle(root), nullptr);
}

// The list stands in ascending byte order of contexts and is walked backwards: "B" is tried
// before "A,C" whatever their lengths, and "B,D" before "B".
TEST_F(StyleMatchTest, ContextsAreTriedInDescendingByteOrderWhateverTheirLength) {
  // The contexts are "B", "A,C" and "B,D", so the ascending order is ac, b, bd although the styles
  // are added in another order.
  Style* b = Add("B,X");
  Style* ac = Add("C,A,X");
  Style* bd = Add("D,B,X");
  StyleList* list = sheet_->FindStyleList("X");
  EXPECT_EQ(list->First(), ac);
  EXPECT_EQ(list->Last(), bd);
  EXPECT_EQ(sheet_->FindStyle(At(Build("<D><B><X>x</X></B></D>"), {0, 0})), bd);
  EXPECT_EQ(sheet_->FindStyle(At(Build("<E><B><X>x</X></B></E>"), {0, 0})), b);
  EXPECT_EQ(sheet_->FindStyle(At(Build("<C><A><X>x</X></A></C>"), {0, 0})), ac);
  // A alone is not enough for "A,C", which also needs C above it, and there is no style for a bare
  // X.
  EXPECT_EQ(sheet_->FindStyle(At(Build("<A><X>x</X></A>"), {0})), nullptr);
}

TEST_F(StyleMatchTest, OccurrenceTable) {
  ElemNode* root = Build(
      "<L><ITEM>1</ITEM><ITEM>2</ITEM><ITEM>3</ITEM><NOTE>n</NOTE><ITEM>4</ITEM>"
      "<NOTE>m</NOTE><ITEM>lone</ITEM></L>");
  ElemNode* first = At(root, {0});
  ElemNode* middle = At(root, {1});
  ElemNode* last = At(root, {2});
  // The NOTEs on both sides cut the run of ITEMs, so this one counts as first and last of its own
  // run although its parent has four other ITEMs.
  ElemNode* afterNote = At(root, {4});
  ElemNode* lone = At(root, {6});
  struct Case {
    ElemNode* element;
    const char* name;
    const char* passes;  // the letters of kOccurrenceLetters that pass
  } cases[] = {
      {first, "first", "AFml"},
      {middle, "middle", "AMfl"},
      {last, "last", "ALfm"},
      {lone, "lone", "AFLm"},
      {afterNote, "after a NOTE", "AFLm"},
  };
  for (const auto& c : cases) {
    std::string passed;
    // The letters gather in the order of the occurrence values, so the expected strings must keep
    // that order. A lone ITEM is first and last at once: it passes F, L and m, but not M, f or l.
    for (uint8_t occurrence = kOccurAll; occurrence <= kOccurNonLast; ++occurrence) {
      Style style("ITEM", occurrence);
      if (style.Matches(c.element)) passed += style.OccurrenceLetter();
    }
    EXPECT_EQ(passed, c.passes) << c.name;
  }
}

TEST_F(StyleMatchTest, OccurrenceIsTriedBeforeAllAndNothingFallsBack) {
  Style* all = Add("ITEM");
  Style* firstOnly = Add("ITEM", kOccurFirst);
  ElemNode* root = Build("<L><ITEM>1</ITEM><ITEM>2</ITEM></L>");
  EXPECT_EQ(sheet_->FindStyle(At(root, {0})), firstOnly);
  EXPECT_EQ(sheet_->FindStyle(At(root, {1})), all);
  sheet_->DeleteStyle(all);
  EXPECT_EQ(sheet_->FindStyle(At(root, {1})), nullptr);
}

TEST_F(StyleMatchTest, TagsCompareExactlyWithTheTypeNames) {
  Add("title");
  Add("sect,TITLE");
  ElemNode* root = Build("<SECT><TITLE>t</TITLE></SECT>");
  EXPECT_EQ(sheet_->FindStyle(At(root, {0})), nullptr);
}

class EntityStyleTest : public StyleMatchTest {
 protected:
  void SetUp() override { cgm_ = dtd_->AddNotation(MakeCounted<Notation>("CGM")); }
  void AddEntities(SgmlDoc& doc) override {
    for (const char* name : {"copy", "logo"}) {
      auto* entity = new ExternalEntity(nullptr, nullptr, name, "f", nullptr, kExtGeneralEntity);
      entity->SetType(kReservedNdata);
      entity->SetNotation(cgm_);
      doc.AddEntity(entity);
    }
  }
  Notation* cgm_ = nullptr;
  // Looks in the latest document, so the mark of a reference must be fetched before the next
  // Build.
  const TextMark* MarkOf(const ElemNode* reference) const {
    return doc_->FindMarkAt(reference->Start());
  }
};

TEST_F(EntityStyleTest, AnEntityStyleMatchesFromTheHolderAndNeverFallsBack) {
  Style* copy = Add("SECTION,PARA,#copy");
  Style* para = Add("PARA");
  Style* notation = Add("#CGM");
  ElemNode* root = Build(
      "<SECTION><PARA>a{ENT:copy}b{ENT:logo}</PARA></SECTION>");
  ElemNode* holder = At(root, {0});
  ElemNode* copyRef = At(root, {0, 0});
  ElemNode* logoRef = At(root, {0, 1});
  ASSERT_STREQ(copyRef->TypeNameText(), "#CGM");
  const TextMark* copyMark = MarkOf(copyRef);
  const TextMark* logoMark = MarkOf(logoRef);
  ASSERT_NE(copyMark, nullptr);
  ASSERT_EQ(copyMark->Kind(), TextMark::kEntityRef);
  EXPECT_EQ(sheet_->FindStyleFor(holder, copyMark), copy);
  // No style names #logo, and neither the holder's PARA style nor the #CGM style of the notation
  // steps in.
  EXPECT_EQ(sheet_->FindStyleFor(holder, logoMark), nullptr);
  EXPECT_EQ(sheet_->FindStyleFor(holder, nullptr), para);
  // The reference node itself is an element of type "#" + notation.
  EXPECT_EQ(sheet_->FindStyle(copyRef), notation);
  // Only the holder's own path counts: a PARA outside SECTION gets nothing.
  ElemNode* root2 = Build("<DIV><PARA>{ENT:copy}</PARA></DIV>");
  EXPECT_EQ(sheet_->FindStyleFor(At(root2, {0}), MarkOf(At(root2, {0, 0}))), nullptr);
}

TEST_F(StyleMatchTest, ResetCountersClearsEveryStyleOfTheList) {
  Add("P")->SetCounter(4);
  Add("DIV,P")->SetCounter(7);
  StyleList* list = sheet_->FindStyleList("P");
  list->ResetCounters();
  for (Style* s = list->First(); s; s = s->Next()) EXPECT_EQ(s->Counter(), 0);
}

TEST_F(StyleMatchTest, GivesIconWithoutQualifiedStyles) {
  Add("FIG")->SetIcon("warn");
  Add("P");
  ElemNode* root = Build("<D><FIG>f</FIG><P>p</P><Q>q</Q></D>");
  // FIG has a style with an icon, P a style without one, and Q no style at all.
  EXPECT_TRUE(sheet_->GivesIcon(doc_, At(root, {0})));
  EXPECT_FALSE(sheet_->GivesIcon(doc_, At(root, {1})));
  EXPECT_FALSE(sheet_->GivesIcon(doc_, At(root, {2})));
}

}  // namespace
}  // namespace vm
