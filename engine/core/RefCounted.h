// The one base of engine objects shared through a use count.
#pragma once

#include <cassert>
#include <cstdint>

namespace vm {

// Derived derives from RefCounted<Derived>. A new object holds one use, its maker's, which the
// maker hands on (CountedRef<T>::Adopt) rather than taking another. AddRef takes a use; Release
// gives one back and deletes the object at the last, so whoever drops the last use is the only
// deleter. 32 bits: a name or a picture shared by every element of a large document must never
// wrap the count. Derived's destructor is private or protected where nothing else may delete it;
// it then names RefCounted<Derived> a friend.
template <typename Derived>
class RefCounted {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  Derived* AddRef() {
    ++uses_;
    return static_cast<Derived*>(this);
  }
  void Release() {
    assert(uses_ > 0 && "a use released that was never taken");
    if (--uses_ == 0) delete static_cast<Derived*>(this);
  }
  uint32_t UseCount() const { return uses_; }

 protected:
  RefCounted() = default;
  ~RefCounted() = default;

 private:
  uint32_t uses_ = 1;
};

}  // namespace vm
