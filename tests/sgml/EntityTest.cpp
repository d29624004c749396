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
  // Type 0, character data and specific data keep the text bare; the five markup types get their
  // delimiters when the entity is built.
  for (const Case& c : cases) {
    InternalEntity entity("e", c.type, "xyz");
    EXPECT_STREQ(entity.GetText(), c.stored) << c.type;
    Entity* clone = entity.Clone();
    // A clone must take over the stored text as it is. Passing it through the constructor's
    // wrapping again would turn "<xyz>" into "<<xyz>>".
    EXPECT_STREQ(clone->GetText(), c.stored) << c.type;
    EXPECT_STREQ(clone->GetName(), "e");
    EXPECT_EQ(clone->GetType(), c.type);
    clone->Dispose();
  }
}

TEST(EntityTableTest, InternalDefaultIsCopiedUnwrapped) {
  EntityTable table;
  // The table takes over the entity, so nothing here deletes it.
  table.Add(new InternalEntity("#DEFAULT", kReservedPi, "xyz"));
  Entity* made = table.Find("undeclared");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetName(), "undeclared");
  EXPECT_EQ(made->GetType(), kReservedPi);
  // The new entity gets the asked name but the default's type and text, with one pair of
  // delimiters and not "<?<?xyz>>".
  EXPECT_STREQ(made->GetText(), "<?xyz>");
  EXPECT_EQ(table.Find("undeclared"), made);
  // The exact look-up ignores the default, so finding the name now proves that the first Find
  // added a record, which later look-ups share.
  EXPECT_EQ(table.FindExact("undeclared"), made);
}

TEST(EntityTableTest, WithoutDefaultAnUndeclaredNameIsNone) {
  EntityTable table;
  table.Add(new InternalEntity("known", 0, "text"));
  EXPECT_EQ(table.Find("unknown"), nullptr);
  // A failed Find must not leave a record behind; the count of one below confirms it.
  EXPECT_EQ(table.FindExact("unknown"), nullptr);
  EXPECT_EQ(table.FirstRecord(), table.FindExact("known"));
  EXPECT_EQ(table.RecordCount(), 1u);
}

TEST(EntityTableTest, TheFirstOfTwoEqualNamesStays) {
  EntityTable table;
  Entity* first = table.Add(new InternalEntity("dup", 0, "first"));
  Entity* kept = table.Add(new InternalEntity("dup", 0, "second"));  // deleted: ASan sees leaks
  // Add answers the entity that is in the table. A caller must go on with that pointer, since the
  // one it passed in may be gone.
  EXPECT_EQ(kept, first);
  EXPECT_STREQ(table.FindExact("dup")->GetText(), "first");
}

TEST(NotationTest, NeverDeclaredHasNoSystemIdAndIsFoundByName) {
  Dtd dtd;
  Notation* used = dtd.AddNotation(MakeCounted<Notation>("TIFF"));
  EXPECT_TRUE(used->NeverDeclared());
  EXPECT_EQ(used->GetSystemId(), nullptr);
  EXPECT_EQ(dtd.FindNotation("TIFF"), used);
  // Notation names are compared with case, unlike public identifiers, which are normalised to
  // capitals.
  EXPECT_EQ(dtd.FindNotation("tiff"), nullptr);

  CountedRef<Notation> copy = Notation::Copy(used);
  EXPECT_TRUE(copy->NeverDeclared());
  EXPECT_EQ(copy->GetSystemId(), nullptr);
  copy->SetSystemId("viewer.exe");
  EXPECT_STREQ(copy->GetSystemId(), "viewer.exe");
  copy->SetSystemId(nullptr);
  EXPECT_EQ(copy->GetSystemId(), nullptr);
  // Clearing the system identifier does not make the notation undeclared again. A null system
  // identifier therefore does not tell the two states apart; the flag does, and Copy carries it
  // along.
  EXPECT_FALSE(copy->NeverDeclared());
  CountedRef<Notation> copyAgain = Notation::Copy(copy.Get());
  EXPECT_FALSE(copyAgain->NeverDeclared());
}

TEST(NotationTest, PublicIdIsNormalisedAndCopied) {
  CountedRef<Notation> notation = MakeCounted<Notation>("CGM");
  notation->SetPublicId("  -//Acme//NOTATION   cgm\tpicture// EN ");
  // Blanks at both ends go, a run of blanks or a tab becomes one space, and letters become
  // capitals. The single space before EN stays, since blanks are not removed around the slashes.
  EXPECT_STREQ(notation->GetPublicId(), "-//ACME//NOTATION CGM PICTURE// EN");
  notation->SetSystemId("cgm.exe");
  CountedRef<Notation> copy = Notation::Copy(notation.Get());
  EXPECT_STREQ(copy->GetPublicId(), "-//ACME//NOTATION CGM PICTURE// EN");
  EXPECT_STREQ(copy->GetSystemId(), "cgm.exe");
  notation->SetPublicId(nullptr);
  EXPECT_EQ(notation->GetPublicId(), nullptr);
}

TEST(NotationTest, AddKeepsTheFirstOfTwoEqualNames) {
  Dtd dtd;
  Notation* first = dtd.AddNotation(MakeCounted<Notation>("EPS"));
  first->SetSystemId("first");
  // The first notation has its system identifier already, so the look-up below can tell which of
  // the two was kept.
  EXPECT_EQ(dtd.AddNotation(MakeCounted<Notation>("EPS")), first);  // the second goes at once
  EXPECT_STREQ(dtd.FindNotation("EPS")->GetSystemId(), "first");
}

}  // namespace
}  // namespace vm
