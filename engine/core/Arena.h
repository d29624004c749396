// Bump allocators for many small objects freed together, and the bitmap code's global blocks.
#pragma once

#include <cstddef>

namespace vm {

// Hands out memory from blocks that hold 32,761 bytes each; a request that does not fit the
// current block opens a new one, and a request larger than a fresh block gets a block of its
// own. An arena that passes kSmallBlocks blocks (a large document's) takes its further blocks
// 2 MB at a time, aligned so that the kernel may back each with one huge page: a document of
// tens of megabytes then costs a few dozen page faults instead of tens of thousands. Freed large
// blocks are kept for the next large arena, up to kKeptLargeBlocks of them in the process, so a
// document opened after another reuses its memory instead of asking the kernel for fresh, zeroed
// pages. Every address is aligned to kAlignment (8): enough for the pointers, 64-bit integers and
// doubles of the objects the engine keeps in arenas, and a large document's million nodes do not
// pay for the 16 bytes of std::max_align_t. A type that needs more must not come from an arena;
// the classes with an arena operator new assert it. Nothing is freed before FreeAll.
class Arena {
 public:
  static constexpr size_t kBlockCapacity = 32761;
  static constexpr size_t kAlignment = 8;
  // Small blocks before large ones: an arena of up to 256 KB (a small document's, a display's
  // boxes) holds about what it uses, and a larger one is likely to grow on. More small
  // blocks cost a large document time: its nodes in small pages are slower to fill and to walk
  // than in huge ones (a 4.2 MB document parsed 8% slower with its first megabyte in 32 small
  // blocks, measured on a virtual machine).
  static constexpr int kSmallBlocks = 8;
  static constexpr size_t kLargeBlockBytes = size_t{2} << 20;
  static constexpr int kKeptLargeBlocks = 32;
  // Large blocks left in small pages before huge pages start. None: a small-paged block saves at
  // most the unused end of a document's last block, while each of its 512 pages costs a trap on
  // its first touch (measured on a virtual machine: 4 to 17 MB documents loaded 18-33% faster
  // with every large block in huge pages, at 1 MB more peak memory at 4 MB and the same above).
  static constexpr int kSmallPagedLargeBlocks = 0;

  Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // The common request, inline: a bump inside the resident part of the current block.
  void* Alloc(size_t size) {
    size_t start = (offset_ + kAlignment - 1) & ~(kAlignment - 1);
    if (start + size <= populated_) [[likely]] {
      offset_ = start + size;
      return data_ + start;
    }
    return AllocSlow(size);
  }
  // Alloc with the size rounded up to a multiple of 4.
  void* AllocAligned(size_t size) { return Alloc((size + 3) & ~static_cast<size_t>(3)); }
  // Frees every block; the arena stays usable and starts a fresh block on the next request.
  void FreeAll();

  int BlockCount() const { return blockCount_; }

 private:
  struct Block;
  Block* NewBlock(size_t capacity);
  // A block of kLargeBlockBytes from its own mapping; a small block when mapping fails.
  Block* NewLargeBlock();

  // Faults in the current block's pages up to past offset_, a stretch at a time.
  void PopulateCurrent();
  void* AllocSlow(size_t size);
  void StartBlock(Block* block);
  // Records in the current block how much of it is resident.
  void NoteResident();

  Block* current_ = nullptr;
  std::byte* data_ = nullptr;  // the current block's data
  size_t offset_ = 0;
  size_t populated_ = 0;  // bytes of the current block's data known to be resident
  int blockCount_ = 0;
  int largeBlocks_ = 0;  // mapped by this arena
};

// Memory blocks for device-independent bitmaps, aligned as malloc aligns. Allocation failure
// throws std::bad_alloc.
void* GlobalBlockAlloc(size_t size);
void GlobalBlockFree(void* block);

}  // namespace vm
