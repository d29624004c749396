// External entities: copies under new names, sameness, "#DEFAULT" and data attributes.
#include "sgml/model/ExternalEntity.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/WebDocList.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Relative system identifiers resolve against the folder in base_, so "pics/fig1.tif" becomes
// "/data/manual/pics/fig1.tif". The fixture does not track its entities: a test disposes of what
// Make returns or hands it to a table.
class ExternalEntityTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the context still exists, and after the test body
  // has disposed of entities whose values point at this DTD's attribute definitions.
  void TearDown() override { dtd_->Release(); }
  ExternalEntity* Make(const char* name, const char* systemId, const char* publicId = nullptr) {
    return new ExternalEntity(nullptr, base_.Get(), name, systemId, publicId, kExtGeneralEntity);
  }
  // The caller gets one use of the notation and gives it back with Release; SetNotation takes a
  // use of its own.
  Notation* NewNotation(const char* name, const char* publicId, const char* systemId) {
    auto* n = new Notation(name);
    n->SetPublicId(publicId);
    n->SetSystemId(systemId);
    return n;
  }

  // Members are initialised in this order and destroyed in reverse: the context is up before base_
  // interns its text in the engine's name table.
  test::TestContext context_{"/tmp", "/home/engine/"};
  CountedRef<Atom> base_ = Atom::Intern(EngineNameTable(), "/data/manual/");
  Dtd* dtd_ = new Dtd;
};

TEST_F(ExternalEntityTest, CopyUnderANewNameTakesFolderFileIdentifiersAndNewValues) {
  ExternalEntity* source = Make("fig1", "pics/fig1.tif", "-//Acme//NONSGML fig1//EN");
  source->SetType(kReservedNdata);
  Notation* tiff = NewNotation("TIFF", nullptr, nullptr);
  source->SetNotation(tiff);
  AttrDef* scale = dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "SCALE"), kReservedCdata,
                                    kReservedImplied, 0, nullptr, nullptr);
  // One value takes one slot; a null entry follows it, which the copy must have too, at index 1.
  AttrValueArray values = NewAttrValueArray(1);
  values[0] = new AttrValue(scale, std::string_view("50"));
  source->SetDataAttrs(values);

  auto* copy = static_cast<ExternalEntity*>(source->CloneAs("other"));
  EXPECT_STREQ(copy->GetName(), "other");
  // The folder part has moved into the resolved location, so the copy's system identifier is the
  // bare file name while its path stays the same.
  EXPECT_STREQ(copy->GetSystemId(), "fig1.tif");
  EXPECT_EQ(copy->GetPath(), source->GetPath());
  EXPECT_EQ(*copy->GetPath(), "/data/manual/pics/fig1.tif");
  EXPECT_STREQ(copy->GetPublicId(), "-//ACME//NONSGML FIG1//EN");
  EXPECT_EQ(copy->GetType(), kReservedNdata);
  EXPECT_EQ(copy->GetNotation(), tiff);
  // One use from NewNotation, one held by the source and one by the copy.
  EXPECT_EQ(tiff->UseCount(), 3u);
  // The array and its values are duplicated and only the definition is shared, so disposing of one
  // entity leaves the other's values alone.
  ASSERT_NE(copy->GetDataAttrs(), source->GetDataAttrs());
  EXPECT_NE(copy->GetDataAttrs()[0], source->GetDataAttrs()[0]);
  EXPECT_EQ(copy->GetDataAttrs()[0]->Def(), scale);
  EXPECT_EQ(copy->GetDataAttrs()[0]->Value(), source->GetDataAttrs()[0]->Value());
  EXPECT_EQ(copy->GetDataAttrs()[1], nullptr);
  copy->Dispose();
  source->Dispose();
  tiff->Release();
}

TEST_F(ExternalEntityTest, CopyOfAnEntityWithoutSystemIdHasNone) {
  ExternalEntity* source = Make("logo", nullptr, "-//Acme//NONSGML logo//EN");
  auto* copy = static_cast<ExternalEntity*>(source->Clone());
  // A missing system identifier stays null and does not become the base folder or an empty name.
  EXPECT_EQ(copy->GetSystemId(), nullptr);
  EXPECT_STREQ(copy->GetPublicId(), "-//ACME//NONSGML LOGO//EN");
  EXPECT_STREQ(copy->GetName(), "logo");
  copy->Dispose();
  source->Dispose();
}

