// Arena blocks and global blocks.
#include "core/Arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "sys/HugeMapping.h"

namespace vm {

namespace {
constexpr size_t kAlign = Arena::kAlignment;
static_assert(kAlign >= alignof(void*) && kAlign >= alignof(int64_t) && kAlign >= alignof(double));

constexpr size_t RoundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// A fresh page costs a fault on its first touch, and on a virtual machine the fault's trap costs
// more than the kernel's zeroing of the page: an arena fills its blocks in order, so it asks for
// the next stretch of pages in one call instead (at most one stretch resident ahead of use).
constexpr size_t kPopulateStep = size_t{256} << 10;
}  // namespace

// A block's header; its data starts at the next aligned address after it.
struct Arena::Block {
  Block* previous;
  size_t capacity;
  // Bytes of data made resident: a kept block keeps its pages, and its next arena need not ask
  // for them again.
  size_t resident;
  bool mapped;  // a large block: unmapped rather than deleted

  std::byte* Data() { return reinterpret_cast<std::byte*>(this) + RoundUp(sizeof(Block)); }
};

Arena::Arena() { StartBlock(NewBlock(kBlockCapacity)); }

void Arena::StartBlock(Block* block) {
  NoteResident();
  block->previous = current_;
  current_ = block;
  data_ = block->Data();
  offset_ = 0;
  populated_ = block->resident;
}

void Arena::NoteResident() {
  if (current_ && populated_ > current_->resident) current_->resident = populated_;
}

Arena::~Arena() { FreeAll(); }

Arena::Block* Arena::NewBlock(size_t capacity) {
  // operator new aligns to __STDCPP_DEFAULT_NEW_ALIGNMENT__, which is alignof(max_align_t) here.
  static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kAlign);
  void* memory = ::operator new(RoundUp(sizeof(Block)) + capacity);
  Block* block = static_cast<Block*>(memory);
  block->previous = nullptr;
  block->capacity = capacity;
  block->resident = 0;
  block->mapped = false;
  ++blockCount_;
  return block;
}

namespace {

// Large blocks that freed arenas gave back, linked through their first word, for the next large
// document: a fresh huge page costs a fault and the kernel's zeroing of 2 MB, an arena needs no
// zeros, and a viewer closes and opens large documents all day. Plain globals, so an arena freed
// during the program's exit still finds them; once the library unloads, blocks are unmapped.
std::mutex keptMutex;
void* keptBlocks = nullptr;
int keptCount = 0;
bool keptClosed = false;

void* TakeKeptBlock() {
  std::lock_guard<std::mutex> lock(keptMutex);
  void* block = keptBlocks;
  if (block) {
    keptBlocks = *static_cast<void**>(block);
    --keptCount;
  }
  return block;
}

bool KeepBlock(void* block) {
  std::lock_guard<std::mutex> lock(keptMutex);
  if (keptClosed || keptCount >= Arena::kKeptLargeBlocks) return false;
  *static_cast<void**>(block) = keptBlocks;
  keptBlocks = block;
  ++keptCount;
  return true;
}

// Gives the kept blocks back when the library unloads.
struct KeptBlocksRelease {
  ~KeptBlocksRelease() {
    std::lock_guard<std::mutex> lock(keptMutex);
    keptClosed = true;
    while (keptBlocks) {
      void* next = *static_cast<void**>(keptBlocks);
      sys::UnmapHuge(keptBlocks, Arena::kLargeBlockBytes);
      keptBlocks = next;
    }
    keptCount = 0;
  }
} keptBlocksRelease;

}  // namespace

// Huge pages from the first large block (kSmallPagedLargeBlocks is 0), measured again with small
// pages asked for a stretch at a time: on a virtual machine each small page is still a page-table
// write the host traps. Parse CPU and peak, medians of 9 to 15 runs: 8.4 MB document 218 ms /
// 20.9 MB with every large block in huge pages, 285 ms / 19.5 MB with the first six in small
// pages, 322 ms / 19.5 MB with none; 33.6 MB document 596 ms / 59.6 MB against 993 ms / 59.2 MB
// with none. A small-paged arena saves only the unused end of its last block (under 2 MB).
Arena::Block* Arena::NewLargeBlock() {
  // Aligned to its size: a huge page on x86-64.
  static_assert(kLargeBlockBytes == sys::kHugeUnit);
  void* memory = TakeKeptBlock();
  bool kept = memory != nullptr;
  if (!memory) memory = sys::MapHuge(kLargeBlockBytes, largeBlocks_++ >= kSmallPagedLargeBlocks);
  if (!memory) return NewBlock(kBlockCapacity);
  Block* block = static_cast<Block*>(memory);
  if (!kept) block->resident = 0;
  block->previous = nullptr;
  block->capacity = kLargeBlockBytes - RoundUp(sizeof(Block));
  block->mapped = true;
  ++blockCount_;
  return block;
}

void* Arena::AllocSlow(size_t size) {
  if (current_ == nullptr) StartBlock(NewBlock(kBlockCapacity));
  if (size > kBlockCapacity) {
    // Linked behind the current block, which goes on filling.
    Block* own = NewBlock(size);
    own->previous = current_->previous;
    current_->previous = own;
    return own->Data();
  }
  size_t start = RoundUp(offset_);
  if (start + size > current_->capacity) {
    StartBlock(blockCount_ >= kSmallBlocks ? NewLargeBlock() : NewBlock(kBlockCapacity));
    start = 0;
  }
  offset_ = start + size;
  if (offset_ > populated_) PopulateCurrent();
  return data_ + start;
}

void Arena::PopulateCurrent() {
  size_t end = std::min(current_->capacity, std::max(offset_, populated_ + kPopulateStep));
  sys::PopulatePages(current_->Data() + populated_, current_->Data() + end);
  populated_ = end;
}

void Arena::FreeAll() {
  NoteResident();
  while (current_ != nullptr) {
    Block* previous = current_->previous;
    if (current_->mapped) {
      if (!KeepBlock(current_)) sys::UnmapHuge(current_, kLargeBlockBytes);
    } else {
      ::operator delete(current_);
    }
    current_ = previous;
  }
  data_ = nullptr;
  offset_ = 0;
  populated_ = 0;
  blockCount_ = 0;
  largeBlocks_ = 0;
}

void* GlobalBlockAlloc(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void GlobalBlockFree(void* block) { std::free(block); }

}  // namespace vm
