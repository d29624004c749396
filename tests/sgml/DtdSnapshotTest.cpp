// DTD snapshots and the DTDs and documents parsed against them.
#include "sgml/model/DtdSnapshot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/StyleSpec.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Checks that a snapshot taken from a DTD and a document goes on answering once both sources are
// gone, and that DTDs and documents laid over it join its tables with their own. The fixture fills
// the two sources, takes the snapshot and releases the sources before a test body runs. The tests
// then put a SnapshotDtd or SnapshotDoc on that one snapshot. A SnapshotDoc holds a use of it, so
// a test releases what it made before TearDown gives up the fixture's use.
CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

ElementType* Type(Dtd& dtd, const char* name) {
  return ElementType::FindOrCreate(dtd.ElemTypes(), Name(name).Get());
}

class DtdSnapshotTest : public ::testing::Test {
 protected:
  // A snapshot of a DTD with types BOOK and P, a definition of ALIGN, the notation TIFF, the
  // parameter entities %common and #DEFAULT, and a document with the general entity "chap", a
  // #DEFAULT and a TAGLINK rule. Both sources are gone afterwards.
  void SetUp() override {
    auto* dtd = new Dtd;
    Type(*dtd, "BOOK")->SetFlags(kElemOmitEnd);
    AttrDef* align = dtd->DefineAttr(Name("ALIGN"), kReservedCdata, 0, 0, nullptr, Name("left"));
    AttrDefSet::MergeDeclared(Type(*dtd, "P")->Attrs(), AttrDefList::Create(&align, 1).Get());
    dtd->AddNotation(MakeCounted<Notation>("TIFF"))->SetSystemId("tiffview");
    dtd->AddEntity(new InternalEntity("common", 0, "snap-common"));
    dtd->AddEntity(new InternalEntity("#DEFAULT", 0, "snap-default"));
    auto* doc = new SgmlDoc;
    doc->AddEntity(new InternalEntity("chap", 0, "snap-chap"));
    doc->AddEntity(new InternalEntity("#DEFAULT", 0, "snap-gen-default"));
    doc->LinkRules().AddTagLink("XREF", nullptr, "TEI-P3", nullptr);
    dtdId_ = ExtId::Make(nullptr, nullptr, "book", "book.dtd", nullptr);
    // The identifier and the style specification have to be in place before the snapshot is
    // constructed, since the tests expect to get both back through it.
    dtd->SetId(dtdId_.Get());
    spec_ = StyleSpec::Make(nullptr, nullptr, "BOOK", "book.ssh", StyleSpec::kStyleSheet);
    doc->StyleSpecs().push_back(spec_);
    snapshotId_ = ExtId::Make(nullptr, nullptr, "hdtd", "hdtd.sgm", nullptr);
    snapshot_ = new DtdSnapshot(snapshotId_.Get(), *dtd, *doc);
    // Giving up the only uses held here means that a later lookup can succeed only through what
    // the snapshot itself keeps alive.
    doc->Release();
    dtd->Release();
  }
  void TearDown() override { snapshot_->Release(); }

  // Declared first, so it is constructed before the counted references below and destroyed after
  // them.
  test::TestContext context_{"/tmp", "/home/engine/"};
  CountedRef<ExtId> dtdId_;
  CountedRef<ExtId> snapshotId_;
  CountedRef<StyleSpec> spec_;
  // A plain pointer that carries one use, given back by hand in TearDown; the use counts in the
  // tests include it.
  DtdSnapshot* snapshot_ = nullptr;
};

TEST_F(DtdSnapshotTest, OutlivesItsDtdAndDocument) {
  ElementType* book = snapshot_->FindElemType("BOOK");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->Flags(), kElemOmitEnd);
  EXPECT_STREQ(snapshot_->FindElemType("P")->Attrs().Find("ALIGN")->DefaultValue()->Text(),
               "left");
  EXPECT_STREQ(snapshot_->FindNotation("TIFF")->GetSystemId(), "tiffview");
  EXPECT_STREQ(snapshot_->FindParamEntity("common")->GetText(), "snap-common");
  EXPECT_STREQ(snapshot_->FindGenEntity("chap")->GetText(), "snap-chap");
  EXPECT_NE(snapshot_->AttrGroups().Find("ALIGN", 5), nullptr);
  EXPECT_TRUE(snapshot_->LinkRules().HasTagLinks("XREF"));
}

