// Documents with external data entities: references in content, hotspots and merges.
#include <gtest/gtest.h>

#include <string>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Runs external data entities through documents built from short texts: reading data attributes
// through a reference, joining a copied hotspot to its graphic, and merging one document into
// another. The fixture declares the notation CGM with two defaulted attributes, and both documents
// share its one DTD. Tests add entities to a document's table before building the text that names
// them. Use counts show who keeps an entity alive once tables, nodes and marks all point at it.
CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

class DataEntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CGM with data attributes SCALE (default 100) and ROTATE (default 0).
    cgm_ = dtd_->AddNotation(MakeCounted<Notation>("CGM"));
    AttrDef* defs[2] = {
        dtd_->DefineAttr(Name("SCALE"), kReservedCdata, 0, 0, nullptr, Name("100")),
        dtd_->DefineAttr(Name("ROTATE"), kReservedCdata, 0, 0, nullptr, Name("0")),
    };
    // AddFigure builds its values against this definition. ROTATE is not kept: no entity here
    // gives it, so a value for it can only come from the notation's default.
    scale_ = defs[0];
    AttrDefSet::MergeDeclared(cgm_->Attrs(), AttrDefList::Create(defs, 2).Get());
  }
  void TearDown() override {
    // The merge test releases other_ itself and sets it to null, so the pointers are tested here
    // to avoid a second release.
    if (target_) target_->Release();
    if (other_) other_->Release();
    dtd_->Release();
  }
  // An external entity of the notation CGM with SCALE given, added to the document.
  ExternalEntity* AddFigure(SgmlDoc& doc, const char* name, const char* file, const char* scale) {
    auto* entity = new ExternalEntity(nullptr, nullptr, name, file, nullptr, kExtGeneralEntity);
    entity->SetType(kReservedNdata);
    entity->SetNotation(cgm_);
    // One slot, because only SCALE is given; ROTATE stays absent from the entity itself.
    AttrValueArray values = NewAttrValueArray(1);
    values[0] = new AttrValue(scale_, std::string_view(scale));
    entity->SetDataAttrs(values);
    // The entity's first use passes to the document's table, so the returned pointer is borrowed
    // and lasts only while the table or another holder keeps the entity.
    doc.AddEntity(entity);
    return entity;
  }
  ElemNode* Child(SgmlDoc& doc, int i) {
    // Counts elements from 0 and passes over text: in "a{ENT:fig1}b" child 0 is the reference. The
    // caller must keep i within the number of children, as the walk does not test for null.
    ElemNode* e = doc.Root()->FirstChild();
    while (i-- > 0) e = e->NextSibling();
    return e;
  }

  test::TestContext context_{"/tmp", "/home/engine/"};
  Dtd* dtd_ = new Dtd;
  Notation* cgm_ = nullptr;
  AttrDef* scale_ = nullptr;
  SgmlDoc* target_ = new SgmlDoc;
  SgmlDoc* other_ = new SgmlDoc;
};

TEST_F(DataEntityTest, AReferenceReadsTheEntitysValuesThenTheNotationsDefaults) {
  ExternalEntity* fig = AddFigure(*target_, "fig1", "fig1.cgm", "50");
  test::BuildDoc(*dtd_, *target_, "<D>a{ENT:fig1}b</D>");
  ElemNode* ref = Child(*target_, 0);
  EXPECT_STREQ(ref->TypeNameText(), "#CGM");
  EXPECT_EQ(ref->GetEntity(), fig);
  EXPECT_STREQ(ref->GetAttr("scale"), "50");
  EXPECT_STREQ(ref->GetAttr("ROTATE"), "0");
  // A name that neither the entity nor the notation declares gives null rather than an empty
  // string.
  EXPECT_EQ(ref->GetAttr("WIDTH"), nullptr);
  EXPECT_EQ(ref->Flags() & kNodeNoContent, 0);
  // The reference takes one text position of its own, from 1 to 2, with "a" before it at 0 and "b"
  // after it at 2.
  EXPECT_EQ(test::DumpMarks(*target_), "4@1-2");
  auto* mark = static_cast<EntityRefMark*>(target_->Marks().First());
  EXPECT_EQ(mark->GetEntity(), fig);
  EXPECT_STREQ(mark->GetDataAttr("SCALE"), "50");
  EXPECT_EQ(fig->UseCount(), 2u);  // the table's and the node's; the parser's mark borrows
  std::string buffer(8, '\0');
  // Three positions are asked for but two bytes come back, since the reference's position yields
  // no text.
  EXPECT_EQ(target_->CopyText(buffer.data(), 0, 3), 2);
  EXPECT_EQ(buffer.substr(0, 2), "ab");
}

