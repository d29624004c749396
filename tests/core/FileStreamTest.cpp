// File streams, the null stream and the file queries, with names mapped as Windows names are.
#include "core/FileStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/OutFile.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

// Checks opening, reading, writing and seeking through FileOpen and the ByteStream interface, then
// the queries that answer a file's access, time and deletion by name. The file tests work in a
// fresh ScratchDir, so what an open creates or empties can be compared with the folder's real
// content. Failures come back as values: a null stream from FileOpen, 0 bytes from a transfer, -1
// from a refused seek. The FileMappingTest fixture sends names that differ in case and separator
// through the same functions and OutFile.
TEST(FileOpen, FlagsDecideExistenceCreationAndAccess) {
  struct Case {
    // Read off the rows below: 0x01 reads, 0x02 writes, 0x04 does both, 0x08 creates a missing
    // file, and 0x10 empties an existing one only together with 0x08.
    int flags;
    std::optional<std::string> before;  // none: no file
    bool opens;
    int32_t writeAnswer;                // of Write("xy", 2)
    std::optional<std::string> after;
  };
  const std::vector<Case> cases = {
      {0x01, std::nullopt, false, 0, std::nullopt},
      {0x04, std::nullopt, false, 0, std::nullopt},
      {0x08, std::nullopt, true, 0, ""},          // created empty; no access moves no bytes
      {0x0C, std::nullopt, true, 2, "xy"},
      {0x08, "abc", true, 0, "abc"},
      {0x0C, "abc", true, 2, "xyc"},             // kept, written from the start
      {0x18, "abc", true, 0, ""},
      {0x1C, "abc", true, 2, "xy"},
      {0x01, "abc", true, 0, "abc"},             // read access does not write
      {0x02, "abc", true, 2, "xyc"},
      {0x10, "abc", true, 0, "abc"},             // 0x10 alone changes nothing
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    std::string path = dir / "f";
    if (c.before) dir.WriteFile("f", *c.before);
    std::unique_ptr<FileStream> stream = FileOpen(path.c_str(), c.flags);
    ASSERT_EQ(stream != nullptr, c.opens) << c.flags;
    if (stream) {
      EXPECT_EQ(stream->Write("xy", 2), c.writeAnswer) << c.flags;
    }
    stream.reset();
    EXPECT_EQ(test::PathExists(path), c.after.has_value()) << c.flags;
    if (c.after) {
      EXPECT_EQ(test::ReadWholeFile(path), *c.after) << c.flags;
    }
  }
}

TEST(FileOpen, NewFilesGetModeLessUmask) {
  test::ScratchDir dir;
  mode_t old = umask(022);
  std::unique_ptr<FileStream> stream = FileOpen((dir / "n").c_str(), 0x1C);
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test. With 022 in force, 0666 loses the write bits of group and others: 0666 & ~022 = 0644.
  umask(old);
  ASSERT_TRUE(stream);
  EXPECT_EQ(test::FileMode(dir / "n"), 0644);
}

TEST(FileStream, ReadsWritesAndSeeks) {
  test::ScratchDir dir;
  std::unique_ptr<FileStream> stream = FileOpen((dir / "f").c_str(), 0x1C);
  ASSERT_TRUE(stream);
  std::string data(100000, '\0');
  // Steps of 7 run through all 256 byte values before repeating, so a slice read from a wrong
  // offset differs unless the error is a multiple of 256.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  EXPECT_EQ(stream->Write(data.data(), 100000), 100000);
  EXPECT_EQ(stream->Tell(), 100000);
  // Origin 2 counts from the end, 100000 - 10 = 99990; origin 1 in the next call counts from
  // there, 99990 - 90000 = 9990.
  EXPECT_EQ(stream->Seek(-10, 2), 99990);
  EXPECT_EQ(stream->Seek(-90000, 1), 9990);
  std::string back(20, '\0');
  EXPECT_EQ(stream->Read(back.data(), 20), 20);
  EXPECT_EQ(back, data.substr(9990, 20));
  EXPECT_EQ(stream->Seek(99995, 0), 99995);
  EXPECT_EQ(stream->Read(back.data(), 20), 5);  // short at the end
  EXPECT_EQ(stream->Read(back.data(), 20), 0);
  EXPECT_EQ(stream->Seek(-1, 0), -1);
  EXPECT_EQ(stream->Tell(), 100000);
}

