// The buffered output file: text mode, quoting, flushing, seeking and atomic saves.
#include "core/OutFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

// A stream in memory that records the size of every write.
class RecordingStream : public ByteStream {
 public:
  // The text and the write sizes live outside the stream, because the OutFile owns the stream and
  // the tests read both after closing. They must outlive the OutFile.
  RecordingStream(std::string* content, std::vector<int32_t>* writes)
      : content_(content), writes_(writes) {}

  int32_t Read(void* buffer, int32_t count) override {
    int32_t left = static_cast<int32_t>(content_->size()) - pos_;
    // The lower bound of 0 covers a position beyond the end, where the bytes left would be
    // negative.
    int32_t n = std::max(0, std::min(count, left));
    std::memcpy(buffer, content_->data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  int32_t Write(const void* buffer, int32_t count) override {
    // One entry per call lets the tests see how the output was split into blocks, not just what it
    // adds up to.
    writes_->push_back(count);
    // The content grows only when the write ends beyond it, so a write after seeking back
    // overwrites in place.
    if (content_->size() < static_cast<size_t>(pos_ + count)) content_->resize(pos_ + count);
    std::memcpy(content_->data() + pos_, buffer, static_cast<size_t>(count));
    pos_ += count;
    return count;
  }
  int32_t Seek(int32_t offset, int origin) override {
    // Only offsets from the start (origin 0) are supported; others fail with -1.
    if (origin != 0) return -1;
    return pos_ = offset;
  }

 private:
  std::string* content_;
  std::vector<int32_t>* writes_;
  int32_t pos_ = 0;
};

// What an OutFile over a recording stream wrote once closed.
template <typename Writer>
std::string Written(bool textMode, Writer&& writer) {
  std::string content;
  std::vector<int32_t> writes;
  OutFile out(std::make_unique<RecordingStream>(&content, &writes), textMode);
  writer(out);
  // Bytes may still sit in the buffer until Close, so the content is complete only after it.
  EXPECT_EQ(out.Close(), 1);
  return content;
}

TEST(OutFile, TextModePutsCarriageReturnBeforeLineFeed) {
  auto write = [](OutFile& out) {
    out.PutChar('a');
    out.PutChar('\n');
    out.PutChar('b');
  };
  EXPECT_EQ(Written(true, write), "a\r\nb");
  EXPECT_EQ(Written(false, write), "a\nb");
  // PutByte is raw even in text mode.
  EXPECT_EQ(Written(true, [](OutFile& out) { out.PutByte('\n'); }), "\n");
  EXPECT_EQ(Written(true, [](OutFile& out) { out.PutStr("x\ny"); }), "x\r\ny");
  // PutStrZ writes the terminator too, and for null writes the terminator alone. The expected
  // string needs its explicit length of 4, or it would stop at the first NUL.
  EXPECT_EQ(Written(false, [](OutFile& out) {
              out.PutStrZ("ab");
              out.PutStrZ(nullptr);
            }),
            std::string("ab\0\0", 4));
}

// The delimiter is the double quote unless the text holds double quotes and no single ones. With
// both kinds present, the double quote becomes &Q; and the ampersand &A;, while an ampersand in
// other texts stays as it is.
TEST(OutFile, PutQuotedChoosesTheDelimiterAndEscapesOnlyWhenBothOccur) {
  struct Case {
    const char* text;
    const char* written;
  };
  const std::vector<Case> cases = {
      {"say \"hi\"", "'say \"hi\"'"},
      {"a\"b'c&d", "\"a&Q;b'c&A;d\""},
      {"x&y", "\"x&y\""},
      {"it's", "\"it's\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(false, [&](OutFile& out) { out.PutQuoted(c.text); }), c.written) << c.text;
  }
}

TEST(OutFile, FlushesAFullBufferWhenTheNextByteComes) {
  std::string content;
  std::vector<int32_t> writes;
  OutFile out(std::make_unique<RecordingStream>(&content, &writes), false);
  // 8192 bytes fill the buffer exactly, and nothing is written until one more byte needs room.
  for (int i = 0; i < 8192; ++i) out.PutByte('a');
  EXPECT_TRUE(writes.empty());
  out.PutByte('b');
  EXPECT_EQ(writes, std::vector<int32_t>{8192});
  // Tell counts flushed and buffered bytes together: 8192 + 1.
  EXPECT_EQ(out.Tell(), 8193);
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(writes, (std::vector<int32_t>{8192, 1}));
  EXPECT_EQ(content, std::string(8192, 'a').append("b"));
}

// The letters repeat every 23 bytes, which does not divide 8192, so a block written one block too
// early or too late doesn't match.
std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('A' + i % 23);
  return data;
}

// Write must put what PutChar byte by byte puts, in the same blocks, from any fill and in text
// mode across a line feed that lands on a buffer edge.
TEST(OutFile, WriteEqualsPuttingEachByte) {
  struct Case {
    size_t before;  // bytes put one by one first
    size_t size;
    bool textMode;
  };
  const std::vector<Case> cases = {
      {0, 0, false},    {0, 1, false},     {0, 8192, false},  {0, 8193, false},
      {8191, 2, false}, {100, 30000, false}, {0, 30000, true}, {8191, 40, true},
      {8180, 40, true},
  };
  for (const Case& c : cases) {
    std::string data = Pattern(c.size);
    // Line feeds all through, one where the first buffer ends when nothing else is added.
    for (size_t i = 0; i < data.size(); i += 13) data[i] = '\n';
    // The first condition keeps the index inside the data and the second keeps it above 0. With
    // 8180 bytes before, index 11 becomes a line feed, the 8192nd byte put. With 8191 before, the
    // line is skipped, as index 0 is already a line feed.
    if (c.size > 8192 - c.before - 1 && 8192 > c.before + 1) data[8192 - c.before - 1] = '\n';
    // Runs the same case either with one Write or byte by byte. The result includes the size of
    // every write, so equal content split into different blocks still fails.
    auto put = [&](bool bulk) {
      std::string content;
      std::vector<int32_t> writes;
      OutFile out(std::make_unique<RecordingStream>(&content, &writes), c.textMode);
      for (size_t i = 0; i < c.before; ++i) out.PutChar('x');
      if (bulk) {
        out.Write(data.data(), data.size());
      } else {
        for (char ch : data) out.PutChar(static_cast<uint8_t>(ch));
      }
      // Taken before Close, so the position also covers bytes that are still buffered.
      int32_t tell = out.Tell();
      EXPECT_EQ(out.Close(), 1);
      return std::make_tuple(content, writes, tell);
    };
    EXPECT_EQ(put(true), put(false)) << c.before << " " << c.size << " " << c.textMode;
  }
}

// Of 20000 bytes, two blocks of 8192 reach 16384, so 16390 lies 6 bytes into the last partial
// block. The 500-byte case never fills the buffer. At 19997 the three new bytes end exactly at the
// old end.
TEST(OutFile, SeekOverwritesInPlace) {
  struct Case {
    int total;
    int seekTo;
  };
  // Inside an early block, inside the last partial block, inside the unflushed buffer, at a
  // block start, and just before the end.
  const std::vector<Case> cases = {{20000, 10000}, {20000, 16390}, {500, 100}, {20000, 8192},
                                   {20000, 19997}};
  for (const Case& c : cases) {
    test::ScratchDir dir;
    std::string data = Pattern(static_cast<size_t>(c.total));
    OutFile out((dir / "f").c_str(), false);
    ASSERT_TRUE(out.IsOpen());
    for (char ch : data) out.PutByte(static_cast<uint8_t>(ch));
    out.Seek(c.seekTo);
    EXPECT_EQ(out.Tell(), c.seekTo);
    out.PutStr("XYZ");
    EXPECT_EQ(out.Tell(), c.seekTo + 3);
    EXPECT_EQ(out.Close(), 1);
    // Three bytes replace three, so the expected length is unchanged and everything after the seek
    // target must survive the Close.
    data.replace(static_cast<size_t>(c.seekTo), 3, "XYZ");
    EXPECT_EQ(test::ReadWholeFile(dir / "f"), data) << c.seekTo;
  }
}

TEST(OutFile, SeekPastTheEndFillsTheGapWithZeros) {
  test::ScratchDir dir;
  OutFile out((dir / "f").c_str(), false);
  out.PutStr("abc");
  // Three bytes are in place, so seeking to 10 leaves 7 to fill with zeros, and the "z" makes 11
  // in all.
  out.Seek(10);
  out.PutStr("z");
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(test::ReadWholeFile(dir / "f"), std::string("abc\0\0\0\0\0\0\0z", 11));
}

TEST(OutFile, UncreatableFileCountsButWritesNothing) {
  test::ScratchDir dir;
  // The folder in this path doesn't exist, so the file can't be created.
  std::string path = dir / "missing/f";
  OutFile out(path.c_str(), false);
  EXPECT_FALSE(out.IsOpen());
  // 10000 bytes are more than one buffer, so the case of a full buffer with no file behind it is
  // covered too. Callers learn of the failure from IsOpen or from Close answering 0.
  for (int i = 0; i < 10000; ++i) out.PutByte('x');
  EXPECT_EQ(out.Tell(), 10000);
  EXPECT_EQ(out.Close(), 0);
  EXPECT_FALSE(test::PathExists(path));
  EXPECT_TRUE(dir.List().empty());
}

TEST(OutFile, NoFileWhereAFolderOrReadOnlyFileStands) {
  test::ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
  dir.WriteFile("ro", "OLD");
  ASSERT_EQ(chmod((dir / "ro").c_str(), 0444), 0);
  for (const char* name : {"folder", "ro"}) {
    OutFile out((dir / name).c_str(), false);
    EXPECT_FALSE(out.IsOpen()) << name;
    out.PutStr("NEW");
    EXPECT_EQ(out.Close(), 0) << name;
  }
  EXPECT_EQ(test::ReadWholeFile(dir / "ro"), "OLD");
  EXPECT_EQ(test::FileMode(dir / "ro"), 0444);
  // The listing also shows that no extra file is left beside the two.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder", "ro"}));
}

TEST(OutFile, SaveReplacesTheOldFileKeepingItsMode) {
  test::ScratchDir dir;
  dir.WriteFile("f", "OLD");
  ASSERT_EQ(chmod((dir / "f").c_str(), 0640), 0);
  OutFile out((dir / "f").c_str(), false);
  ASSERT_TRUE(out.IsOpen());
  out.PutStr("NEW CONTENT");
  // The new bytes are kept apart from the old file, so a reader sees either the whole old content
  // or the whole new one.
  EXPECT_EQ(test::ReadWholeFile(dir / "f"), "OLD");  // untouched until Close
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(test::ReadWholeFile(dir / "f"), "NEW CONTENT");
  EXPECT_EQ(test::FileMode(dir / "f"), 0640);
  // Whatever the save used on the way is gone; only the file itself remains.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"f"});
}

TEST(OutFile, SaveThroughALinkReplacesTheLinkedFile) {
  test::ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  dir.WriteFile("real/f", "OLD");
  // A relative link target is resolved from the link's own folder, so this points to real/f inside
  // the scratch folder.
  ASSERT_EQ(symlink("real/f", (dir / "link").c_str()), 0);
  OutFile out((dir / "link").c_str(), false);
  out.PutStr("NEW");
  EXPECT_EQ(out.Close(), 1);
  struct stat st;
  // lstat describes the link itself, where stat would follow it and could not tell whether the
  // link had been replaced by a file.
  ASSERT_EQ(lstat((dir / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(test::ReadWholeFile(dir / "real/f"), "NEW");
  EXPECT_EQ(dir.List("real"), std::vector<std::string>{"f"});
}

TEST(OutFile, SaveCutShortKeepsTheOldFile) {
  test::ScratchDir dir;
  dir.WriteFile("f", "OLD");
  int closed;
  {
    // The limit is declared before the OutFile, so it outlasts it, and it ends with the block,
    // before the checks. Two blocks of 8192 fit under 20000; the third would pass it.
    test::FileSizeLimit limit(20000);
    OutFile out((dir / "f").c_str(), false);
    ASSERT_TRUE(out.IsOpen());
    for (int i = 0; i < 50000; ++i) out.PutByte('n');
    // The position counts the bytes put, even those that could not be written, so only Close
    // reports the failure.
    EXPECT_EQ(out.Tell(), 50000);
    closed = out.Close();
  }
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(test::ReadWholeFile(dir / "f"), "OLD");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"f"});
}

TEST(OutFile, ExceptionUnwindingThroughTheWriterDropsTheNewFile) {
  test::ScratchDir dir;
  dir.WriteFile("f", "OLD");
  try {
    // Declared inside the try block, so the throw destroys it during unwinding, without a Close.
    // The destructor must then drop the half-written content instead of saving it.
    OutFile out((dir / "f").c_str(), false);
    out.PutStr("half");
    throw std::runtime_error("writer gave up");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(test::ReadWholeFile(dir / "f"), "OLD");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"f"});
  {
    // The same missing Close, but with no exception under way: here the destructor saves.
    OutFile out((dir / "f").c_str(), false);
    out.PutStr("whole");
  }  // destroyed without Close: saved
  EXPECT_EQ(test::ReadWholeFile(dir / "f"), "whole");
}

}  // namespace
}  // namespace vm
