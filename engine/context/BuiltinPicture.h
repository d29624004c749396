// One of the library's own pictures (a bitmap or a cursor), decoded from its PNG on first use.
//
// Decoding all of them took more time than the rest of the library's start-up, and a run that
// parses or dumps documents draws none. The slot answers what a decode at start-up would have
// answered: the picture, or none when the library has no such art or its bytes do not decode.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "sys/EmbeddedResource.h"
#include "sys/Resource.h"

namespace vm {

using sys::EmbeddedResource;

// T is sys::Bitmap or sys::Cursor.
template <class T>
class BuiltinPicture {
 public:
  BuiltinPicture() = default;
  BuiltinPicture(const BuiltinPicture&) = delete;
  BuiltinPicture& operator=(const BuiltinPicture&) = delete;

  // The art the slot decodes when first asked; null leaves it empty.
  void Bind(const EmbeddedResource* art) { art_ = art; }

  T* get() const {
    if (!decoded_.load(std::memory_order_acquire)) {
      // Not std::call_once: glibc ends every first call with a futex wake, a system call each.
      std::lock_guard<std::mutex> hold(lock_);
      if (!decoded_.load(std::memory_order_relaxed)) {
        picture_ = Decode(art_);
        decoded_.store(true, std::memory_order_release);
      }
    }
    return picture_.get();
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const BuiltinPicture& slot, std::nullptr_t) { return slot.get() == nullptr; }

  // Frees the picture; the slot stays empty from then on.
  void reset() {
    std::lock_guard<std::mutex> hold(lock_);
    picture_.reset();
    decoded_.store(true, std::memory_order_release);
  }

 private:
  static std::unique_ptr<T> Decode(const EmbeddedResource* art);

  const EmbeddedResource* art_ = nullptr;
  mutable std::atomic<bool> decoded_{false};
  mutable std::mutex lock_;
  mutable std::unique_ptr<T> picture_;
};

template <>
std::unique_ptr<sys::Bitmap> BuiltinPicture<sys::Bitmap>::Decode(const EmbeddedResource* art);
template <>
std::unique_ptr<sys::Cursor> BuiltinPicture<sys::Cursor>::Decode(const EmbeddedResource* art);

}  // namespace vm
