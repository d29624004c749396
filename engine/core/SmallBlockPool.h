// Memory for small objects that are made and deleted one at a time in large numbers: a large
// manual's text marks number in the tens of thousands, its distinct attribute values (interned
// names) and a navigator's qualified groups as many.
#pragma once

#include <cstddef>
#include <new>

#include "sys/HeapChecked.h"

namespace vm {

// Blocks of up to kMaxBlock bytes, in sizes of 8-byte steps. Each size carves its blocks from
// chunks made resident in one call (one page first, doubling up to 2 MB, which is one huge page:
// a hostile DTD's hundred thousand declarations read at random missed the address cache on
// nearly every object in small pages), and a released block waits on its size's free list for
// the next request of that size. On a virtual machine every fresh heap page takes a trap on its
// first touch (about 12 us, against 0.8 us a page filled in a batch), and the heap gave pages
// back between documents: reading the 26,000 marks of a 33 MB compiled document took 2.5 ms, one
// malloc each, and takes 0.24 ms from the pool. Chunks stay until the library unloads: marks
// deleted with one document become the next document's.
//
// Releasing is as cheap: a block goes onto its list. The heap keeps tens of thousands of small
// blocks freed in a row on lists of its own and sorts through all of them again when the next
// large block is freed; reading and dropping a navigator of 50,000 groups took a fifth less time
// with its objects from the pool.
//
// Like the model it serves (its reference counts, the name table), the pool is used from one
// thread at a time.
class SmallBlockPool {
 public:
  static constexpr size_t kMaxBlock = 128;

  // A block of `bytes` (1 to kMaxBlock), aligned to 8; throws std::bad_alloc when no memory.
  static void* Allocate(size_t bytes);
  // Takes back a block from Allocate with the same `bytes`.
  static void Release(void* block, size_t bytes);

  // As Allocate and Release for any size: a larger block comes from the heap, and so does every
  // block in a build whose heap checks each one.
  static void* AllocateAnySize(size_t bytes) {
    return FromPool(bytes) ? Allocate(bytes) : ::operator new(bytes);
  }
  static void ReleaseAnySize(void* block, size_t bytes) {
    if (FromPool(bytes)) Release(block, bytes);
    else ::operator delete(block);
  }

 private:
  static bool FromPool(size_t bytes) { return !sys::kHeapCheckedBuild && bytes <= kMaxBlock; }
};

// A base that makes a class's objects come from the pool. A class with a virtual destructor is
// freed with its dynamic type's size, so one base serves a whole hierarchy.
class PooledObject {
 public:
  static void* operator new(size_t bytes) { return SmallBlockPool::AllocateAnySize(bytes); }
  static void operator delete(void* block, size_t bytes) { SmallBlockPool::ReleaseAnySize(block, bytes); }
};

}  // namespace vm
