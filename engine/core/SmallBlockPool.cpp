#include "core/SmallBlockPool.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <new>

#include "sys/HeapChecked.h"
#include "sys/HugeMapping.h"

// g++ and clang tell an address-sanitized build apart in different ways.
#if defined(__SANITIZE_ADDRESS__)
#define VM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VM_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(VM_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define VM_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define VM_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define VM_POISON(block, bytes) ((void)(block), (void)(bytes))
#define VM_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace vm {
namespace {

constexpr size_t kStep = 8;
constexpr size_t kSizes = SmallBlockPool::kMaxBlock / kStep;
// A size's first chunk is one page and each next one twice the last, up to kChunkBytes: a size
// few objects take costs a process one resident page, not a whole chunk. A chunk of the largest
// size is mapped as one huge page.
constexpr size_t kChunkBytes = sys::kHugeUnit;
constexpr size_t kPageBytes = 4096;

struct FreeBlock {
  FreeBlock* next;
};

struct BlockSize {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // the current chunk's uncarved part
  char* end = nullptr;
  size_t chunkBytes = 0;  // of the current chunk
};

// Every chunk starts with a link to the one made before it, so all stay reachable (a leak checker
// sees the pool's memory as held, not lost), and its size, which tells how it is given back.
struct Chunk {
  Chunk* previous;
  size_t bytes;
};

bool Mapped(size_t chunkBytes) { return !sys::kHeapCheckedBuild && chunkBytes == kChunkBytes; }

void FreeChunk(Chunk* chunk) {
  if (Mapped(chunk->bytes)) sys::UnmapHuge(chunk, chunk->bytes);
  else std::free(chunk);
}

// Plain globals, so a block released during the program's exit still finds its list.
BlockSize sizes[kSizes];
Chunk* chunks = nullptr;
size_t liveBlocks = 0;

size_t Rounded(size_t bytes) { return (bytes + kStep - 1) / kStep * kStep; }
BlockSize& SizeOf(size_t rounded) { return sizes[rounded / kStep - 1]; }

void NewChunk(BlockSize& size) {
  const size_t bytes = size.chunkBytes ? std::min(2 * size.chunkBytes, kChunkBytes) : kPageBytes;
  void* memory = Mapped(bytes) ? sys::MapHuge(bytes) : std::aligned_alloc(kPageBytes, bytes);
  if (!memory) throw std::bad_alloc();
  sys::PopulatePages(memory, static_cast<char*>(memory) + bytes);
  size.chunkBytes = bytes;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->previous = chunks;
  chunk->bytes = bytes;
  chunks = chunk;
  // What is left of the old chunk (less than a block) goes unused.
  size.next = static_cast<char*>(memory) + Rounded(sizeof(Chunk));
  size.end = static_cast<char*>(memory) + bytes;
}

// Gives the chunks back when the library unloads, unless a block is still in use: an object
// never deleted keeps its chunk, as it would have kept its heap block.
struct ChunksRelease {
  ~ChunksRelease() {
    if (liveBlocks != 0) return;
    while (chunks) {
      Chunk* previous = chunks->previous;
      FreeChunk(chunks);
      chunks = previous;
    }
    for (BlockSize& size : sizes) size = BlockSize{};
  }
} chunksRelease;

}  // namespace

void* SmallBlockPool::Allocate(size_t bytes) {
  assert(bytes > 0 && bytes <= kMaxBlock);
  size_t rounded = Rounded(bytes);
  BlockSize& size = SizeOf(rounded);
  void* block;
  if (FreeBlock* freed = size.free) {
    VM_UNPOISON(freed, rounded);
    size.free = freed->next;
    block = freed;
  } else {
    if (static_cast<size_t>(size.end - size.next) < rounded) NewChunk(size);
    block = size.next;
    size.next += rounded;
  }
  ++liveBlocks;
  return block;
}

void SmallBlockPool::Release(void* block, size_t bytes) {
  if (!block) return;
  assert(bytes > 0 && bytes <= kMaxBlock);
  size_t rounded = Rounded(bytes);
  BlockSize& size = SizeOf(rounded);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = size.free;
  size.free = freed;
  --liveBlocks;
  // A use of the block after its release is then caught where the checker runs.
  VM_POISON(block, rounded);
}

}  // namespace vm