TEST_F(DataEntityTest, ACopiedHotspotJoinsTheRecordOfItsGraphic) {
  AddFigure(*target_, "pic", "pic.cgm", "10");
  test::BuildDoc(*dtd_, *target_, "<D>x</D>");
  test::BuildDoc(*dtd_, *other_, "<O><HS hytime=HOTSPOT graphic=pic>a</HS></O>");
  // Both documents use the same DTD, so each type's slot names the type itself before the clone.
  for (ElementType* t = dtd_->FirstElemType(); t; t = dtd_->NextElemType()) t->SetUserSlot(t);
  // Only target_ has an entity "pic", so the hotspot can find its graphic only in the document it
  // is copied into.
  ElemNode* copy = other_->Root()->CloneInto(*target_, 1);
  target_->Root()->AppendChild(copy);
  GraphicHotspots* record = target_->Hotspots().First();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->GetEntity()->GetName(), "pic");
  EXPECT_EQ(record->FirstElement(), copy->FirstChild());
  EXPECT_EQ(GraphicHotspots::NextElement(record->FirstElement()), nullptr);
  EXPECT_EQ(target_->Hotspots().Find(target_->FindEntity("pic")), record);
  EXPECT_EQ(target_->Hotspots().FindSame(target_->FindEntity("pic")), record);
}

TEST_F(DataEntityTest, AMergeClonesExternalEntitiesAndKeepsTheTargetsNames) {
  // Both documents define "shared" with different files; the merge must leave this object in
  // place.
  ExternalEntity* own = AddFigure(*target_, "shared", "target.cgm", "1");
  AddFigure(*other_, "shared", "other.cgm", "2");
  ExternalEntity* theirs = AddFigure(*other_, "fig", "fig.cgm", "3");
  other_->AddEntity(new InternalEntity("text", 0, "not copied"));
  test::BuildDoc(*dtd_, *target_, "<D>t</D>");
  test::BuildDoc(*dtd_, *other_, "<O>o{ENT:fig}</O>");
  EXPECT_EQ(target_->MergeDoc(target_->Root(), *other_), 1);
  EXPECT_EQ(target_->FindEntityExact("shared"), own);
  ASSERT_NE(target_->FindEntityExact("fig"), nullptr);
  EXPECT_NE(target_->FindEntityExact("fig"), theirs);
  EXPECT_EQ(*target_->FindEntityExact("fig")->GetExtId()->GetPath(), *theirs->GetPath());
  EXPECT_EQ(target_->FindEntityExact("text"), nullptr);
  // In the merged text "t" is at 0 and "o" at 1, which puts the copied reference at 2-3.
  EXPECT_EQ(test::DumpMarks(*target_), "4@2-3");
  // The copied node and mark hold the other document's entity.
  EXPECT_EQ(static_cast<EntityRefMark*>(target_->Marks().First())->GetEntity(), theirs);
  // Two uses belong to the other document, its table's and its node's, and two to the copied node
  // and mark. Releasing that document leaves the last two, which is why SCALE can still be read
  // below.
  EXPECT_EQ(theirs->UseCount(), 4u);
  other_->Release();
  other_ = nullptr;
  EXPECT_EQ(theirs->UseCount(), 2u);
  EXPECT_STREQ(target_->Root()->FirstChild()->FirstChild()->GetAttr("SCALE"), "3");
}

}  // namespace
}  // namespace vm
