// A fixed-size array of zeroed plain elements whose large instances take huge pages.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "sys/HeapChecked.h"
#include "sys/HugeMapping.h"

namespace vm {

// For an index of tens of thousands of entries read at random: an array of megabytes in small
// pages misses the processor's address cache on nearly every probe, so such an array is a
// mapping whose whole 2 MB units are huge pages, made resident at once; a smaller one comes
// from the heap (as is every one in a build whose heap checks each block). Elements start as
// all-zero bytes, which must be a valid value of T.
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  ZeroedArray() = default;
  explicit ZeroedArray(size_t count) : count_(count) {
    if (count == 0) return;
    const size_t bytes = count * sizeof(T);
    void* memory;
    if (Mapped(bytes)) {
      memory = sys::MapHuge(bytes);  // a fresh mapping reads as zeros
      if (!memory) throw std::bad_alloc();
      sys::PopulatePages(memory, static_cast<char*>(memory) + bytes);
    } else {
      memory = ::operator new(bytes, std::align_val_t{alignof(T)});
      std::memset(memory, 0, bytes);
    }
    items_ = static_cast<T*>(memory);
  }
  ZeroedArray(ZeroedArray&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  ZeroedArray& operator=(ZeroedArray&& other) noexcept {
    ZeroedArray(std::move(other)).swap(*this);
    return *this;
  }
  ZeroedArray(const ZeroedArray&) = delete;
  ZeroedArray& operator=(const ZeroedArray&) = delete;
  ~ZeroedArray() {
    if (!items_) return;
    const size_t bytes = count_ * sizeof(T);
    if (Mapped(bytes)) sys::UnmapHuge(items_, bytes);
    else ::operator delete(items_, std::align_val_t{alignof(T)});
  }

  void swap(ZeroedArray& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(count_, other.count_);
  }

  size_t size() const { return count_; }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }

 private:
  static bool Mapped(size_t bytes) { return !sys::kHeapCheckedBuild && bytes >= sys::kHugeUnit; }

  T* items_ = nullptr;
  size_t count_ = 0;
};

}  // namespace vm
