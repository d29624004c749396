// A pointer that holds one use of a counted engine object (RefCounted: AddRef/Release).
#pragma once

#include <utility>

namespace vm {

// Holds one use of a T: T::AddRef() takes a use, T::Release() gives one back and deletes the
// object at the last. Empty is "none". Adopt takes over a use the caller already holds; Share
// takes a new one.
template <typename T>
class CountedRef {
 public:
  CountedRef() = default;
  CountedRef(std::nullptr_t) {}
  CountedRef(const CountedRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  CountedRef(CountedRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <typename U>
  CountedRef(CountedRef<U>&& other) noexcept : object_(other.Detach()) {}
  CountedRef& operator=(CountedRef other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~CountedRef() { Reset(); }

  static CountedRef Adopt(T* object) {
    CountedRef ref;
    ref.object_ = object;
    return ref;
  }
  static CountedRef Share(T* object) {
    if (object) object->AddRef();
    return Adopt(object);
  }

  void Reset() {
    if (object_) std::exchange(object_, nullptr)->Release();
  }
  // Hands the held use to the caller.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const CountedRef& other) const { return object_ == other.object_; }
  bool operator==(const T* other) const { return object_ == other; }

 private:
  T* object_ = nullptr;
};

// A new T whose first use the answer holds.
template <typename T, typename... Args>
CountedRef<T> MakeCounted(Args&&... args) {
  return CountedRef<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace vm
