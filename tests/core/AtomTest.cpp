// Interned names: identity, lifetime through the table, wide counts and lengths.
#include "core/Atom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EngineGlobals.h"

namespace vm {
namespace {

// Follows interned names from their first handle to their last, judging life and death through the
// table instead of through addresses. Atom::Intern either adds a name to the NameTable or answers
// the atom already there, and dropping the final handle takes the name out again. The tests
// therefore pair Intern and Reset with Find and Count, and most end with a count of zero. One test
// lets the table die before its atom. The last works on the engine's shared table, where it
// compares counts with a starting value.
TEST(Atom, LivesUntilItsLastRelease) {
  NameTable table;
  CountedRef<Atom> first = Atom::Intern(table, "TITLE");
  CountedRef<Atom> second = Atom::Intern(table, "TITLE", 5);
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->UseCount(), 2u);
  EXPECT_STREQ(first->Text(), "TITLE");
  EXPECT_EQ(first->Length(), 5u);

  first.Reset();
  EXPECT_EQ(table.Find("TITLE", 5), second);
  second.Reset();
  // Checked through the table: the allocator may hand the same address to the next atom.
  EXPECT_EQ(table.Find("TITLE", 5), nullptr);
  EXPECT_EQ(table.Count(), 0u);

  CountedRef<Atom> again = Atom::Intern(table, "TITLE");
  EXPECT_EQ(again->UseCount(), 1u);
  again.Reset();
}

TEST(Atom, KeyIsTheExactBytesAndLength) {
  NameTable table;
  CountedRef<Atom> upper = Atom::Intern(table, "TITLE");
  CountedRef<Atom> lower = Atom::Intern(table, "title");
  CountedRef<Atom> prefix = Atom::Intern(table, "TITLES", 5);  // only the given length counts
  // The explicit length carries the name past its inner zero byte; measured as a C string it would
  // end after one byte and be the same name as justA.
  CountedRef<Atom> withNul = Atom::Intern(table, "a\0b", 3);
  CountedRef<Atom> justA = Atom::Intern(table, "a");
  CountedRef<Atom> empty = Atom::Intern(table, "");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(prefix, upper);
  EXPECT_NE(withNul, justA);
  EXPECT_EQ(withNul->Length(), 3u);
  // Four bytes are compared for a three-byte name, so the terminating zero after the text is
  // checked too.
  EXPECT_EQ(std::string(withNul->Text(), 4), std::string("a\0b\0", 4));
  EXPECT_EQ(empty->Length(), 0u);
  EXPECT_STREQ(empty->Text(), "");
  // Six handles cover five atoms, since prefix and upper share one. The count reaches zero only
  // when both of those are reset.
  for (CountedRef<Atom>* a : {&upper, &lower, &prefix, &withNul, &justA, &empty}) a->Reset();
  EXPECT_EQ(table.Count(), 0u);
}

TEST(Atom, CountsAndLengthsPastSixteenBits) {
  NameTable table;
  CountedRef<Atom> common = Atom::Intern(table, "CDATA");
  // The handle's own use plus 40,000 gives 40,001, above the 32,767 a signed 16-bit count can
  // hold. These bare AddRef calls must be matched exactly by the Release calls below, or the
  // handle would be left with a dead atom or one that never dies.
  for (int i = 0; i < 40000; ++i) common->AddRef();
  EXPECT_EQ(common->UseCount(), 40001u);
  for (int i = 0; i < 40000; ++i) common->Release();
  EXPECT_EQ(table.Find("CDATA", 5), common);
  EXPECT_STREQ(common->Text(), "CDATA");
  common.Reset();

  // 70,000 is more than 65,535: cut to 16 bits, the length would read 4,464. The two texts differ
  // only in their last byte, so a comparison that stopped early would take them for one name.
  std::string text(70000, 'x');
  CountedRef<Atom> longName = Atom::Intern(table, text.c_str());
  text.back() = 'y';
  CountedRef<Atom> twin = Atom::Intern(table, text.data(), text.size());
  EXPECT_EQ(longName->Length(), 70000u);
  EXPECT_NE(longName, twin);
  EXPECT_EQ(std::string(twin->Text()), text);
  EXPECT_EQ(longName->Text()[69999], 'x');
  longName.Reset();
  twin.Reset();
  EXPECT_EQ(table.Count(), 0u);
}

TEST(Atom, EveryNameStaysFindableAsTheTableGrows) {
  NameTable table;
  EXPECT_EQ(table.SlotCount(), NameTable::kInitialSlots);
  std::vector<CountedRef<Atom>> atoms;
  for (int i = 0; i < 20000; ++i) atoms.push_back(Atom::Intern(table, std::string("v").append(std::to_string(i)).c_str()));
  EXPECT_EQ(table.Count(), 20000u);
  EXPECT_GT(table.SlotCount(), table.Count());
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::string("v").append(std::to_string(i));
    ASSERT_EQ(table.Find(text.data(), text.size()), atoms[i]) << text;
    CountedRef<Atom> again = Atom::Intern(table, text.c_str());
    ASSERT_EQ(again, atoms[i]);
    again.Reset();
  }
  // Releasing two thirds in a scattered order leaves every other name findable and none of the
  // released ones (a release closes the gap it leaves in the runs of its neighbours).
  for (int i = 0; i < 20000; ++i) {
    // 7919 shares no factor with 20,000, so the product modulo 20,000 visits each index once, in a
    // jumping order: 0, 7919, 15838, 3757 and so on. Indexes divisible by three keep their atom,
    // which leaves 6,667 names.
    const int k = static_cast<int>((static_cast<long long>(i) * 7919) % 20000);
    if (k % 3) atoms[k].Reset();
  }
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::string("v").append(std::to_string(i));
    ASSERT_EQ(table.Find(text.data(), text.size()), i % 3 ? nullptr : atoms[i].Get()) << text;
  }
  // Releasing the rest leaves nothing behind.
  atoms.clear();
  EXPECT_EQ(table.Count(), 0u);
}

TEST(Atom, OutlivesATableDestroyedFirst) {
  CountedRef<Atom> held;
  {
    NameTable table;
    held = Atom::Intern(table, "HELD");
  }
  EXPECT_STREQ(held->Text(), "HELD");
  held.Reset();  // must not touch the freed table (AddressSanitizer checks)
}

TEST(Atom, EngineNameTableIsOneNonOwningTable) {
  NameTable& names = EngineNameTable();
  EXPECT_EQ(&names, &EngineNameTable());
  // Other code may already have names in the shared table, so only the change in the count is
  // checked, not its absolute value.
  const size_t before = names.Count();
  CountedRef<Atom> atom = Atom::Intern(names, "ENGINE-WIDE");
  EXPECT_EQ(names.Find("ENGINE-WIDE", 11), atom);
  EXPECT_EQ(names.Count(), before + 1);
  atom.Reset();
  EXPECT_EQ(names.Find("ENGINE-WIDE", 11), nullptr);
  EXPECT_EQ(names.Count(), before);
}

}  // namespace
}  // namespace vm
