// Merging a document into another.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"
#include "support/FakeWorld.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

class MergeDocTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (target_) target_->Release();
    if (other_) other_->Release();
    targetDtd_->Release();
    if (otherDtd_) otherDtd_->Release();
  }
  static ElementType* Type(Dtd& dtd, const char* name) {
    return ElementType::FindOrCreate(dtd.ElemTypes(), Name(name).Get());
  }
  static void Declare(Dtd& dtd, const char* element, const char* name, int declaredValue,
                      int flags) {
    AttrDef* def =
        dtd.DefineAttr(Name(name), declaredValue, kReservedImplied, flags, nullptr, nullptr);
    AttrDefSet::MergeDeclared(Type(dtd, element)->Attrs(), AttrDefList::Create(&def, 1).Get());
  }
  std::string Dump(const SgmlDoc& doc) {
    return test::DumpTree(doc.Root()) + " | " + test::DumpText(doc) + " | " +
           test::DumpMarks(doc);
  }
  ElemNode* Child(const SgmlDoc& doc, int i) {
    ElemNode* e = doc.Root()->FirstChild();
    while (i-- > 0) e = e->NextSibling();
    return e;
  }

  test::TestContext context_;
  Dtd* targetDtd_ = new Dtd;
  Dtd* otherDtd_ = new Dtd;
  SgmlDoc* target_ = new SgmlDoc;
  SgmlDoc* other_ = new SgmlDoc;
};

TEST_F(MergeDocTest, RefusesToMergeADocumentIntoItself) {
  test::BuildDoc(*targetDtd_, *target_, "<D><A>aa</A></D>");
  std::string before = Dump(*target_);
  EXPECT_EQ(target_->MergeDoc(Child(*target_, 0), *target_), 0);
  EXPECT_EQ(Dump(*target_), before);
}

TEST_F(MergeDocTest, RefusesATypeThatDeclaresOneAttributeMore) {
  Declare(*targetDtd_, "X", "ID", kReservedId, kAttrDefId);
  Declare(*otherDtd_, "X", "ID", kReservedId, kAttrDefId);
  Declare(*otherDtd_, "X", "EXTRA", kReservedCdata, 0);
  test::BuildDoc(*targetDtd_, *target_, "<D><X>aa</X>{LF}{P7:pi}</D>");
  test::BuildDoc(*otherDtd_, *other_, "<X>bb</X>");
  std::string before = Dump(*target_);
  EXPECT_EQ(target_->MergeDoc(Child(*target_, 0), *other_), 0);
  EXPECT_EQ(Dump(*target_), before);
}

TEST_F(MergeDocTest, RefusesATextPastTwentyFourBits) {
  std::string big(0xFFFFFF - 4, 'x');
  test::BuildDoc(*targetDtd_, *target_, "<D>" + big + "</D>");
  test::BuildDoc(*otherDtd_, *other_, "<O>12345</O>");
  std::string before = test::DumpTree(target_->Root()) + test::DumpMarks(*target_);
  EXPECT_EQ(target_->MergeDoc(target_->Root(), *other_), 0);
  EXPECT_EQ(test::DumpTree(target_->Root()) + test::DumpMarks(*target_), before);
  EXPECT_EQ(target_->TextLength(), 0xFFFFFF - 4);
  other_->Release();
  other_ = new SgmlDoc;
  test::BuildDoc(*otherDtd_, *other_, "<O>1234</O>");
  EXPECT_EQ(target_->MergeDoc(target_->Root(), *other_), 1);
  EXPECT_EQ(target_->TextLength(), 0xFFFFFF);
}

