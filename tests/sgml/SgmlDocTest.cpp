// Documents built by hand: text copies, element lookups, titles, marks, IDs and entities.
#include "sgml/model/SgmlDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"
#include "support/FakeWorld.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

class SgmlDocTest : public ::testing::Test {
 protected:
  void TearDown() override {
    doc_->Release();
    dtd_->Release();
  }
  ElemNode* Build(const std::string& description) {
    return test::BuildDoc(*dtd_, *doc_, description);
  }
  std::string Copy(int64_t from, int64_t to, int64_t* count = nullptr) {
    std::string buffer(64, '~');
    int64_t n = doc_->CopyText(buffer.data(), from, to);
    if (count) *count = n;
    return buffer.substr(0, static_cast<size_t>(n));
  }

  test::TestContext context_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = new SgmlDoc;
};

TEST_F(SgmlDocTest, CopyTextTable) {
  // "Line one" 0-7, LF mark at 8, "two" 9-11, tab at 12, PI "pi" 13-14, \1 at 15, "x" 16.
  Build("<D>Line one{LF}two{TAB}{PI:pi}\x01x</D>");
  EXPECT_EQ(test::DumpMarks(*doc_), "1@8-9 2@12-13 6@13-15");
  struct Case {
    int64_t from;
    int64_t to;
    const char* text;
  } cases[] = {
      {0, 12, "Line one\ntwo"},
      {8, 9, "\n"},
      {5, 13, "one\ntwo\t"},
      {12, 17, "\t x"},       // the PI is left out, byte 1 is a blank
      {13, 15, ""},           // only the PI
      {14, 16, " "},          // starts inside the PI
      {9, 12, "two"},
      {0, 1000, "Line one\ntwo\t x"},  // clipped to the text
      {10, 5, ""},
      {-5, 2, "Li"},
  };
  for (const auto& c : cases) {
    int64_t count = -1;
    EXPECT_EQ(Copy(c.from, c.to, &count), c.text) << c.from << "-" << c.to;
    EXPECT_EQ(count, static_cast<int64_t>(std::string(c.text).size()));
  }
}

TEST_F(SgmlDocTest, CopyTextLeavesProcessingInstructionsOutAndCountsLess) {
  Build("<D>ab{PI:xyz}cd</D>");
  int64_t count = 0;
  EXPECT_EQ(Copy(0, 7, &count), "abcd");
  EXPECT_EQ(count, 4);
  EXPECT_LT(count, 7);
}

TEST_F(SgmlDocTest, TitleFromPathFindsTheFirstTitleUnderBook) {
  Build("<BOOK><CHAP><TITLE>Chapter title</TITLE></CHAP>"
        "<TITLE>The book title, which is rather longer than forty bytes</TITLE></BOOK>");
  EXPECT_STREQ(doc_->SetTitleFromPath("BOOK,TITLE"), "The book title, which is rather longer t");
  EXPECT_EQ(std::string(doc_->Title()).size(), 40u);
  EXPECT_STREQ(doc_->SetTitleFromPath("CHAP,TITLE"), "Chapter title");
  EXPECT_STREQ(doc_->SetTitleFromPath("TITLE"), "Chapter title");
  EXPECT_STREQ(doc_->SetTitleFromPath("book,title"), "The book title, which is rather longer t");
  EXPECT_EQ(doc_->SetTitleFromPath("BOOK,CHAP,PARA"), nullptr);
  EXPECT_EQ(doc_->Title(), nullptr);
  EXPECT_EQ(doc_->SetTitleFromPath(nullptr), nullptr);
  doc_->SetFoldNames(0);
  EXPECT_EQ(doc_->SetTitleFromPath("book,title"), nullptr);
  EXPECT_STREQ(doc_->SetTitleFromPath("BOOK,TITLE"), "The book title, which is rather longer t");
}

TEST_F(SgmlDocTest, ElemAtAndElemSpanning) {
  // D 0-10: A 0-4 (B 1-3), C 5-9.
  Build("<D><A>a<B>bb</B>a</A> <C>cccc</C> </D>");
  ElemNode* root = doc_->Root();
  ElemNode* a = root->FirstChild();
  ElemNode* b = a->FirstChild();
  ElemNode* c = a->NextSibling();
  EXPECT_EQ(doc_->ElemAt(0), a);
  EXPECT_EQ(doc_->ElemAt(2), b);
  EXPECT_EQ(doc_->ElemAt(4), root);
  EXPECT_EQ(doc_->ElemAt(9), root);
  EXPECT_EQ(doc_->ElemAt(10), nullptr);
  EXPECT_EQ(doc_->ElemAt(-1), nullptr);
  EXPECT_EQ(doc_->ElemSpanning(1, 3), b);
  EXPECT_EQ(doc_->ElemSpanning(2, 4), a);
  EXPECT_EQ(doc_->ElemSpanning(2, 6), root);  // B and C: their common ancestor
  EXPECT_EQ(doc_->ElemSpanning(6, 8), c);
  EXPECT_EQ(doc_->ElemSpanning(6, 11), nullptr);
}

