// Path folding, joining, comparison and access through a base.
#include "core/PathOps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace vm {
namespace {

struct PathCase {
  const char* path;
  const char* expected;
};

TEST(PathOps, IsRelativePath) {
  struct Case {
    const char* path;
    int relative;
  };
  // A colon marks a rooted path only when a name stands before it: ":x" has none, and in "a/b:c"
  // the colon comes after a separator, so both count as relative. So does the empty path.
  const std::vector<Case> cases = {
      {"a\\b", 1}, {"x", 1}, {"C:\\x", 0}, {"\\x", 0}, {"/x", 0}, {"VM-TEXT:\\DOC1.RAM", 0},
      {":x", 1},   {"", 1},  {"a/b:c", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRelativePath(c.path), c.relative) << c.path;
}

// The length runs through the last separator or colon, that character included: "C:\a\" is 5 of
// the characters in "C:\a\b.txt", and a path with neither gives 0.
TEST(PathOps, PathDirLength) {
  EXPECT_EQ(PathDirLength("C:\\a\\b.txt"), 5);
  EXPECT_EQ(PathDirLength("/d/e/"), 5);
  EXPECT_EQ(PathDirLength("VM-TEXT:DOC"), 8);
  EXPECT_EQ(PathDirLength("name"), 0);
}

TEST(PathOps, NormalizePathFoldsStepsAndKeepsRelativePathsRelative) {
  const std::vector<PathCase> cases = {
      {"C:\\a\\b\\..\\c", "C:\\a\\c"},
      {"C:\\a\\.\\b", "C:\\a\\b"},
      {"/data/x/../y", "/data/y"},
      {"x/./y/./z", "x/y/z"},
      {"\\..\\x", "\\x"},
      {"a\\b\\..", "a\\b\\.."},          // a step at the end stays
      {"a\\b\\.", "a\\b\\."},
      {"a\\..\\b", "b"},                 // not "\b": that would be rooted
      {"a\\..\\..\\x", "..\\x"},
      {"a\\b\\..\\..\\x", "x"},
      {"C:\\..\\x", "C:\\x"},            // the drive stays
      {"C:\\E\\..\\x", "C:\\x"},
      {"VM-TEXT:\\a\\..\\..\\x", "VM-TEXT:\\x"},
      {"C:a\\..\\x", "C:x"},
      {"..\\..\\x", "..\\..\\x"},        // ".." is not a name to remove
      {"..\\a\\..\\x", "..\\x"},
      {".\\..\\x", ".\\..\\x"},
      {"\\..\\..\\x", "\\x"},
      {"a\\...\\b", "a\\...\\b"},
      {"", ""},
  };
  for (const PathCase& c : cases) {
    // NormalizePath edits its argument, so each case folds a copy and the literal stays for the
    // failure message.
    std::string path = c.path;
    NormalizePath(path);
    EXPECT_EQ(path, c.expected) << c.path;
  }
  // The char pointer form also folds in place and returns its argument, so it needs a writable
  // array rather than a literal.
  char inPlace[] = "x\\y\\..\\z";
  EXPECT_EQ(NormalizePath(inPlace), inPlace);
  EXPECT_STREQ(inPlace, "x\\z");
}

TEST(PathOps, JoinPathPutsTheBaseBeforeRelativePathsOnly) {
  EXPECT_EQ(JoinPath("C:\\E\\", "cat\\main"), "C:\\E\\cat\\main");
  EXPECT_EQ(JoinPath("C:\\E\\", "..\\x"), "C:\\x");
  EXPECT_EQ(JoinPath("C:\\E\\", "D:\\abs"), "D:\\abs");
  EXPECT_EQ(JoinPath("/home/", "/etc/x"), "/etc/x");
  EXPECT_EQ(JoinPath("/d", "x"), "/dx");  // no separator is added
  EXPECT_EQ(JoinPath(nullptr, "a\\.\\b"), "a\\b");
  EXPECT_EQ(ResolvePath("x/../y", "/d/"), "/d/y");
  // The joined "/d/x\..\y" loses "/x\..", which leaves the backslash after the step in front of
  // "y".
  EXPECT_EQ(ResolvePath("x\\..\\y", "/d/"), "/d\\y");  // the step's own separator stays
}

TEST(PathOps, ComparePathsIgnoresCaseAndSeparatorKind) {
  EXPECT_EQ(ComparePaths("C:\\A\\", "c:\\a\\", "x", "X"), 0);
  EXPECT_EQ(ComparePaths("/d/", "/D/", "a\\b", "A/B"), 0);
  EXPECT_EQ(ComparePaths(nullptr, "/d/e/", "/d/x/../e/f", "f"), 0);
  EXPECT_NE(ComparePaths("/d/", "/d/", "a", "b"), 0);
  // The key is the joined and folded path in upper case with every backslash as a slash. Case
  // folding reaches past ASCII: byte E9 becomes C9.
  EXPECT_EQ(PathCompareKey("/d/", "x\\..\\a\\b\xe9"), "/D/A/B\xc9");
  EXPECT_EQ(PathCompareKey("C:\\A\\", "x"), PathCompareKey("c:\\a\\", "X"));
  // Two names of 400 characters that differ only in the last one must still compare unequal, so a
  // comparison that cuts long paths short fails here.
  std::string a(400, 'p');
  std::string b = a;
  b.back() = 'q';
  EXPECT_NE(ComparePaths(nullptr, nullptr, a.c_str(), b.c_str()), 0);
  EXPECT_EQ(ComparePaths(nullptr, nullptr, a.c_str(), a.c_str()), 0);
}

TEST(PathOps, FileAccessAtJoinsRelativePathsWithTheBase) {
  test::ScratchDir dir;
  dir.WriteFile("f", "x");
  dir.WriteFile("ro", "x");
  chmod((dir / "ro").c_str(), 0444);
  // Joining adds no separator, so without this slash "f" would be glued to the folder's own name.
  std::string base = dir.Path() + "/";
  // The answer is 4 for the writable file, 1 for the one set to read-only and 0 where nothing is
  // found.
  EXPECT_EQ(FileAccessAt("f", base.c_str()), 4);
  EXPECT_EQ(FileAccessAt("RO", base.c_str()), 1);  // found without regard to case
  // Without a base "f" is looked up as it stands, so this relies on the working directory having
  // no such file.
  EXPECT_EQ(FileAccessAt("f", nullptr), 0);
  EXPECT_EQ(FileAccessAt((dir / "f").c_str(), "/nowhere/"), 4);
  EXPECT_EQ(FileAccess((dir / "none").c_str()), 0);
}

}  // namespace
}  // namespace vm