TEST_F(MergeDocTest, InsertsTreeTextMarksAndIds) {
  Declare(*targetDtd_, "S", "ID", kReservedId, kAttrDefId);
  Declare(*otherDtd_, "S", "ID", kReservedId, kAttrDefId);
  test::BuildDoc(*targetDtd_, *target_,
                 "<D><A>a{LF}<S id=t1>a</S></A><B>bb{PI:pi}b</B>{P9:p9}{P7:p7x}</D>");
  test::BuildDoc(*otherDtd_, *other_, "<O>o<S id=o1>o{TAB}</S><S id=t1>o{PI:q}</S>{P7:zz}</O>");
  ASSERT_EQ(Dump(*target_),
            "D[0,8](A[0,3](S[2,3]#t1) B[3,8]) | a abbpibp9p7x | 1@1-2 6@5-7 9@8-10 7@10-13");
  ASSERT_EQ(Dump(*other_),
            "O[0,5](S[1,3]#o1 S[3,5]#t1) | oo oqzz | 2@2-3 6@4-5 7@5-7");
  ElemNode* ownT1 = target_->FindById("t1");

  EXPECT_EQ(target_->MergeDoc(Child(*target_, 0), *other_), 1);
  // The other's text goes in at A's end (3); later elements start 5 bytes later, ancestors end
  // 5 bytes later; the prolog texts follow the root, kind 7 before kind 9; the other's marks
  // come in at +3, its prolog mark stays behind.
  EXPECT_EQ(Dump(*target_),
            "D[0,13](A[0,8](S[2,3]#t1 O[3,8](S[4,6]#o1 S[6,8]#t1)) B[8,13]) | "
            "a aoo oqbbpibp7xp9 | 1@1-2 2@5-6 6@7-8 6@10-12 7@13-16 9@16-18");
  EXPECT_EQ(target_->FirstPrologMark()->Kind(), 7);
  EXPECT_EQ(target_->FirstPrologMark()->Position(), 13u);
  EXPECT_EQ(target_->FindById("t1"), ownT1);
  EXPECT_EQ(target_->FindById("o1"), Child(*target_, 0)->FirstChild()->NextSibling()->FirstChild());
  // O was new to the target: a copy of the other's type, used through the target's own record.
  ElementType* o = Child(*target_, 0)->FirstChild()->NextSibling()->Type();
  EXPECT_NE(o, otherDtd_->FindElemType("O"));
  EXPECT_EQ(target_->FirstElementType()->Type(), o);
  // S was known: the target's own type.
  EXPECT_EQ(target_->FindById("o1")->Type(), targetDtd_->FindElemType("S"));
  other_->Release();
  other_ = nullptr;
  // The copied values name the other's definitions, which the target holds past the other's DTD.
  std::exchange(otherDtd_, nullptr)->Release();
  EXPECT_STREQ(target_->FindById("o1")->GetAttrs()[0]->NameText(), "ID");
  std::string buffer(32, '\0');
  EXPECT_EQ(target_->CopyText(buffer.data(), 0, 13), 10);
  EXPECT_EQ(buffer.substr(0, 10), "a\naoo\tobbb");
}

TEST_F(MergeDocTest, ReformatsTheTargetsDisplaysOnce) {
  test::TestEngine engine;
  engine.Start();
  test::FakeWorld world(*engine.Context());
  world.Name(target_, "T");
  test::BuildDoc(*targetDtd_, *target_, "<D><A>a</A></D>");
  test::BuildDoc(*otherDtd_, *other_, "<O>o</O>");
  EXPECT_EQ(target_->MergeDoc(target_->Root(), *other_), 1);
  EXPECT_EQ(world.LogText(), "reformat T");
  EXPECT_EQ(target_->MergeDoc(target_->Root(), *target_), 0);
  EXPECT_EQ(world.LogText(), "reformat T");
  // Their text lives in the engine's block cache: the documents go before the engine does.
  std::exchange(target_, nullptr)->Release();
  std::exchange(other_, nullptr)->Release();
}

TEST_F(MergeDocTest, EqualPositionsPutTheCopyFirst) {
  test::BuildDoc(*targetDtd_, *target_, "<D><A>a</A>{LF}</D>");
  test::BuildDoc(*otherDtd_, *other_, "<O>{LF}</O>");
  // A ends at 1, where the target's line end lies; the copy at 1 comes before it, moved to 2.
  EXPECT_EQ(target_->MergeDoc(Child(*target_, 0), *other_), 1);
  EXPECT_EQ(test::DumpMarks(*target_), "1@1-2 1@2-3");
  EXPECT_EQ(test::DumpTree(target_->Root()), "D[0,3](A[0,2](O[1,2]))");
}

}  // namespace
}  // namespace vm