// The answer does not depend on the lookups before it: every position looked up in order, in
// reverse and scattered gives what a walk from the root gives, empty elements and elements that
// start or end together included.
TEST_F(SgmlDocTest, ElemAtAnswersTheSameWhateverWasLookedUpBefore) {
  Build("<D>x<A><B>bb<E></E>b</B>a<C>c<F>ff</F></C></A>y<G></G><H>h<I>ii<J>j</J></I></H>z"
        "<K><L><M>mm</M></L></K></D>");
  auto walked = [&](int64_t position) -> ElemNode* {
    ElemNode* at = doc_->Root();
    if (!at->Holds(position)) return nullptr;
    for (ElemNode* child = at->FirstChild(); child;) {
      if (child->Holds(position)) {
        at = child;
        child = child->FirstChild();
      } else {
        child = child->NextSibling();
      }
    }
    return at;
  };
  const int64_t end = doc_->Root()->End();
  std::vector<int64_t> order;
  for (int64_t p = -1; p <= end + 1; ++p) order.push_back(p);
  for (int64_t p = end + 1; p >= -1; --p) order.push_back(p);
  for (int64_t step = 1; step < 8; ++step)
    for (int64_t p = 0; p <= end; ++p) order.push_back((p * step * 5) % (end + 1));
  for (int64_t position : order) EXPECT_EQ(doc_->ElemAt(position), walked(position)) << position;
}

TEST_F(SgmlDocTest, ElemAtWithoutRootIsNone) {
  EXPECT_EQ(doc_->ElemAt(0), nullptr);
  EXPECT_EQ(doc_->FindById("x"), nullptr);  // no index either
}

TEST_F(SgmlDocTest, FindMarkAtAndFindById) {
  AttrDef* def = dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "ID"), kReservedId,
                                  kReservedImplied, kAttrDefId, nullptr, nullptr);
  CountedRef<Atom> sect = Atom::Intern(EngineNameTable(), "SECT");
  AttrDefSet::MergeDeclared(ElementType::FindOrCreate(dtd_->ElemTypes(), sect.Get())->Attrs(),
                            AttrDefList::Create(&def, 1).Get());
  Build("<D><SECT id=s1>ab{PI:pi}</SECT><SECT id=S2>{LF}</SECT></D>");
  EXPECT_EQ(doc_->FindMarkAt(3)->Kind(), TextMark::kContentPi);
  EXPECT_EQ(doc_->FindMarkAt(2)->Kind(), TextMark::kContentPi);
  EXPECT_EQ(doc_->FindMarkAt(4)->Kind(), TextMark::kLineEnd);
  EXPECT_EQ(doc_->FindMarkAt(1), nullptr);
  EXPECT_EQ(doc_->FindById("s1"), doc_->Root()->FirstChild());
  EXPECT_EQ(doc_->FindById("S2"), doc_->Root()->FirstChild()->NextSibling());
  EXPECT_EQ(doc_->FindById("S1"), nullptr);
  EXPECT_EQ(doc_->FindById("s"), nullptr);
}

TEST_F(SgmlDocTest, AddEntityKeepsTheFirstDefinition) {
  Entity* first = doc_->AddEntity(new InternalEntity("chap", 0, "one"));
  EXPECT_EQ(doc_->AddEntity(new InternalEntity("chap", 0, "two")), first);
  EXPECT_STREQ(doc_->FindEntity("chap")->GetText(), "one");
  EXPECT_EQ(doc_->FindEntityExact("CHAP"), nullptr);
}

TEST_F(SgmlDocTest, DeletionTellsTheGraphicsCacheFirst) {
  test::TestEngine engine;
  engine.Start();
  test::FakeWorld world(*engine.Context());
  auto* doc = new SgmlDoc;
  world.Name(doc, "D");
  doc->Release();
  EXPECT_EQ(world.LogText(), "drop-document D");
}

TEST_F(SgmlDocTest, ElementTypeUsesHoldTheirTypesUntilTheDocumentGoes) {
  Build("<D><P>x</P><P>y</P></D>");
  ElementType* p = dtd_->FindElemType("P");
  // The table's, the document's use record's and one for both nodes.
  EXPECT_EQ(p->UseCount(), 3u);
  EXPECT_EQ(doc_->FirstElementType()->Type(), p);  // most recently first used
  EXPECT_STREQ(doc_->FirstElementType()->NextUse()->Type()->NameText(), "D");
  doc_->Release();
  doc_ = new SgmlDoc;
  EXPECT_EQ(p->UseCount(), 1u);
}

