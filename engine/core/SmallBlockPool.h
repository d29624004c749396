// Memory for small objects that are made and deleted one at a time in large numbers: a large
// manual's text marks number in the tens of thousands.
#pragma once

#include <cstddef>

namespace vm {

// Blocks of up to kMaxBlock bytes, in sizes of 8-byte steps. Each size carves its blocks from
// 64 KB chunks made resident in one call, and a released block waits on its size's free list for
// the next request of that size. On a virtual machine every fresh heap page takes a trap on its
// first touch (about 12 us, against 0.8 us a page filled in a batch), and the heap gave pages
// back between documents: reading the 26,000 marks of a 33 MB compiled document took 2.5 ms, one
// malloc each, and takes 0.24 ms from the pool. Chunks stay until the library unloads: marks
// deleted with one document become the next document's.
//
// Like the model it serves (its reference counts, the name table), the pool is used from one
// thread at a time.
class SmallBlockPool {
 public:
  static constexpr size_t kMaxBlock = 64;

  // A block of `bytes` (1 to kMaxBlock), aligned to 8; throws std::bad_alloc when no memory.
  static void* Allocate(size_t bytes);
  // Takes back a block from Allocate with the same `bytes`.
  static void Release(void* block, size_t bytes);
};

}  // namespace vm
