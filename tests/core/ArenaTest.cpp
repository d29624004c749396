// Arenas: block filling, alignment and oversize requests.
#include "core/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vm {
namespace {

bool Aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % Arena::kAlignment == 0; }

bool MallocAligned(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

TEST(Arena, ExactFillLeavesTheNextByteToANewBlock) {
  Arena arena;
  EXPECT_EQ(arena.BlockCount(), 1);
  void* first = arena.Alloc(32761);
  std::memset(first, 1, 32761);
  EXPECT_EQ(arena.BlockCount(), 1);
  arena.Alloc(1);
  EXPECT_EQ(arena.BlockCount(), 2);
}

TEST(Arena, AllocationsAreAlignedToEightBytesAndPackedToThem) {
  Arena arena;
  char* a = static_cast<char*>(arena.Alloc(24));
  char* b = static_cast<char*>(arena.Alloc(72));
  char* c = static_cast<char*>(arena.Alloc(1));
  char* d = static_cast<char*>(arena.Alloc(8));
  EXPECT_EQ(b, a + 24);
  EXPECT_EQ(c, b + 72);
  EXPECT_EQ(d, c + 8);
}

TEST(Arena, EveryAddressIsAligned) {
  Arena arena;
  for (size_t size : {1, 3, 5, 7, 13, 100, 4095, 1, 2}) {
    void* p = arena.Alloc(size);
    EXPECT_TRUE(Aligned(p)) << size;
    std::memset(p, 0xAB, size);
    void* q = arena.AllocAligned(size);
    EXPECT_TRUE(Aligned(q)) << size;
  }
}

TEST(Arena, OversizeRequestGetsItsOwnBlockAndTheCurrentOneGoesOnFilling) {
  Arena arena;
  char* small = static_cast<char*>(arena.Alloc(10));
  char* big = static_cast<char*>(arena.Alloc(100000));
  ASSERT_TRUE(Aligned(big));
  std::memset(big, 0x5C, 100000);  // end to end, watched by AddressSanitizer
  EXPECT_EQ(big[99999], 0x5C);
  EXPECT_EQ(arena.BlockCount(), 2);
  char* next = static_cast<char*>(arena.Alloc(10));
  EXPECT_EQ(next, small + 16);
  EXPECT_EQ(arena.BlockCount(), 2);
  arena.FreeAll();
  EXPECT_EQ(arena.BlockCount(), 0);
  EXPECT_TRUE(Aligned(arena.Alloc(5)));  // usable again
  EXPECT_EQ(arena.BlockCount(), 1);
}

TEST(Arena, PastItsSmallBlocksAnArenaFillsLargeOnesAndFreesThem) {
  Arena arena;
  for (int i = 0; i < Arena::kSmallBlocks; ++i) arena.Alloc(32761);
  EXPECT_EQ(arena.BlockCount(), Arena::kSmallBlocks);
  // A large block holds 2 MB less its header: 63 requests at 32,768-byte steps, not 64.
  std::vector<char*> pieces;
  for (int i = 0; i < 63; ++i) pieces.push_back(static_cast<char*>(arena.Alloc(32761)));
  EXPECT_EQ(arena.BlockCount(), Arena::kSmallBlocks + 1);
  for (size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(pieces[i], pieces[i - 1] + 32768);
  for (char* piece : pieces) std::memset(piece, 0x3C, 32761);
  arena.Alloc(32761);
  EXPECT_EQ(arena.BlockCount(), Arena::kSmallBlocks + 2);
  char* a = static_cast<char*>(arena.Alloc(3));
  EXPECT_TRUE(Aligned(a));
  EXPECT_EQ(arena.Alloc(8), a + 8);
  arena.FreeAll();
  EXPECT_EQ(arena.BlockCount(), 0);
  EXPECT_TRUE(Aligned(arena.Alloc(5)));
}

// A document opened after another takes the large blocks the first gave back, and what it finds
// there is its own to write over.
TEST(Arena, AFreedArenasLargeBlocksServeTheNextLargeArena) {
  auto fillPastSmallBlocks = [](Arena& arena) {
    for (int i = 0; i < Arena::kSmallBlocks; ++i) arena.Alloc(32761);
    std::vector<char*> pieces;
    for (int i = 0; i < 3 * 63; ++i) pieces.push_back(static_cast<char*>(arena.Alloc(32761)));
    return pieces;
  };
  std::vector<char*> first;
  {
    Arena arena;
    first = fillPastSmallBlocks(arena);
    for (char* piece : first) std::memset(piece, 0x5A, 32761);
  }
  Arena arena;
  std::vector<char*> second = fillPastSmallBlocks(arena);
  EXPECT_EQ(arena.BlockCount(), Arena::kSmallBlocks + 3);
  // The same blocks in the same order: the arena gives its blocks back newest first, and the
  // last given back is the first taken.
  EXPECT_EQ(second, first);
  for (char* piece : second) std::memset(piece, 0x3C, 32761);
  EXPECT_EQ(second.back()[32760], 0x3C);
}

TEST(GlobalBlock, AllocatesAlignedWritableMemory) {
  void* block = GlobalBlockAlloc(1000);
  EXPECT_TRUE(MallocAligned(block));
  std::memset(block, 0, 1000);
  GlobalBlockFree(block);
}

}  // namespace
}  // namespace vm
