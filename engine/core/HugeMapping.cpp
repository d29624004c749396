// Huge-page mappings.
#include "core/HugeMapping.h"

#include <sys/mman.h>

#include <cstdint>

namespace vm {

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
  if (hugePages) {
    // Huge pages only for the units the request fills: a huge page is resident whole from its
    // first touch, so a 1 MB table in one would cost 2 MB. The unit it fills in part stays in
    // small pages, also where the kernel would give huge pages unasked.
    size_t whole = bytes & ~(kHugeUnit - 1);
    if (whole > 0) madvise(reinterpret_cast<void*>(aligned), whole, MADV_HUGEPAGE);
    if (whole < size) madvise(reinterpret_cast<void*>(aligned + whole), size - whole, MADV_NOHUGEPAGE);
  }
  return reinterpret_cast<void*>(aligned);
}

void UnmapHuge(void* memory, size_t bytes) {
  if (memory) munmap(memory, HugeMappingSize(bytes));
}

}  // namespace vm
