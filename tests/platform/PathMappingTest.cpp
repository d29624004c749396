// The mapping of Windows-style names onto the files here.
#include "sys/PathMapping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace vm::sys {
namespace {

class PathMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"Data", "x", "Data/Sub"}) mkdir((dir_ / folder).c_str(), 0755);
    for (const char* file : {"Data/Fig1.tif", "x/a.txt", "x/A.TXT", "x/b.TXT", "Data/Sub/Deep.sgm"})
      dir_.WriteFile(file, file);
  }

  test::ScratchDir dir_;
};

TEST_F(PathMappingTest, ResolvesComponentsWithoutRegardToCase) {
  struct Case {
    std::string given;
    std::string mapped;  // relative to the scratch folder
  };
  const std::vector<Case> cases = {
      {"Data\\Fig1.tif", "Data/Fig1.tif"},        // exact, backslash only
      {"DATA\\FIG1.TIF", "Data/Fig1.tif"},        // every component folded
      {"x\\a.txt", "x/a.txt"},                    // exact wins over A.TXT
      {"x\\A.txt", "x/A.TXT"},                    // two matches: the first in byte order
      {"X\\B.txt", "x/b.TXT"},
      {"data\\sub\\deep.SGM", "Data/Sub/Deep.sgm"},
      {"data\\New.ssh", "Data/New.ssh"},          // new file: given name in the matched folder
      {"data\\nothere\\FIG1.TIF", "Data/nothere/FIG1.TIF"},  // rest stays as given
      {"data\\.\\sub\\..\\fig1.tif", "Data/./Sub/../Fig1.tif"},
      {"DATA\\", "Data/"},
      {"data\\\\fig1.tif", "Data//Fig1.tif"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> mapped = MapFilePath(dir_.Path() + "\\" + c.given);
    ASSERT_TRUE(mapped) << c.given;
    EXPECT_EQ(*mapped, dir_.Path() + "/" + c.mapped) << c.given;
  }
}

TEST_F(PathMappingTest, RelativeNamesResolveInTheWorkingFolder) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  std::optional<std::string> mapped = MapFilePath("DATA\\fig1.TIF");
  std::optional<std::string> fresh = MapFilePath("NoSuch\\x");
  ASSERT_EQ(chdir(saved), 0);
  ASSERT_TRUE(mapped && fresh);
  EXPECT_EQ(*mapped, "Data/Fig1.tif");
  EXPECT_EQ(*fresh, "NoSuch/x");
}

TEST(PathMapping, VirtualAndDriveNamesHaveNoFile) {
  for (const char* name : {"VM-TEXT:\\DOC1.RAM", "vm-text:doc", "VM-PROC:x", "VM-BIN:\\y",
                           "C:\\Data\\x", "c:", "z:rel"}) {
    EXPECT_FALSE(MapFilePath(name)) << name;
  }
  for (const char* name : {"VM-TEXTX", "CC:\\x", "1:\\x", "data:x"}) {
    EXPECT_TRUE(MapFilePath(name)) << name;
  }
}

TEST(PathMapping, JoinBelowKeepsDataNamesInsideTheirFolder) {
  struct Case {
    std::string folder;
    std::string name;
    std::optional<std::string> joined;
  };
  const std::vector<Case> cases = {
      {"/d/OW2001EN", "nav.sgm", "/d/OW2001EN/nav.sgm"},
      {"/d/OW2001EN/", "Sub\\A.SGM", "/d/OW2001EN/Sub\\A.SGM"},  // backslashes left to the mapping
      {"/d", "a..b/c.sgm", "/d/a..b/c.sgm"},                      // dots inside a name are fine
      {"/d", "../x.sgm", std::nullopt},
      {"/d", "..\\..\\x.sgm", std::nullopt},                    // backslash separates too
      {"/d", "a/../../x.sgm", std::nullopt},
      {"/d", "a\\..", std::nullopt},
      {"/d", "/etc/passwd", std::nullopt},
      {"/d", "\\etc\\passwd", std::nullopt},
      {"/d", "C:\\x.sgm", std::nullopt},
      {"/d", "VM-TEXT:\\DOC1.RAM", std::nullopt},
      {"/d", "", std::nullopt},
      {"", "x.sgm", std::nullopt},  // no folder: the name would be taken against the working folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " + " + c.name);
    EXPECT_EQ(JoinBelow(c.folder, c.name), c.joined);
  }
}

}  // namespace
}  // namespace vm::sys
