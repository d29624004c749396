// Where a bitmap's pixels live. A window-sized bitmap is megabytes that are all written at once
// (cleared, then painted), so it takes whole huge pages: one page fault per 2 MB instead of 512,
// which on a virtual machine is most of what a fresh window's first paint costs. Smaller bitmaps,
// and every bitmap in a sanitizer build (whose heap checks the bounds), use the ordinary heap.
#pragma once

#include <cstddef>
#include <new>

#include "sys/HeapChecked.h"
#include "sys/HugeMapping.h"

namespace vm::gdi {

using sys::kHeapCheckedBuild;

template <class T>
struct PixelAllocator {
  using value_type = T;
  // From this size on a buffer is rounded up to whole huge pages (at most half a unit more).
  static constexpr size_t kHugeFrom = sys::kHugeUnit * 3 / 4;

  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}

  static bool Huge(size_t bytes) { return !kHeapCheckedBuild && bytes >= kHugeFrom; }

  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (Huge(bytes)) {
      if (void* memory = sys::MapHuge(sys::HugeMappingSize(bytes))) return static_cast<T*>(memory);
      throw std::bad_alloc();
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* memory, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (Huge(bytes))
      sys::UnmapHuge(memory, sys::HugeMappingSize(bytes));
    else
      ::operator delete(memory);
  }

  template <class U>
  bool operator==(const PixelAllocator<U>&) const { return true; }
};

}  // namespace vm::gdi