// A positioned read leaves the stream where it was.
TEST(FileStream, ReadAtReadsFromItsOffsetAndKeepsThePosition) {
  struct Case {
    int64_t offset;
    int32_t count;
    std::string want;
  };
  const std::vector<Case> cases = {
      {0, 4, "abcd"},
      {4, 10, "ef"},                   // short at the end
      {6, 1, ""},
      {100, 1, ""},
      {-1, 2, ""},
      {int64_t{1} << 32, 1, ""},       // would wrap to offset 0 in 32 bits
      {2, 0, ""},
  };
  test::ScratchDir dir;
  dir.WriteFile("f", "abcdef");
  std::unique_ptr<FileStream> stream = FileOpen((dir / "f").c_str(), 0x01);
  ASSERT_TRUE(stream);
  // Position 3 is neither the start nor the end of a read below (0 to 4, 4 to 6), so finding it
  // again proves that ReadAt did not move the stream.
  ASSERT_EQ(stream->Seek(3, 0), 3);
  for (const Case& c : cases) {
    std::string got(16, '\0');
    int32_t n = stream->ReadAt(c.offset, got.data(), c.count);
    // An offset before the start or past the end answers 0 bytes, not an error. A negative answer
    // would become a huge length in the cast below.
    ASSERT_GE(n, 0) << c.offset;
    EXPECT_EQ(got.substr(0, static_cast<size_t>(n)), c.want) << c.offset;
    EXPECT_EQ(stream->Tell(), 3) << c.offset;
  }
  std::unique_ptr<FileStream> writeOnly = FileOpen((dir / "f").c_str(), 0x02);
  char byte = 0;
  EXPECT_EQ(writeOnly->ReadAt(0, &byte, 1), 0);
}

TEST(FileStream, UnknownOriginAnswersZeroAndKeepsThePosition) {
  test::ScratchDir dir;
  dir.WriteFile("f", "abcdef");
  std::unique_ptr<FileStream> stream = FileOpen((dir / "f").c_str(), 0x01);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Seek(4, 0), 4);
  // Origins other than 0, 1 and 2 answer 0, which looks like a successful seek to the start; Tell
  // shows that the position is still 4.
  EXPECT_EQ(stream->Seek(1, 3), 0);
  EXPECT_EQ(stream->Seek(1, -1), 0);
  EXPECT_EQ(stream->Tell(), 4);
}

TEST(ByteStream, NullStreamMovesNothing) {
  ByteStream null;
  char guard[16];
  std::memset(guard, 0x5A, sizeof guard);
  EXPECT_EQ(null.Read(guard, 16), 0);
  EXPECT_EQ(null.Write(guard, 16), 0);
  EXPECT_EQ(null.ReadAt(0, guard, 16), 0);
  for (char c : guard) EXPECT_EQ(c, 0x5A);
  EXPECT_EQ(null.Seek(0, 0), -1);
  EXPECT_EQ(null.Tell(), -1);
}

TEST(FileStream, PositionsPastTwoGibibytesAreRefused) {
  test::ScratchDir dir;
  std::unique_ptr<FileStream> stream = FileOpen((dir / "big").c_str(), 0x1C);
  ASSERT_TRUE(stream);
  // Extends the file to 2147483658 bytes without writing them, which puts its end 11 past
  // INT32_MAX (2147483647).
  ASSERT_EQ(ftruncate(stream->Descriptor(), (off_t{1} << 31) + 10), 0);
  EXPECT_EQ(stream->Seek(1000, 0), 1000);
  EXPECT_EQ(stream->Seek(0, 2), -1);
  EXPECT_EQ(stream->Tell(), 1000);
  EXPECT_EQ(stream->Seek(INT32_MAX, 0), INT32_MAX);
  // 2147483647 + 10 = 2147483657 still lies inside the file; it is refused because it passes
  // INT32_MAX, not because the file ends there.
  EXPECT_EQ(stream->Seek(10, 1), -1);
  EXPECT_EQ(stream->Tell(), INT32_MAX);
}

TEST(FileQueries, AccessModeModTimeAndDelete) {
  test::ScratchDir dir;
  dir.WriteFile("ro", "r");
  dir.WriteFile("rw", "w");
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0444), 0);
  ASSERT_EQ(chmod((dir / "rw").c_str(), 0644), 0);
  // Root may write the file in spite of mode 0444, so the answer must follow the permission bits
  // and not what the process could do.
  EXPECT_EQ(FileAccessMode((dir / "ro").c_str()), 1);  // also as root
  EXPECT_EQ(FileAccessMode((dir / "rw").c_str()), 4);
  EXPECT_EQ(FileAccessMode((dir / "none").c_str()), 0);

  EXPECT_EQ(FileModTime((dir / "none").c_str()), 0);
  utimbuf times{1000000000, 1000000000};
  ASSERT_EQ(utime((dir / "rw").c_str(), &times), 0);
  EXPECT_EQ(FileModTime((dir / "rw").c_str()), 1000000000);

  // Nonzero means deleted, the reverse of unlink; the second call answers 0 since the name is
  // gone.
  EXPECT_NE(FileDelete((dir / "rw").c_str()), 0);
  EXPECT_FALSE(test::PathExists(dir / "rw"));
  EXPECT_EQ(FileDelete((dir / "rw").c_str()), 0);
}

