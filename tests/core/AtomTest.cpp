// Interned names: identity, lifetime through the table, wide counts and lengths.
#include "core/Atom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EngineGlobals.h"
#include "core/HashTable.h"

namespace vm {
namespace {

TEST(Atom, LivesUntilItsLastRelease) {
  NameTable table;
  Atom* first = Atom::Intern(table, "TITLE");
  Atom* second = Atom::Intern(table, "TITLE", 5);
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->UseCount(), 2u);
  EXPECT_STREQ(first->Text(), "TITLE");
  EXPECT_EQ(first->Length(), 5u);

  first->Release();
  EXPECT_EQ(table.Find("TITLE", 5), second);
  second->Release();
  // Checked through the table: the allocator may hand the same address to the next atom.
  EXPECT_EQ(table.Find("TITLE", 5), nullptr);
  EXPECT_EQ(table.First(), nullptr);

  Atom* again = Atom::Intern(table, "TITLE");
  EXPECT_EQ(again->UseCount(), 1u);
  again->Release();
}

TEST(Atom, KeyIsTheExactBytesAndLength) {
  NameTable table;
  Atom* upper = Atom::Intern(table, "TITLE");
  Atom* lower = Atom::Intern(table, "title");
  Atom* prefix = Atom::Intern(table, "TITLES", 5);  // only the given length counts
  Atom* withNul = Atom::Intern(table, "a\0b", 3);
  Atom* justA = Atom::Intern(table, "a");
  Atom* empty = Atom::Intern(table, "");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(prefix, upper);
  EXPECT_NE(withNul, justA);
  EXPECT_EQ(withNul->Length(), 3u);
  EXPECT_EQ(std::string(withNul->Text(), 4), std::string("a\0b\0", 4));
  EXPECT_EQ(empty->Length(), 0u);
  EXPECT_STREQ(empty->Text(), "");
  for (Atom* a : {upper, lower, prefix, withNul, justA, empty}) a->Release();
  EXPECT_EQ(table.First(), nullptr);
}

TEST(Atom, CountsAndLengthsPastSixteenBits) {
  NameTable table;
  Atom* common = Atom::Intern(table, "CDATA");
  for (int i = 0; i < 40000; ++i) common->AddRef();
  EXPECT_EQ(common->UseCount(), 40001u);
  for (int i = 0; i < 40000; ++i) common->Release();
  EXPECT_EQ(table.Find("CDATA", 5), common);
  EXPECT_STREQ(common->Text(), "CDATA");
  common->Release();

  std::string text(70000, 'x');
  Atom* longName = Atom::Intern(table, text.c_str());
  text.back() = 'y';
  Atom* twin = Atom::Intern(table, text.data(), text.size());
  EXPECT_EQ(longName->Length(), 70000u);
  EXPECT_NE(longName, twin);
  EXPECT_EQ(std::string(twin->Text()), text);
  EXPECT_EQ(longName->Text()[69999], 'x');
  longName->Release();
  twin->Release();
  EXPECT_EQ(table.First(), nullptr);
}

TEST(Atom, EveryNameStaysFindableAsTheTableGrows) {
  NameTable table;
  EXPECT_EQ(table.BucketCount(), 512);
  std::vector<Atom*> atoms;
  for (int i = 0; i < 20000; ++i) atoms.push_back(Atom::Intern(table, std::string("v").append(std::to_string(i)).c_str()));
  EXPECT_GE(table.BucketCount() * HashTable::kMaxLoad, 20000u);
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::string("v").append(std::to_string(i));
    ASSERT_EQ(table.Find(text.data(), text.size()), atoms[i]) << text;
    Atom* again = Atom::Intern(table, text.c_str());
    ASSERT_EQ(again, atoms[i]);
    again->Release();
  }
  // Releasing takes each atom out of the grown table; none is left behind.
  for (Atom* a : atoms) a->Release();
  EXPECT_EQ(table.RecordCount(), 0u);
  EXPECT_EQ(table.First(), nullptr);
}

TEST(Atom, OutlivesATableDestroyedFirst) {
  Atom* held;
  {
    NameTable table;
    held = Atom::Intern(table, "HELD");
  }
  EXPECT_STREQ(held->Text(), "HELD");
  held->Release();  // must not touch the freed table (AddressSanitizer checks)
}

TEST(Atom, EngineNameTableIsOneNonOwningGrowingTable) {
  NameTable& names = EngineNameTable();
  EXPECT_EQ(&names, &EngineNameTable());
  EXPECT_GE(names.BucketCount(), NameTable::kInitialBuckets);
  EXPECT_TRUE(names.Grows());
  EXPECT_FALSE(names.OwnsEntries());
  Atom* atom = Atom::Intern(names, "ENGINE-WIDE");
  EXPECT_EQ(names.Find("ENGINE-WIDE", 11), atom);
  atom->Release();
  EXPECT_EQ(names.Find("ENGINE-WIDE", 11), nullptr);
}

}  // namespace
}  // namespace vm
