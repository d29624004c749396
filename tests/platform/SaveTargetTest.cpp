// Where a save puts its bytes: a file with several names is written over in place, so that every
// name keeps it; a new file never replaces one made meanwhile.
#include "sys/SaveTarget.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"

namespace vm::sys {
namespace {

using test::ReadWholeFile;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

bool Save(const std::string& path, const std::string& bytes) {
  SaveTarget target;
  if (!target.Open(path)) return false;
  if (write(target.Descriptor(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    return false;
  return target.Commit();
}

// Saved through each of its names (a hard link, the first name, a symbolic link to one of them),
// the file stays one file: every name reads the new bytes, the inode, mode and link count are
// kept, and no temporary file is left.
TEST(SaveTarget, AFileWithSeveralNamesIsWrittenOverInPlace) {
  test::ScratchDir dir;
  dir.WriteFile("f", "OLD CONTENT, LONGER THAN THE NEW");
  ASSERT_EQ(chmod((dir / "f").c_str(), 0640), 0);
  ASSERT_EQ(link((dir / "f").c_str(), (dir / "hard").c_str()), 0);
  ASSERT_EQ(symlink("hard", (dir / "sym").c_str()), 0);
  const ino_t inode = StatOf(dir / "f").st_ino;
  for (const char* name : {"hard", "f", "sym"}) {
    SCOPED_TRACE(name);
    const std::string bytes = std::string("new through ") + name;
    ASSERT_TRUE(Save(dir / name, bytes));
    for (const char* each : {"f", "hard", "sym"}) EXPECT_EQ(ReadWholeFile(dir / each), bytes) << each;
    const struct stat st = StatOf(dir / "f");
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"f", "hard", "sym"}));
  }
}

// The new bytes are whole in the temporary file before the target is touched: a write that
// fails there (the disk full, here the file-size limit) leaves the old file and both its names.
TEST(SaveTarget, AFailedWriteLeavesAFileWithSeveralNamesAsItWas) {
  test::ScratchDir dir;
  dir.WriteFile("f", "OLD");
  ASSERT_EQ(link((dir / "f").c_str(), (dir / "hard").c_str()), 0);
  {
    test::FileSizeLimit limit(4096);
    SaveTarget target;
    ASSERT_TRUE(target.Open(dir / "hard"));
    const std::string bytes(20000, 'n');
    EXPECT_LT(write(target.Descriptor(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    // What a writer does once a write fails: it drops the bytes.
    target.Discard();
  }
  EXPECT_EQ(ReadWholeFile(dir / "f"), "OLD");
  EXPECT_EQ(StatOf(dir / "f").st_nlink, 2u);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"f", "hard"}));
}

// A file with one name is still replaced by a rename: its inode changes, the mode stays.
TEST(SaveTarget, AFileWithOneNameIsReplaced) {
  test::ScratchDir dir;
  dir.WriteFile("f", "OLD");
  ASSERT_EQ(chmod((dir / "f").c_str(), 0640), 0);
  // Held open, the old inode cannot be reused by the new file.
  const int old = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
  const ino_t inode = StatOf(dir / "f").st_ino;
  ASSERT_TRUE(Save(dir / "f", "NEW"));
  EXPECT_NE(StatOf(dir / "f").st_ino, inode);
  EXPECT_EQ(StatOf(dir / "f").st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(dir / "f"), "NEW");
  close(old);
}

// CommitNew puts the file in place only where nothing stands by then: a file made at the name
// meanwhile stays as it is, and the save fails with EEXIST.
TEST(SaveTarget, ANewFileNeverReplacesOneMadeMeanwhile) {
  test::ScratchDir dir;
  SaveTarget target;
  ASSERT_TRUE(target.Open(dir / "new"));
  ASSERT_EQ(write(target.Descriptor(), "MINE", 4), 4);
  dir.WriteFile("new", "THEIRS");
  EXPECT_FALSE(target.CommitNew());
  EXPECT_EQ(target.Error(), EEXIST);
  EXPECT_EQ(ReadWholeFile(dir / "new"), "THEIRS");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"new"});

  SaveTarget fresh;
  ASSERT_TRUE(fresh.Open(dir / "other"));
  ASSERT_EQ(write(fresh.Descriptor(), "MINE", 4), 4);
  EXPECT_TRUE(fresh.CommitNew());
  EXPECT_EQ(ReadWholeFile(dir / "other"), "MINE");
}

}  // namespace
}  // namespace vm::sys