TEST_F(ExternalEntityTest, SameAsTable) {
  struct Side {
    const char* system;
    const char* notation;  // none: no notation
    const char* notationPublic;
    const char* notationSystem;
  };
  // Entities are the same when their files match and either both lack a notation or the notations
  // agree in name, public identifier or system identifier; one agreement is enough. Identifiers
  // missing on both sides do not count as agreement: TIFF and CGM without any stay different. The
  // entities are named "a" and "b" in each row, so their own names play no part.
  struct Case {
    const char* what;
    Side a;
    Side b;
    bool same;
  } cases[] = {
      {"no notations", {"f.tif", nullptr, nullptr, nullptr}, {"f.tif", nullptr, nullptr, nullptr},
       true},
      {"other files", {"f.tif", nullptr, nullptr, nullptr}, {"g.tif", nullptr, nullptr, nullptr},
       false},
      {"notation on one side", {"f.tif", "TIFF", nullptr, nullptr},
       {"f.tif", nullptr, nullptr, nullptr}, false},
      {"different notations", {"f.tif", "TIFF", nullptr, nullptr},
       {"f.tif", "CGM", nullptr, nullptr}, false},
      {"same notation name", {"f.tif", "TIFF", nullptr, nullptr},
       {"f.tif", "TIFF", nullptr, nullptr}, true},
      {"equal public identifiers", {"f.tif", "TIFF", "-//P//EN", nullptr},
       {"f.tif", "TIF", "-//P//EN", nullptr}, true},
      {"equal system identifiers", {"f.tif", "TIFF", "-//P//EN", "v"},
       {"f.tif", "TIF", "-//Q//EN", "v"}, true},
      {"nothing agrees", {"f.tif", "TIFF", "-//P//EN", "v"}, {"f.tif", "TIF", "-//Q//EN", "w"},
       false},
  };
  for (const Case& c : cases) {
    ExternalEntity* a = Make("a", c.a.system);
    ExternalEntity* b = Make("b", c.b.system);
    for (auto [entity, side] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
      if (!side.notation) continue;
      Notation* n = NewNotation(side.notation, side.notationPublic, side.notationSystem);
      entity->SetNotation(n);
      // The entity holds its own use by now, so Dispose below is all the cleanup a row needs.
      n->Release();
    }
    EXPECT_EQ(ExternalEntity::SameAs(*a, *b), c.same) << c.what;
    EXPECT_EQ(SameExternalEntity(a, b), c.same) << c.what;
    a->Dispose();
    b->Dispose();
  }
}

TEST_F(ExternalEntityTest, ExternalDefaultMakesOneEntityPerUndeclaredName) {
  EntityTable table;
  table.Add(Make("#DEFAULT", "graphics/default.cgm"));
  // Looking up an unknown name changes the table: it stores a copy of "#DEFAULT" under that name,
  // so the next lookup returns the same pointer.
  Entity* made = table.Find("undeclared");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetName(), "undeclared");
  ASSERT_NE(made->GetExtId(), nullptr);
  EXPECT_EQ(*made->GetExtId()->GetPath(), "/data/manual/graphics/default.cgm");
  EXPECT_EQ(table.Find("undeclared"), made);
  EXPECT_EQ(table.Add(Make("undeclared", "later.cgm")), made);  // the later one is released
}

TEST_F(ExternalEntityTest, DataAttributesComeFromTheValuesThenTheNotationsDefaults) {
  ExternalEntity* entity = Make("fig", "fig.cgm");
  EXPECT_EQ(entity->GetDataAttr("SCALE"), nullptr);  // no notation
  Notation* cgm = dtd_->AddNotation(MakeCounted<Notation>("CGM"));
  AttrDef* defs[2] = {
      dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "SCALE"), kReservedCdata, 0, 0, nullptr,
                       Atom::Intern(EngineNameTable(), "100")),
      dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "ROTATE"), kReservedCdata, 0, 0, nullptr,
                       Atom::Intern(EngineNameTable(), "0")),
  };
  // The defaults must reach the notation's own attribute set, because GetDataAttr falls back to it
  // for attributes the entity gives no value.
  AttrDefSet::MergeDeclared(cgm->Attrs(), AttrDefList::Create(defs, 2).Get());
  entity->SetNotation(cgm);
  // Only SCALE gets a value: its "50" wins over the default "100", while ROTATE falls back to "0".
  // WIDTH has no definition and yields null.
  AttrValueArray values = NewAttrValueArray(1);
  values[0] = new AttrValue(defs[0], std::string_view("50"));
  entity->SetDataAttrs(values);
  EXPECT_STREQ(entity->GetDataAttr("scale"), "50");
  EXPECT_STREQ(entity->GetDataAttr("ROTATE"), "0");
  EXPECT_EQ(entity->GetDataAttr("WIDTH"), nullptr);
  entity->Dispose();
}

TEST_F(ExternalEntityTest, WebDocListFindsBySamenessAndKeepsOneEntryWithoutEntity) {
  ExternalEntity* a = Make("a", "doc.sgm");
  ExternalEntity* sameAsA = Make("other name", "doc.sgm");
  ExternalEntity* b = Make("b", "else.sgm");
  {
    WebDocList list;
    DocRef* refA = list.FindOrAdd(a);
    EXPECT_EQ(list.FindOrAdd(sameAsA), refA);
    EXPECT_EQ(list.FindByEntity(b), nullptr);
    EXPECT_EQ(list.FindByEntity(nullptr), nullptr);
    DocRef* none = list.FindOrAdd(nullptr);
    EXPECT_EQ(list.FindOrAdd(nullptr), none);
    EXPECT_EQ(list.First(), none);
    // One use is the test's and one the list's; looking up sameAsA found the entry of a and added
    // none.
    EXPECT_EQ(a->UseCount(), 2u);
  }
  // The list gave its use back when its scope closed, so the entities can now be disposed of.
  EXPECT_EQ(a->UseCount(), 1u);
  for (ExternalEntity* e : {a, sameAsA, b}) e->Dispose();
}

}  // namespace
}  // namespace vm
