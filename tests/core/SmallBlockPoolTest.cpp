// The small-block pool: blocks that never overlap, of every size, across chunks, and a released
// block handed out again.
#include "core/SmallBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vm {
namespace {

// Many live blocks of every size at once (more than one chunk of each): each is aligned, and
// each keeps what was written into it while all the others are written too.
TEST(SmallBlockPool, LiveBlocksOfEverySizeNeverOverlap) {
  struct Live {
    unsigned char* block;
    size_t bytes;
    unsigned char fill;
  };
  std::vector<Live> live;
  for (int round = 0; round < 3000; ++round) {
    for (size_t bytes : {1, 7, 8, 9, 24, 32, 40, 63, 64, 65, 100, 128}) {
      auto* block = static_cast<unsigned char*>(SmallBlockPool::Allocate(bytes));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << bytes;
      auto fill = static_cast<unsigned char>(live.size() * 31 + bytes);
      std::memset(block, fill, bytes);
      live.push_back({block, bytes, fill});
    }
  }
  for (const Live& l : live)
    ASSERT_TRUE(std::all_of(l.block, l.block + l.bytes, [&](unsigned char c) { return c == l.fill; }))
        << l.bytes << " bytes";
  for (const Live& l : live) SmallBlockPool::Release(l.block, l.bytes);
}

// A released block serves the next request of its size (rounded to 8 bytes), not of another.
TEST(SmallBlockPool, AReleasedBlockIsReusedForItsSize) {
  void* a = SmallBlockPool::Allocate(24);
  void* b = SmallBlockPool::Allocate(40);
  SmallBlockPool::Release(a, 24);
  void* other = SmallBlockPool::Allocate(32);
  EXPECT_NE(other, a);
  EXPECT_EQ(SmallBlockPool::Allocate(17), a);  // 17 and 24 share a size
  SmallBlockPool::Release(other, 32);
  SmallBlockPool::Release(b, 40);
  SmallBlockPool::Release(a, 24);
}

}  // namespace
}  // namespace vm
