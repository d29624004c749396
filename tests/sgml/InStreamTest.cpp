// Input streams: blocks, seeking, strings and numbers, the end of input, files that are no files.
#include "sgml/resources/InStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileInStream.h"
#include "sgml/resources/MemInStream.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Byte i of a generated file is i * 7 mod 251: no two neighbouring blocks look alike.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

uint8_t PatternByte(size_t i) { return static_cast<uint8_t>(i * 7 % 251); }

class FileInStreamTest : public ::testing::Test {
 protected:
  test::TestContext context_;
  test::ScratchDir scratch_;

  std::string Write(const std::string& name, const std::string& bytes) {
    scratch_.WriteFile(name, bytes);
    return scratch_ / name;
  }
};

TEST_F(FileInStreamTest, SeekLoadsTheBlockHoldingThePosition) {
  FileInStream in(Write("p", Pattern(40000)).c_str(), nullptr);
  ASSERT_TRUE(in.IsOpen());
  const int64_t position = 8192 * 3 + 5;
  ASSERT_EQ(in.Seek(position), 1);
  EXPECT_EQ(in.Tell(), 24581);
  EXPECT_EQ(in.GetByte(), PatternByte(24581));
  EXPECT_EQ(in.Tell(), 24582);
  // Reading on crosses into the last, short block.
  for (size_t i = 24582; i < 40000; ++i) ASSERT_EQ(in.GetByte(), PatternByte(i)) << i;
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.GetByte(), 0);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.GetByte(), 0);
  // A seek back works after the end.
  ASSERT_EQ(in.Seek(3), 1);
  EXPECT_EQ(in.GetByte(), PatternByte(3));
}

TEST_F(FileInStreamTest, NegativeSeekFailsAndChangesNothing) {
  FileInStream in(Write("p", Pattern(20000)).c_str(), nullptr);
  for (int i = 0; i < 9000; ++i) in.GetByte();
  EXPECT_EQ(in.Seek(-1), 0);
  EXPECT_EQ(in.Seek(-8193), 0);
  EXPECT_EQ(in.Tell(), 9000);
  EXPECT_EQ(in.GetByte(), PatternByte(9000));
}

TEST_F(FileInStreamTest, SeekPastTheEndReadsAsTheEnd) {
  for (int64_t position : {20001, 8192 * 2 + 4000, 8192 * 7, 8192 * 7 + 1}) {
    FileInStream in(Write("p", Pattern(20000)).c_str(), nullptr);
    ASSERT_EQ(in.Seek(position), 1) << position;
    EXPECT_EQ(in.Tell(), 20000);
    EXPECT_EQ(in.GetByte(), 0);
    EXPECT_TRUE(in.AtEnd());
    size_t count = 1;
    EXPECT_EQ(in.GetBlock(100, count), nullptr);
    EXPECT_EQ(count, 0u);
  }
}

TEST_F(FileInStreamTest, ReadStrStopsAfter1026Bytes) {
  std::string bytes(2000, 'x');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  FileInStream in(Write("s", bytes).c_str(), nullptr);
  std::string text = in.ReadStr();
  EXPECT_EQ(text, bytes.substr(0, 1026));
  EXPECT_EQ(in.GetByte(), static_cast<uint8_t>(bytes[1026]));
}

TEST_F(FileInStreamTest, ReadStrEndsAtNulAndAtTheEnd) {
  MemInStream in("ab\0cd", 5);
  EXPECT_EQ(in.ReadStr(), "ab");
  EXPECT_EQ(in.ReadStr(), "cd");
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadStr(), "");
}

TEST_F(FileInStreamTest, ReadTakesTheWholeFileAcrossBlocks) {
  std::string bytes = Pattern(70000);
  FileInStream in(Write("big", bytes).c_str(), nullptr);
  std::vector<char> buffer(80000, '\x7f');
  EXPECT_EQ(in.Read(buffer.data(), buffer.size()), 70000u);
  EXPECT_EQ(std::string(buffer.data(), 70000), bytes);
  EXPECT_EQ(in.Read(buffer.data(), 10), 0u);
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(FileInStreamTest, BigEndianNumbersAndPushBackAtABlockStart) {
  std::string bytes(8192, 'z');
  bytes += std::string("\x12\x34\xAB\xCD\xEF\x01", 6);
  FileInStream in(Write("n", bytes).c_str(), nullptr);
  for (int i = 0; i < 8192; ++i) in.GetByte();
  // The first byte of the second block, read and pushed back.
  EXPECT_EQ(in.GetByte(), 0x12);
  in.PushBack();
  EXPECT_EQ(in.Tell(), 8192);
  EXPECT_EQ(in.ReadU16(), 0x1234u);
  EXPECT_EQ(in.ReadU24(), 0xABCDEFu);
  EXPECT_EQ(in.GetByte(), 0x01);
}

TEST_F(FileInStreamTest, PushBackNeverLeavesTheBuffer) {
  MemInStream in("ab", 2);
  in.PushBack();
  EXPECT_EQ(in.Tell(), 0);
  EXPECT_EQ(in.GetByte(), 'a');
  EXPECT_EQ(in.GetByte(), 'b');
  EXPECT_EQ(in.GetByte(), 0);
  in.PushBack();  // after the end: nothing to step back over
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.GetByte(), 0);
}

TEST_F(FileInStreamTest, FoldersFifosAndMissingFilesDoNotOpen) {
  std::string fifo = scratch_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {scratch_.Path(), fifo, scratch_ / "missing"}) {
    FileInStream in(path.c_str(), nullptr);
    EXPECT_FALSE(in.IsOpen()) << path;
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.GetByte(), 0);
  }
}

TEST_F(FileInStreamTest, StreamHoldsAUseOfItsIdentifier) {
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, "x", nullptr);
  {
    MemInStream in("", 0, id.Get());
    EXPECT_EQ(id->UseCount(), 2u);
    EXPECT_EQ(in.Entity(), id.Get());
  }
  EXPECT_EQ(id->UseCount(), 1u);
}

TEST(InStreamBaseTest, SeekMovesForwardOnly) {
  // A stream that keeps the base seek, which reads forward.
  class ForwardOnly : public InStream {
   public:
    explicit ForwardOnly(const char* text) : InStream(nullptr), text_(text) {}
    bool IsOpen() override { return true; }
    void Fill() override {
      if (done_) {
        SetBlock(reinterpret_cast<const uint8_t*>(text_) + 10, 0, kLastBlock);
      } else {
        done_ = true;
        SetBlock(reinterpret_cast<const uint8_t*>(text_), 10, kMoreBlocks);
      }
    }

   private:
    const char* text_;
    bool done_ = false;
  };
  ForwardOnly in("0123456789");
  EXPECT_EQ(in.Seek(4), 1);
  EXPECT_EQ(in.GetByte(), '4');
  EXPECT_EQ(in.Seek(2), 0);
  EXPECT_EQ(in.GetByte(), '5');
  EXPECT_EQ(in.Seek(50), 1);
  EXPECT_EQ(in.GetByte(), 0);
  EXPECT_TRUE(in.AtEnd());
}

}  // namespace
}  // namespace vm
