// Writers into output sinks, and the file sink's atomic save.
#include "sgml/resources/StreamPut.h"

#include <gtest/gtest.h>

#include <string>

#include "sgml/resources/FileSink.h"
#include "support/FileSizeLimit.h"
#include "support/MemorySink.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Checks the text writers against exact bytes collected in memory, then the file sink against real
// files in a scratch folder. The writers cover quoted literals, external identifiers and strings
// with or without a closing NUL. The file sink tests cover newline conversion, the result of
// Close, and what remains on disk when a save fails.
TEST(StreamPutTest, Literals) {
  struct Case {
    const char* text;
    const char* written;
  };
  // Double quotes are the default, and single quotes serve a text that holds only double ones.
  // With both kinds inside, the inner double quote becomes &Q;, so a"b'c is written "a&Q;b'c". A
  // plain ampersand stays as it is.
  const Case cases[] = {
      {nullptr, "\"\""},
      {"", "\"\""},
      {"abc", "\"abc\""},
      {"a\"b", "'a\"b'"},
      {"a'b", "\"a'b\""},
      {"a\"b'c", "\"a&Q;b'c\""},
      {"&\"'", "\"&&Q;'\""},
  };
  for (const Case& c : cases) {
    test::MemorySink sink;
    StreamPutLiteral(sink, c.text);
    EXPECT_EQ(sink.Bytes(), c.written) << (c.text ? c.text : "(none)");
  }
}

TEST(StreamPutTest, ExternalIdentifiers) {
  struct Case {
    const char* systemId;
    const char* publicId;
    const char* written;
  };
  const Case cases[] = {
      {nullptr, "p", "PUBLIC \"p\""},
      {"s", nullptr, "SYSTEM \"s\""},
      {"s", "p", "PUBLIC \"p\" \"s\""},
      {nullptr, nullptr, "SYSTEM"},
  };
  for (const Case& c : cases) {
    test::MemorySink sink;
    StreamPutExtId(sink, c.systemId, c.publicId);
    EXPECT_EQ(sink.Bytes(), c.written);
  }
}

TEST(StreamPutTest, StringsWithAndWithoutNul) {
  test::MemorySink sink;
  StreamPutStr(sink, "ab");
  StreamPutStr(sink, nullptr);
  StreamPutStrZ(sink, "cd");
  StreamPutStrZ(sink, nullptr);
  StreamPutStrZ(sink, "");
  // Four letters and two NULs make six bytes; the explicit length keeps the string from ending at
  // the first NUL.
  EXPECT_EQ(sink.Bytes(), std::string("abcd\0\0", 6));
}

TEST(FileSinkTest, TextModeAndCloseResult) {
  test::TestContext context;
  test::ScratchDir scratch;
  std::string path = scratch / "out.txt";
  {
    FileSink sink(path.c_str(), nullptr, true);
    ASSERT_TRUE(sink.IsOpen());
    StreamPutStr(sink, "a\nb");
    // Tell counts converted bytes: a, CR, LF and b make 4 from three characters.
    EXPECT_EQ(sink.Tell(), 4);
    EXPECT_EQ(sink.Close(), 1);
  }
  EXPECT_EQ(test::ReadWholeFile(path), "a\r\nb");
  {
    FileSink binary(path.c_str(), nullptr, false);
    StreamPutStr(binary, "c\nd");
  }  // closed by its destructor
  EXPECT_EQ(test::ReadWholeFile(path), "c\nd");
}

TEST(FileSinkTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  test::TestContext context;
  test::ScratchDir scratch;
  scratch.WriteFile("keep.txt", "old content");
  std::string path = scratch / "keep.txt";
  int closed;
  {
    // Declared before the sink, the limit is lifted only after the sink is destroyed. Opening
    // succeeds under it, so the failure shows in the result of Close.
    test::FileSizeLimit limit(4);
    FileSink sink(path.c_str(), nullptr, false);
    ASSERT_TRUE(sink.IsOpen());
    StreamPutStr(sink, std::string(20000, 'x').c_str());
    closed = sink.Close();
  }
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(test::ReadWholeFile(path), "old content");
  // No temporary file may stay beside the old one.
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"keep.txt"});
}

TEST(FileSinkTest, FolderThatDoesNotExistGivesAClosedSink) {
  test::TestContext context;
  test::ScratchDir scratch;
  FileSink sink((scratch / "no/such/folder/x").c_str(), nullptr, true);
  EXPECT_FALSE(sink.IsOpen());
  // Writing to a sink that never opened is harmless, and Close then gives 0, as after a failed
  // save.
  StreamPutStr(sink, "ignored");
  EXPECT_EQ(sink.Close(), 0);
}

}  // namespace
}  // namespace vm
