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
  // As 7 and 251 share no factor, the values repeat only after 251 bytes: byte 1 is 7 and byte 36
  // is 252 mod 251 = 1. Zero occurs in the data as well, so a 0 from GetByte does not prove the
  // end; AtEnd does.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

uint8_t PatternByte(size_t i) { return static_cast<uint8_t>(i * 7 % 251); }

// Signed, so that -kBlock - 1 in the negative seek test is a negative position.
constexpr int64_t kBlock = FileInStream::kBlockSize;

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
  const size_t size = 4 * kBlock + 7232;
  FileInStream in(Write("p", Pattern(size)).c_str(), nullptr);
  ASSERT_TRUE(in.IsOpen());
  // The sixth byte of the fourth block, so the seek has to skip whole blocks and then step into
  // one.
  const int64_t position = kBlock * 3 + 5;
  ASSERT_EQ(in.Seek(position), 1);
  EXPECT_EQ(in.Tell(), position);
  EXPECT_EQ(in.GetByte(), PatternByte(position));
  EXPECT_EQ(in.Tell(), position + 1);
  // Reading on crosses into the last, short block.
  for (size_t i = position + 1; i < size; ++i) ASSERT_EQ(in.GetByte(), PatternByte(i)) << i;
  // Taking the last byte does not set the end; only a read that finds nothing more does.
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.GetByte(), 0);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.GetByte(), 0);
  // A seek back works after the end.
  ASSERT_EQ(in.Seek(3), 1);
  EXPECT_EQ(in.GetByte(), PatternByte(3));
}

TEST_F(FileInStreamTest, NegativeSeekFailsAndChangesNothing) {
  FileInStream in(Write("p", Pattern(2 * kBlock + 3616)).c_str(), nullptr);
  // Stops inside the second block, so a failed seek that reloaded or rewound the buffer would show
  // in the next byte.
  const int64_t read = kBlock + 808;
  for (int64_t i = 0; i < read; ++i) in.GetByte();
  EXPECT_EQ(in.Seek(-1), 0);
  // More than a block before the start. Division rounds toward zero, so -1 / kBlock is block 0 but
  // this position gives block -1; both must be refused.
  EXPECT_EQ(in.Seek(-kBlock - 1), 0);
  EXPECT_EQ(in.Tell(), read);
  EXPECT_EQ(in.GetByte(), PatternByte(read));
}

TEST_F(FileInStreamTest, SeekPastTheEndReadsAsTheEnd) {
  const int64_t size = 2 * kBlock + 3616;
  // Two positions past the end but within the last block, then a block boundary far beyond it and
  // the byte after that. Each gets a new stream, so no earlier end state helps.
  for (int64_t position : {size + 1, kBlock * 2 + 4000, kBlock * 7, kBlock * 7 + 1}) {
    FileInStream in(Write("p", Pattern(size)).c_str(), nullptr);
    ASSERT_EQ(in.Seek(position), 1) << position;
    EXPECT_EQ(in.Tell(), size);
    EXPECT_EQ(in.GetByte(), 0);
    EXPECT_TRUE(in.AtEnd());
    // Starts at 1 so that the 0 below shows GetBlock has set it.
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
  // The cut loses nothing: the string ends with byte 1025, an "l", and the next read gives byte
  // 1026, an "m" (1026 mod 26 = 12).
  EXPECT_EQ(in.GetByte(), static_cast<uint8_t>(bytes[1026]));
}

TEST_F(FileInStreamTest, ReadStrEndsAtNulAndAtTheEnd) {
  // The length 5 counts the inner NUL but not the literal's closing one, so "cd" is ended by the
  // end of the input.
  MemInStream in("ab\0cd", 5);
  EXPECT_EQ(in.ReadStr(), "ab");
  EXPECT_EQ(in.ReadStr(), "cd");
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadStr(), "");
}

TEST_F(FileInStreamTest, ReadTakesTheWholeFileAcrossBlocks) {
  std::string bytes = Pattern(8 * kBlock + 4464);
  FileInStream in(Write("big", bytes).c_str(), nullptr);
  // Larger than the file, so Read must stop at the end and return the shorter count.
  std::vector<char> buffer(bytes.size() + 10000, '\x7f');
  EXPECT_EQ(in.Read(buffer.data(), buffer.size()), bytes.size());
  EXPECT_EQ(std::string(buffer.data(), bytes.size()), bytes);
  EXPECT_EQ(in.Read(buffer.data(), 10), 0u);
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(FileInStreamTest, BigEndianNumbersAndPushBackAtABlockStart) {
  std::string bytes(kBlock, 'z');
  bytes += std::string("\x12\x34\xAB\xCD\xEF\x01", 6);
  FileInStream in(Write("n", bytes).c_str(), nullptr);
  for (int64_t i = 0; i < kBlock; ++i) in.GetByte();
  // The first byte of the second block, read and pushed back.
  EXPECT_EQ(in.GetByte(), 0x12);
  // The step back must land on the block start, so that ReadU16 sees 0x12 again and builds 0x12 *
  // 256 + 0x34 = 0x1234.
  in.PushBack();
  EXPECT_EQ(in.Tell(), kBlock);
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
  // A plain open of a FIFO for reading waits for a writer, so a stream that tried it would hang
  // here.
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
    // The first call hands out ten bytes and promises more; the second gives an empty last block,
    // which is how the end is reached. The text must therefore hold at least ten characters.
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
  // Position 5 is already behind the reader, so going back to 2 fails and leaves "5" as the next
  // byte.
  EXPECT_EQ(in.Seek(2), 0);
  EXPECT_EQ(in.GetByte(), '5');
  // Running out of input on the way still counts as success, and the stream is then at its end.
  EXPECT_EQ(in.Seek(50), 1);
  EXPECT_EQ(in.GetByte(), 0);
  EXPECT_TRUE(in.AtEnd());
}

}  // namespace
}  // namespace vm
