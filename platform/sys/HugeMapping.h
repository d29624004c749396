// Large zeroed memory straight from the kernel, in whole 2 MB units aligned so that the kernel may
// back each with one huge page. A fresh table of megabytes then costs one page fault per 2 MB
// instead of 512, and on a loaded or virtual machine the faults, not the zeroing, are what such
// memory costs.
#pragma once

#include <cstddef>

namespace vm::sys {

inline constexpr size_t kHugeUnit = size_t{2} << 20;

// The size a mapping of `bytes` takes: whole units.
constexpr size_t HugeMappingSize(size_t bytes) { return (bytes + kHugeUnit - 1) & ~(kHugeUnit - 1); }
// Zeroed memory of HugeMappingSize(bytes), aligned to a unit; none on failure. The huge pages are
// advice (without them it is ordinary memory), and given only when `hugePages` and only to the
// units `bytes` fills whole: a huge page is resident as a whole from its first touch. The rest
// stays in small pages, also where the kernel would give huge pages unasked.
void* MapHuge(size_t bytes, bool hugePages = true);
// Gives back a mapping from MapHuge with the same `bytes`.
void UnmapHuge(void* memory, size_t bytes);
// Makes the whole pages inside [from, to) resident in one call: on a virtual machine the trap a
// fresh page's first touch takes costs ten times the kernel's filling of it in a batch. Does
// nothing where the kernel cannot.
void PopulatePages(void* from, void* to);

}  // namespace vm::sys