// IDs that differ only in the order of their digits (which a weighted byte sum gives the same
// hash) are each found, and an absent one is told apart, in a few probes of the index.
TEST_F(SgmlDocTest, ManySimilarIdsAreFoundInAFewProbesEach) {
  AttrDef* def = dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "ID"), kReservedId,
                                  kReservedImplied, kAttrDefId, nullptr, nullptr);
  CountedRef<Atom> sect = Atom::Intern(EngineNameTable(), "SECT");
  AttrDefSet::MergeDeclared(ElementType::FindOrCreate(dtd_->ElemTypes(), sect.Get())->Attrs(),
                            AttrDefList::Create(&def, 1).Get());
  constexpr int kIds = 3000;
  std::string description = "<D>";
  for (int i = 0; i < kIds; ++i) description += "<SECT id=p" + std::to_string(1000 + i) + ">x</SECT>";
  Build(description + "</D>");
  IdTable* index = doc_->IdIndex();
  ASSERT_EQ(index->RecordCount(), static_cast<size_t>(kIds));
  const size_t before = index->Probes();
  ElemNode* sect0 = doc_->Root()->FirstChild();
  EXPECT_EQ(doc_->FindById("p1000"), sect0);
  EXPECT_EQ(doc_->FindById("p1001"), sect0->NextSibling());
  int found = 0;
  for (int i = 0; i < kIds; ++i) found += doc_->FindById(("p" + std::to_string(1000 + i)).c_str()) != nullptr;
  for (int i = 0; i < kIds; ++i) EXPECT_EQ(doc_->FindById(("q" + std::to_string(1000 + i)).c_str()), nullptr);
  EXPECT_EQ(found, kIds);
  // A table at most three quarters full probes about 2.5 slots for a key it holds and 8.5 for one
  // it lacks; clustered hashes would cost hundreds.
  EXPECT_LE(index->Probes() - before, 2u + 2 * 6 * kIds);
}

// A large index leaves its slots to the next one that grows large: documents one after another,
// with the same ID texts, each find their own elements only (a stale slot would hold a freed
// element of the one before) however their sizes compare.
TEST_F(SgmlDocTest, EachOfLargeIndexesInTurnFindsItsOwnElements) {
  AttrDef* def = dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "ID"), kReservedId,
                                  kReservedImplied, kAttrDefId, nullptr, nullptr);
  CountedRef<Atom> sect = Atom::Intern(EngineNameTable(), "SECT");
  AttrDefSet::MergeDeclared(ElementType::FindOrCreate(dtd_->ElemTypes(), sect.Get())->Attrs(),
                            AttrDefList::Create(&def, 1).Get());
  // Sizes in turn: large, smaller, larger than the one kept, one that never grows large, smaller.
  constexpr int kMost = 100000;
  for (int ids : {60000, 9000, kMost, 100, 12000}) {
    SCOPED_TRACE(ids);
    doc_->Release();
    doc_ = new SgmlDoc;
    std::string description = "<D>";
    for (int i = 0; i < ids; ++i) description += "<SECT id=s" + std::to_string(i) + ">x</SECT>";
    Build(description + "</D>");
    ASSERT_EQ(doc_->IdIndex()->RecordCount(), static_cast<size_t>(ids));
    int own = 0;
    ElemNode* element = doc_->Root()->FirstChild();
    for (int i = 0; i < ids; ++i, element = element->NextSibling())
      own += doc_->FindById(("s" + std::to_string(i)).c_str()) == element;
    EXPECT_EQ(own, ids);
    // The IDs only a larger document before had.
    int stale = 0;
    for (int i = ids; i < kMost; ++i) stale += doc_->FindById(("s" + std::to_string(i)).c_str()) != nullptr;
    EXPECT_EQ(stale, 0);
  }
}

// A copy starts at its own range: copying every paragraph of a document looks at a number of marks
// linear in its size (a walk from the first mark each time made it quadratic).
TEST_F(SgmlDocTest, CopyingEveryRunLooksAtMarksLinearInTheDocument) {
  auto visitsFor = [](int paragraphs) {
    Dtd* dtd = new Dtd;
    SgmlDoc* doc = new SgmlDoc;
    std::string description = "<D>";
    for (int i = 0; i < paragraphs; ++i) description += "<P>a{LF}b{TAB}c{PI:x}d</P>";
    test::BuildDoc(*dtd, *doc, description + "</D>");
    char buffer[64];
    int copied = 0;
    for (ElemNode* p = doc->Root()->FirstChild(); p; p = p->NextSibling(), ++copied)
      doc->CopyText(buffer, p->Start(), p->End());
    EXPECT_EQ(copied, paragraphs);
    uint64_t visits = doc->CopyMarkVisits();
    doc->Release();
    dtd->Release();
    return visits;
  };
  const uint64_t small = visitsFor(500);
  const uint64_t large = visitsFor(1000);
  EXPECT_GE(small, 500u * 3);
  EXPECT_LE(large, 2 * small + 8);
}

}  // namespace
}  // namespace vm