TEST_F(DtdSnapshotTest, SnapshotDtdLooksInItsOwnTablesFirst) {
  auto* dtd = new SnapshotDtd(snapshot_);
  // Creation goes to the DTD's own table even though the snapshot already has a P, so two types of
  // that name now exist.
  Type(*dtd, "P");  // its own P
  dtd->AddNotation(MakeCounted<Notation>("CGM"));
  dtd->AddEntity(new InternalEntity("common", 0, "own-common"));
  EXPECT_NE(dtd->FindElemType("P"), snapshot_->FindElemType("P"));
  EXPECT_EQ(dtd->FindElemType("BOOK"), snapshot_->FindElemType("BOOK"));
  EXPECT_EQ(dtd->FindNotation("TIFF"), snapshot_->FindNotation("TIFF"));
  EXPECT_NE(dtd->FindNotation("CGM"), nullptr);
  EXPECT_STREQ(dtd->FindEntity("common")->GetText(), "own-common");
  // The snapshot's "#DEFAULT" answers before the DTD's own, and its copy stays in the snapshot.
  dtd->AddEntity(new InternalEntity("#DEFAULT", 0, "own-default"));
  // No table declares "other", so the lookup falls through to "#DEFAULT" and leaves an entity
  // under the new name.
  EXPECT_STREQ(dtd->FindEntity("other")->GetText(), "snap-default");
  EXPECT_NE(snapshot_->ParamEntities().FindExact("other"), nullptr);
  EXPECT_EQ(dtd->FindEntityExact("other"), nullptr);

  // Both P types have the same text, so the DTD's own one gets a prefix; without it the set would
  // merge the two and hide a missing one.
  std::set<std::string> types;
  for (ElementType* t = dtd->FirstElemType(); t; t = dtd->NextElemType()) {
    types.insert(std::string(t == dtd->ElemTypes().Find("P", 1) ? "own " : "") + t->NameText());
  }
  EXPECT_EQ(types, (std::set<std::string>{"own P", "BOOK", "P"}));
  // The DTD's own CGM and the snapshot's TIFF.
  int notations = 0;
  for (Notation* n : dtd->EachNotation()) notations += n != nullptr;
  EXPECT_EQ(notations, 2);
  // This count depends on the earlier lookup of "other": without the entity that lookup added, the
  // walk would give 4.
  int entities = 0;
  for (Entity* e : dtd->EachParamEntity()) entities += e != nullptr;
  EXPECT_EQ(entities, 2 + 3);  // own common and #DEFAULT; the snapshot's common, #DEFAULT, other
  // The one group is the snapshot's ALIGN; the DTD's own P came without attribute definitions.
  int groups = 0;
  for (AttrGroup* g : dtd->EachAttrGroup()) groups += g != nullptr;
  EXPECT_EQ(groups, 1);
  dtd->Release();
  EXPECT_EQ(snapshot_->UseCount(), 1u);
}

TEST_F(DtdSnapshotTest, SnapshotDocPrefersItsOwnEntitiesAndCarriesTheLinkRules) {
  auto* doc = new SnapshotDoc(nullptr, snapshot_);
  EXPECT_EQ(snapshot_->UseCount(), 2u);
  doc->AddEntity(new InternalEntity("chap", 0, "own-chap"));
  EXPECT_STREQ(doc->FindEntity("chap")->GetText(), "own-chap");
  // The text is that of the general "#DEFAULT", not the parameter one, so the snapshot keeps the
  // two kinds of entity apart.
  EXPECT_STREQ(doc->FindEntity("other")->GetText(), "snap-gen-default");
  EXPECT_TRUE(doc->LinkRules().HasTagLinks("XREF"));
  // As with the DTD, the lookup of "other" has to come first; it supplies the third of the
  // snapshot's entities.
  int entities = 0;
  for (Entity* e = doc->FirstEntity(); e; e = doc->NextEntity()) ++entities;
  EXPECT_EQ(entities, 1 + 3);  // own chap; the snapshot's chap, #DEFAULT and other
  doc->Release();
  EXPECT_EQ(snapshot_->UseCount(), 1u);
}

TEST_F(DtdSnapshotTest, DocumentsTakeTheIdentifiersAndStyleSpecifications) {
  EXPECT_EQ(snapshot_->Id(), snapshotId_.Get());
  EXPECT_EQ(snapshot_->DtdId(), dtdId_.Get());
  CountedRef<ExtId> docId = ExtId::Make(nullptr, nullptr, "d", "d.sgm", nullptr);
  auto* doc = new SnapshotDoc(docId.Get(), snapshot_);
  EXPECT_EQ(doc->Entity(), docId.Get());
  EXPECT_EQ(doc->DtdId(), dtdId_.Get());
  ASSERT_EQ(doc->StyleSpecs().size(), 1u);
  EXPECT_EQ(doc->StyleSpecs()[0].Get(), spec_.Get());
  EXPECT_EQ(spec_->UseCount(), 3u);  // the test's, the snapshot's and the document's
  doc->Release();
  EXPECT_EQ(spec_->UseCount(), 2u);
  // Neither the source DTD nor the released document still holds the identifier.
  EXPECT_EQ(dtdId_->UseCount(), 2u);  // the test's and the snapshot's
}

TEST_F(DtdSnapshotTest, ResetElemFlagsClearsTheUsedByte) {
  auto* dtd = new SnapshotDtd(snapshot_);
  auto* doc = new SnapshotDoc(nullptr, snapshot_);
  // The DTD has no types of its own, so the build finds BOOK and P in the snapshot and marks the
  // shared types as used.
  test::BuildDoc(*dtd, *doc, "<BOOK><P>x</P></BOOK>");
  EXPECT_EQ(doc->Root()->Type(), snapshot_->FindElemType("BOOK"));
  EXPECT_EQ(snapshot_->FindElemType("BOOK")->Used(), 1);
  EXPECT_EQ(snapshot_->FindElemType("P")->Used(), 1);
  // Called while the document still stands: the reset clears the mark whether or not nodes refer
  // to the types.
  snapshot_->ResetElemFlags();
  EXPECT_EQ(snapshot_->FindElemType("BOOK")->Used(), 0);
  EXPECT_EQ(snapshot_->FindElemType("P")->Used(), 0);
  doc->Release();
  dtd->Release();
}

}  // namespace
}  // namespace vm
