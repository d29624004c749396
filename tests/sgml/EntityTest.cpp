// Internal entities, entity tables with "#DEFAULT", and notations.
#include "sgml/model/Entity.h"

#include <gtest/gtest.h>

#include "sgml/model/Dtd.h"
#include "sgml/model/EntityTable.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlTables.h"

namespace vm {
namespace {

TEST(InternalEntityTest, MarkupTypesStoreTheirTextWrapped) {
  struct Case {
    int type;
    const char* stored;
  } cases[] = {
      {kReservedPi, "<?xyz>"},        {kReservedStarttag, "<xyz>"}, {kReservedEndtag, "</xyz>"},
      {kReservedMs, "<![xyz]]>"},     {kReservedMd, "<!xyz>"},      {0, "xyz"},
      {kReservedCdata, "xyz"},        {kReservedSdata, "xyz"},
  };
  for (const Case& c : cases) {
    InternalEntity entity("e", c.type, "xyz");
    EXPECT_STREQ(entity.GetText(), c.stored) << c.type;
    Entity* clone = entity.Clone();
    EXPECT_STREQ(clone->GetText(), c.stored) << c.type;
    EXPECT_STREQ(clone->GetName(), "e");
    EXPECT_EQ(clone->GetType(), c.type);
    clone->Dispose();
  }
}

TEST(EntityTableTest, InternalDefaultIsCopiedUnwrapped) {
  EntityTable table;
  table.Add(new InternalEntity("#DEFAULT", kReservedPi, "xyz"));
  Entity* made = table.Find("undeclared");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetName(), "undeclared");
  EXPECT_EQ(made->GetType(), kReservedPi);
  EXPECT_STREQ(made->GetText(), "<?xyz>");
  EXPECT_EQ(table.Find("undeclared"), made);
  EXPECT_EQ(table.FindExact("undeclared"), made);
}

TEST(EntityTableTest, WithoutDefaultAnUndeclaredNameIsNone) {
  EntityTable table;
  table.Add(new InternalEntity("known", 0, "text"));
  EXPECT_EQ(table.Find("unknown"), nullptr);
  EXPECT_EQ(table.FindExact("unknown"), nullptr);
  EXPECT_EQ(table.First(), table.FindExact("known"));
  EXPECT_EQ(table.Next(), nullptr);
}

TEST(EntityTableTest, TheFirstOfTwoEqualNamesStays) {
  EntityTable table;
  Entity* first = table.Add(new InternalEntity("dup", 0, "first"));
  Entity* kept = table.Add(new InternalEntity("dup", 0, "second"));  // deleted: ASan sees leaks
  EXPECT_EQ(kept, first);
  EXPECT_STREQ(table.FindExact("dup")->GetText(), "first");
}

TEST(NotationTest, NeverDeclaredHasNoSystemIdAndIsFoundByName) {
  Dtd dtd;
  Notation* used = dtd.AddNotation(new Notation("TIFF"));
  EXPECT_TRUE(used->NeverDeclared());
  EXPECT_EQ(used->GetSystemId(), nullptr);
  EXPECT_EQ(dtd.FindNotation("TIFF"), used);
  EXPECT_EQ(dtd.FindNotation("tiff"), nullptr);

  Notation* copy = Notation::Copy(used);
  EXPECT_TRUE(copy->NeverDeclared());
  EXPECT_EQ(copy->GetSystemId(), nullptr);
  copy->SetSystemId("viewer.exe");
  EXPECT_STREQ(copy->GetSystemId(), "viewer.exe");
  copy->SetSystemId(nullptr);
  EXPECT_EQ(copy->GetSystemId(), nullptr);
  EXPECT_FALSE(copy->NeverDeclared());
  Notation* copyAgain = Notation::Copy(copy);
  EXPECT_FALSE(copyAgain->NeverDeclared());
  copy->Release();
  copyAgain->Release();
}

TEST(NotationTest, PublicIdIsNormalisedAndCopied) {
  auto* notation = new Notation("CGM");
  notation->SetPublicId("  -//Acme//NOTATION   cgm\tpicture// EN ");
  EXPECT_STREQ(notation->GetPublicId(), "-//ACME//NOTATION CGM PICTURE// EN");
  notation->SetSystemId("cgm.exe");
  Notation* copy = Notation::Copy(notation);
  EXPECT_STREQ(copy->GetPublicId(), "-//ACME//NOTATION CGM PICTURE// EN");
  EXPECT_STREQ(copy->GetSystemId(), "cgm.exe");
  notation->SetPublicId(nullptr);
  EXPECT_EQ(notation->GetPublicId(), nullptr);
  notation->Release();
  copy->Release();
}

TEST(NotationTest, AddKeepsTheFirstOfTwoEqualNames) {
  Dtd dtd;
  Notation* first = dtd.AddNotation(new Notation("EPS"));
  first->SetSystemId("first");
  Notation* second = new Notation("EPS");
  EXPECT_EQ(dtd.AddNotation(second), first);  // the second is released at once
  EXPECT_STREQ(dtd.FindNotation("EPS")->GetSystemId(), "first");
}

}  // namespace
}  // namespace vm
