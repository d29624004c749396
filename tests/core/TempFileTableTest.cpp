// Temporary names and the table of remembered local copies.
#include "core/TempFileTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Creates temporary files under numbered names, and keeps a table of local copies that deletes the
// files it lets go. The tests work on real files in a scratch folder, so they check the disk as
// well as the answers. In the table the entry used last comes first, and an entry that is pushed
// out, replaced or removed, or is left when the table is destroyed, takes its file with it.
TEST(MakeTempFileName, CreatesTheNextFreeNameExclusively) {
  test::ScratchDir dir;
  const std::string& home = dir.Path();
  uint32_t counter = 5;
  // The name is the given number in at least two hex digits, a dash and the counter in at least
  // four: 47 gives "2f" and 5 gives "0005". The counter is left one past the name used.
  std::string first = MakeTempFileName(home.c_str(), 47, counter);
  EXPECT_EQ(first, home + "/2f-0005.tmp");
  EXPECT_EQ(counter, 6u);
  EXPECT_EQ(test::ReadWholeFile(first), "");
  EXPECT_EQ(test::FileMode(first), 0600);

  // 0006 exists; 0007 is a link planted towards a file that must stay untouched.
  dir.WriteFile("2f-0006.tmp", "taken");
  dir.WriteFile("victim", "precious");
  ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "2f-0007.tmp").c_str()), 0);
  // Numbers 6 and 7 are both taken, the link counting as a file of its own, so 8 is used and the
  // counter ends at 9.
  EXPECT_EQ(MakeTempFileName(home.c_str(), 47, counter), home + "/2f-0008.tmp");
  EXPECT_EQ(counter, 9u);
  EXPECT_EQ(test::ReadWholeFile(dir / "2f-0006.tmp"), "taken");
  EXPECT_EQ(test::ReadWholeFile(dir / "victim"), "precious");

  // Four digits are a minimum and not a limit: 0x10000 is written with five.
  counter = 0x10000;
  EXPECT_EQ(MakeTempFileName(home.c_str(), 47, counter), home + "/2f-10000.tmp");
  counter = 0;
  EXPECT_EQ(MakeTempFileName(home.c_str(), 0, counter), home + "/00-0000.tmp");
}

TEST(MakeTempFileName, MissingFolderGivesTheNameUncreated) {
  test::ScratchDir dir;
  std::string home = dir / "missing";
  uint32_t counter = 1;
  // Only a taken name moves the search on. In a missing folder no number could succeed, so the
  // first name is answered and the counter advances just once, to 2.
  EXPECT_EQ(MakeTempFileName(home.c_str(), 0x2f, counter), home + "/2f-0001.tmp");
  EXPECT_EQ(counter, 2u);
  EXPECT_FALSE(test::PathExists(home));
}

TEST(MakeTempFileName, UsesTheCurrentContextAndTheLibraryCounter) {
  test::ScratchDir dir;
  test::TestContext context(dir.Path());
  context.SetRunByte(0xA1);
  LibraryTempCounters().tempName = 0x1234;
  EXPECT_EQ(MakeTempFileName(), dir.Path() + "/a1-1234.tmp");
  EXPECT_EQ(LibraryTempCounters().tempName, 0x1235u);
}

class TempFileTableTest : public ::testing::Test {
 protected:
  // A file standing for entity n, and its name.
  std::string Copy(int n) {
    std::string name = "copy" + std::to_string(n) + ".tmp";
    dir_.WriteFile(name, "x");
    return dir_ / name;
  }
  std::string Id(int n) { return "sys" + std::to_string(n); }

  // Must stay above context_, which is built from its path: members are initialised in the order
  // they are declared.
  test::ScratchDir dir_;
  test::TestContext context_{"/tmp", dir_.Path()};
};

TEST_F(TempFileTableTest, SeventeenthCopyDeletesTheLeastRecentlyUsed) {
  TempFileTable table;
  for (int n = 1; n <= 16; ++n) table.Add(Id(n).c_str(), Copy(n).c_str());
  EXPECT_EQ(table.Count(), 16);
  // Entity 1 is used again: it moves to the front, so entity 2 is now the oldest.
  EXPECT_EQ(table.Find(Id(1).c_str()), dir_ / "copy1.tmp");
  EXPECT_EQ(table.First()->SystemId(), Id(1));
  // The table holds 16 entries, so this one pushes out the entry at the back together with its
  // file. Without the Find above, that would have been entry 1.
  table.Add(Id(17).c_str(), Copy(17).c_str());
  EXPECT_EQ(table.Count(), 16);
  EXPECT_FALSE(test::PathExists(dir_ / "copy2.tmp"));
  EXPECT_TRUE(test::PathExists(dir_ / "copy1.tmp"));
  EXPECT_EQ(table.Find(Id(2).c_str()), nullptr);
  EXPECT_EQ(table.Find("SYS3"), nullptr);  // exact comparison
}

TEST_F(TempFileTableTest, KnownIdentifierReplacesItsEntryAndFile) {
  TempFileTable table;
  table.Add("a", Copy(1).c_str());
  table.Add("b", Copy(2).c_str());
  table.Add("a", Copy(3).c_str());
  EXPECT_EQ(table.Count(), 2);
  EXPECT_FALSE(test::PathExists(dir_ / "copy1.tmp"));
  EXPECT_EQ(table.Find("a"), dir_ / "copy3.tmp");
  // The same file named again survives its old entry.
  table.Add("a", (dir_ / "copy3.tmp").c_str());
  // Deleting the old entry's file regardless would lose the very copy the new entry names.
  EXPECT_TRUE(test::PathExists(dir_ / "copy3.tmp"));
  EXPECT_EQ(table.Count(), 2);
}

TEST_F(TempFileTableTest, RemovalByIdentifierOfAllAndAtDestruction) {
  {
    TempFileTable table;
    for (int n = 1; n <= 3; ++n) table.Add(Id(n).c_str(), Copy(n).c_str());
    ASSERT_EQ(unlink((dir_ / "copy3.tmp").c_str()), 0);  // already gone: deleted quietly
    table.Remove(Id(2).c_str());
    // Copy 3 was unlinked by hand and copy 2 went with its entry, while the table still counts
    // entries 1 and 3.
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"copy1.tmp"}));
    EXPECT_EQ(table.Count(), 2);
    table.RemoveAll();
    EXPECT_TRUE(dir_.List().empty());
    EXPECT_EQ(table.First(), nullptr);
    // These two stay in the table, so the end of the scope has to delete their files.
    table.Add("x", Copy(4).c_str());
    table.Add("y", Copy(5).c_str());
  }
  EXPECT_TRUE(dir_.List().empty());
}

TEST_F(TempFileTableTest, RelativeNameIsTakenBelowTheEngineHome) {
  TempFileTable table;
  table.Add("s", "x.tmp");
  EXPECT_STREQ(table.First()->FileName(), (dir_.Path() + "/x.tmp").c_str());
  // The home now ends in a slash, and the joined name must still have just one.
  context_.SetEngineHome(dir_.Path() + "/");
  table.Add("t", "y.tmp");
  EXPECT_STREQ(table.First()->FileName(), (dir_.Path() + "/y.tmp").c_str());
}

}  // namespace
}  // namespace vm
