// Huge-page mappings.
#include "sys/HugeMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace vm::sys {

// Twice the size is mapped and the unaligned ends are given back.
void* MapHuge(size_t bytes, bool hugePages) {
  if (bytes == 0) return nullptr;
  size_t size = HugeMappingSize(bytes);
  void* raw = mmap(nullptr, size + kHugeUnit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (start + kHugeUnit - 1) & ~(kHugeUnit - 1);
  if (aligned > start) munmap(raw, aligned - start);
  uintptr_t end = start + size + kHugeUnit;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  // Huge pages only for the units the request fills: a huge page is resident whole from its
  // first touch, so a 1 MB table in one would cost 2 MB. The rest stays in small pages, also
  // where the kernel would give huge pages unasked.
  size_t whole = hugePages ? bytes & ~(kHugeUnit - 1) : 0;
  if (whole > 0) madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
  if (whole < size) madvise(reinterpret_cast<void*>(aligned + whole), size - whole, MADV_NOHUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapHuge(void* memory, size_t bytes) {
  if (memory) munmap(memory, HugeMappingSize(bytes));
}

namespace {
std::atomic<bool> populateRefused{false};  // a kernel without MADV_POPULATE_WRITE
}  // namespace

void PopulatePages(void* from, void* to) {
  if (populateRefused.load(std::memory_order_relaxed)) return;
  static const uintptr_t pageMask = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1;
  // A page shared with memory outside the range is left to its first touch.
  uintptr_t start = (reinterpret_cast<uintptr_t>(from) + pageMask) & ~pageMask;
  uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~pageMask;
  if (end <= start) return;
#ifdef MADV_POPULATE_WRITE
  if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) != 0 &&
      errno == EINVAL)
    populateRefused.store(true, std::memory_order_relaxed);
#else
  populateRefused.store(true, std::memory_order_relaxed);
#endif
}

}  // namespace vm::sys
