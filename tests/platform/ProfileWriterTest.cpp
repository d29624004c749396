// The profile writer: one key changed in place and nothing else, new files and folders, refusals,
// and the old file kept whole when a write fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/EnvOverride.h"
#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"
#include "sys/Profile.h"

namespace vm::sys {
namespace {

using vm::test::ReadWholeFile;

const std::string kProfile =
    "; viewer settings\r\n"
    "[Recent File List]\r\n"
    "file1 = /a.sgm\r\n"
    "; kept as it is\r\n"
    "File2=/b.sgm\r\n"
    "\r\n"
    "[Window]\r\n"
    "Left=10\r\n"
    "[recent file list]\r\n"
    "File3=/c.sgm\r\n";

TEST(ProfileWriter, ChangesOnlyTheKeyTheReaderAnswers) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    std::string expected;
  } cases[] = {
      // The first key the reader matches (other letter case), its name and spacing kept.
      {"RECENT FILE LIST", "FILE1", "/new.sgm",
       "; viewer settings\r\n[Recent File List]\r\nfile1 =/new.sgm\r\n; kept as it is\r\n"
       "File2=/b.sgm\r\n\r\n[Window]\r\nLeft=10\r\n[recent file list]\r\nFile3=/c.sgm\r\n"},
      // A key in the section's second occurrence is the one the reader finds, so it changes there.
      {"Recent File List", "File3", "/z.sgm",
       "; viewer settings\r\n[Recent File List]\r\nfile1 = /a.sgm\r\n; kept as it is\r\n"
       "File2=/b.sgm\r\n\r\n[Window]\r\nLeft=10\r\n[recent file list]\r\nFile3=/z.sgm\r\n"},
      // A missing key goes after the last key of the first matching section, with CR LF.
      {"Recent File List", "File4", "/d.sgm",
       "; viewer settings\r\n[Recent File List]\r\nfile1 = /a.sgm\r\n; kept as it is\r\n"
       "File2=/b.sgm\r\nFile4=/d.sgm\r\n\r\n[Window]\r\nLeft=10\r\n[recent file list]\r\n"
       "File3=/c.sgm\r\n"},
      // A missing section goes at the end.
      {"Settings", "Zoom", "100",
       kProfile + "[Settings]\r\nZoom=100\r\n"},
      // Values the reader would trim or unquote are quoted so they read back unchanged.
      {"Window", "Left", " padded ",
       "; viewer settings\r\n[Recent File List]\r\nfile1 = /a.sgm\r\n; kept as it is\r\n"
       "File2=/b.sgm\r\n\r\n[Window]\r\nLeft=\" padded \"\r\n[recent file list]\r\n"
       "File3=/c.sgm\r\n"},
  };
  for (const Case& c : cases) {
    test::ScratchDir scratch;
    std::string ini = scratch / "trevik.ini";
    scratch.WriteFile("trevik.ini", kProfile);
    ASSERT_TRUE(WriteProfileString(ini, c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(ReadWholeFile(ini), c.expected) << c.key;
    EXPECT_EQ(ReadProfileString(ini, c.section, c.key, "none"), c.value) << c.key;
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"trevik.ini"}) << "temporary file left";
  }
}

TEST(ProfileWriter, AddsToAFileWithoutAFinalLineBreak) {
  test::ScratchDir scratch;
  std::string ini = scratch / "p.ini";
  scratch.WriteFile("p.ini", "[A]\nx=1");
  ASSERT_TRUE(WriteProfileString(ini, "A", "y", "2"));
  ASSERT_TRUE(WriteProfileString(ini, "B", "z", "3"));
  EXPECT_EQ(ReadWholeFile(ini), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST(ProfileWriter, MakesAMissingFolderAndFileAndKeepsPermissionBits) {
  test::ScratchDir scratch;
  std::string ini = scratch / "config/vellumat/trevik.ini";
  ASSERT_TRUE(WriteProfileString(ini, "Recent File List", "File1", "/a.sgm"));
  EXPECT_EQ(ReadWholeFile(ini), "[Recent File List]\nFile1=/a.sgm\n");

  chmod(ini.c_str(), 0640);
  ASSERT_TRUE(WriteProfileString(ini, "Recent File List", "File1", "/b.sgm"));
  EXPECT_EQ(test::FileMode(ini), 0640);
}

TEST(ProfileWriter, RefusesWhatTheReaderCouldNotReadBack) {
  test::ScratchDir scratch;
  std::string ini = scratch / "p.ini";
  scratch.WriteFile("p.ini", kProfile);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "", "v"},         {"A", "  ", "v"},      {"A", "k=1", "v"}, {"A", ";k", "v"},
      {"A", "[k", "v"},       {"A]", "k", "v"},      {"A", "k", "a\nb"}, {"A", "k", "a\rb"},
      {"A\nB", "k", "v"},     {"A", "k\n", "v"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(WriteProfileString(ini, c.section, c.key, c.value)) << c.section << c.key;
  EXPECT_FALSE(WriteProfileString(scratch / "p.ini/under-a-file.ini", "A", "k", "v"));
  EXPECT_EQ(ReadWholeFile(ini), kProfile);
}

TEST(ProfileWriter, AWriteCutShortLeavesTheOldFile) {
  test::ScratchDir scratch;
  std::string ini = scratch / "p.ini";
  scratch.WriteFile("p.ini", kProfile);
  {
    test::FileSizeLimit limit(16);
    EXPECT_FALSE(WriteProfileString(ini, "Window", "Left", std::string(200, 'x')));
  }
  EXPECT_EQ(ReadWholeFile(ini), kProfile);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"p.ini"});
}

// Only a regular file is a profile: a folder or a FIFO at the path reads as empty (the FIFO is
// never opened for good, so nothing waits for a writer), is never written, and stays as it was.
TEST(ProfileWriter, APathThatIsNoRegularFileReadsEmptyAndIsNotWritten) {
  test::ScratchDir scratch;
  const std::string folder = scratch / "folder.ini";
  const std::string fifo = scratch / "fifo.ini";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder, fifo, std::string("/dev/null")}) {
    EXPECT_EQ(ReadProfileString(path, "A", "k", "fallback"), "fallback") << path;
    EXPECT_FALSE(WriteProfileString(path, "A", "k", "v")) << path;
  }
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(scratch.List(), (std::vector<std::string>{"fifo.ini", "folder.ini"}));
}

TEST(ProfilePath, FollowsTheEnvironment) {
  test::ScratchDir scratch;
  std::string home = scratch / "home";
  std::string xdg = scratch / "xdg";
  struct Case {
    const char* explicitPath;
    const char* xdgHome;
    const char* homeDir;
    std::string expected;
  } cases[] = {
      {"/x/mine.ini", xdg.c_str(), home.c_str(), "/x/mine.ini"},
      {nullptr, xdg.c_str(), home.c_str(), xdg + "/vellumat/trevik.ini"},
      {nullptr, nullptr, home.c_str(), home + "/.config/vellumat/trevik.ini"},
      {"", "", home.c_str(), home + "/.config/vellumat/trevik.ini"},
  };
  for (const Case& c : cases) {
    test::EnvOverride explicitVar("TREVIK_INI", c.explicitPath);
    test::EnvOverride xdgVar("XDG_CONFIG_HOME", c.xdgHome);
    test::EnvOverride homeVar("HOME", c.homeDir);
    EXPECT_EQ(ProfilePathFor("TREVIK_INI", "trevik.ini"), c.expected);
  }
}

}  // namespace
}  // namespace vm::sys
