// Choosing the temporary folder and the private fallback.
#include "sys/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "support/Unprivileged.h"

namespace vm::sys {
namespace {

// Points $TMPDIR at a scratch folder for one test and puts it back afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  // Checks that `folder` is a fresh private folder under the scratch root.
  void ExpectPrivate(const TempFolder& folder) {
    EXPECT_TRUE(folder.IsPrivate());
    EXPECT_EQ(folder.Path().rfind(root_.Path() + "/vellumat-", 0), 0u) << folder.Path();
    EXPECT_EQ(folder.Path().size(), root_.Path().size() + 16);
    struct stat st;
    ASSERT_EQ(stat(folder.Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }

  test::ScratchDir root_;
  test::EnvOverride tmpdir_{"TMPDIR", root_.Path()};
};

TEST_F(TempFolderTest, WritableFolderIsAnsweredAsGiven) {
  root_.WriteFile("keep.txt", "x");
  {
    TempFolder folder = TempFolder::Choose(root_.Path());
    EXPECT_FALSE(folder.IsPrivate());
    EXPECT_EQ(folder.Path(), root_.Path());
  }
  EXPECT_TRUE(test::PathExists(root_ / "keep.txt"));
}

TEST_F(TempFolderTest, MissingFolderOrFileGivesPrivateFolderRemovedWithItsFiles) {
  root_.WriteFile("plain", "not a folder");
  root_.WriteFile("outside", "target");
  for (std::string configured : {root_ / "missing", root_ / "plain"}) {
    std::string path;
    {
      TempFolder folder = TempFolder::Choose(configured);
      ExpectPrivate(folder);
      path = folder.Path();
      // A file the engine left behind, and a link.
      std::string left = path + "/2f-0001.tmp";
      FILE* f = fopen(left.c_str(), "w");
      ASSERT_NE(f, nullptr);
      fclose(f);
      ASSERT_EQ(symlink((root_ / "outside").c_str(), (path + "/link").c_str()), 0);
    }
    EXPECT_FALSE(test::PathExists(path)) << configured;
  }
  // The link was removed, never followed.
  EXPECT_EQ(test::ReadWholeFile(root_ / "outside"), "target");
  EXPECT_EQ(root_.List(), (std::vector<std::string>{"outside", "plain"}));
}

TEST_F(TempFolderTest, NotWritableFolderGivesPrivateFolder) {
  if (!test::RunsAsUnprivilegedUser()) return;  // root may write into any folder
  std::string locked = root_ / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  TempFolder folder = TempFolder::Choose(locked);
  ExpectPrivate(folder);
}

}  // namespace
}  // namespace vm::sys