TEST(FileOpen, OnlyRegularFilesOpen) {
  test::ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  for (int flags : {0x01, 0x02, 0x04, 0x0C, 0x1C}) {
    EXPECT_FALSE(FileOpen((dir / "folder").c_str(), flags)) << flags;
    // Nobody opens the other end: a blocking open would hang here.
    EXPECT_FALSE(FileOpen((dir / "fifo").c_str(), flags)) << flags;
  }
}

// Names written for Windows find their files.
class FileMappingTest : public ::testing::Test {
 protected:
  // x/a.txt and x/A.TXT differ only in case, so the fixture needs a case-sensitive file system; on
  // another the second write would replace the first.
  void SetUp() override {
    mkdir((dir_ / "Data").c_str(), 0755);
    mkdir((dir_ / "x").c_str(), 0755);
    dir_.WriteFile("Data/Fig1.tif", "figure");
    dir_.WriteFile("x/a.txt", "lower");
    dir_.WriteFile("x/A.TXT", "upper");
  }

  std::string Content(const std::string& name) {
    std::unique_ptr<FileStream> stream = FileOpen(name.c_str(), 0x01);
    if (!stream) return "<null>";
    char buffer[64];
    return std::string(buffer, static_cast<size_t>(stream->Read(buffer, sizeof buffer)));
  }

  test::ScratchDir dir_;
};

TEST_F(FileMappingTest, WindowsNamesOpenTheirFiles) {
  struct Case {
    const char* name;
    const char* content;
  };
  // A.txt in folder x fits neither file exactly but both without regard to case, and A.TXT comes
  // first because 'A' is 0x41 and 'a' is 0x61.
  const std::vector<Case> cases = {
      {"\\Data\\Fig1.tif", "figure"},
      {"\\DATA\\FIG1.TIF", "figure"},
      {"\\x\\a.txt", "lower"},  // exact wins
      {"\\x\\A.txt", "upper"},  // first in byte order
      {"\\x\\c.txt", "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Content(dir_.Path() + c.name), c.content) << c.name;
  EXPECT_EQ(FileAccessMode((dir_.Path() + "\\DATA\\FIG1.TIF").c_str()), 4);
  EXPECT_NE(FileModTime((dir_.Path() + "\\data\\fig1.tif").c_str()), 0);
}

TEST_F(FileMappingTest, OutFileCreatesNewNameInMatchedFolder) {
  OutFile out((dir_.Path() + "\\data\\New.ssh").c_str(), false);
  ASSERT_TRUE(out.IsOpen());
  out.PutStr("new");
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(dir_.List("Data"), (std::vector<std::string>{"Fig1.tif", "New.ssh"}));
  EXPECT_EQ(test::ReadWholeFile(dir_ / "Data/New.ssh"), "new");
  EXPECT_NE(FileDelete((dir_.Path() + "\\DATA\\NEW.SSH").c_str()), 0);
}

TEST_F(FileMappingTest, VirtualAndDriveNamesNeverReachTheFileSystem) {
  // Files that would answer if the names were taken relative to the working folder.
  mkdir((dir_ / "VM-TEXT:").c_str(), 0755);
  dir_.WriteFile("VM-TEXT:/DOC1.RAM", "ram");
  mkdir((dir_ / "C:").c_str(), 0755);
  mkdir((dir_ / "C:/Data").c_str(), 0755);
  dir_.WriteFile("C:/Data/Fig1.tif", "drive");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // From here the colon folders made above are reachable as relative names, so a refusal cannot be
  // put down to a missing file.
  ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  // This is the file's exact relative path with no backslash to map, so the refusal comes from the
  // name's prefix.
  ASSERT_EQ(Content("VM-TEXT:/DOC1.RAM"), "<null>");
  for (const char* name : {"VM-TEXT:\\DOC1.RAM", "C:\\Data\\Fig1.tif"}) {
    EXPECT_FALSE(FileOpen(name, 0x01)) << name;
    // 0x1C would create or empty the file; the contents compared at the end of the test show that
    // neither happened.
    EXPECT_FALSE(FileOpen(name, 0x1C)) << name;
    EXPECT_EQ(FileAccessMode(name), 0) << name;
    EXPECT_EQ(FileModTime(name), 0) << name;
    EXPECT_EQ(FileDelete(name), 0) << name;
    EXPECT_FALSE(OutFile(name, false).IsOpen()) << name;
  }
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(test::ReadWholeFile(dir_ / "VM-TEXT:/DOC1.RAM"), "ram");
  EXPECT_EQ(test::ReadWholeFile(dir_ / "C:/Data/Fig1.tif"), "drive");
}

}  // namespace
}  // namespace vm
