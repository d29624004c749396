// Whether this build's heap checks every block (AddressSanitizer). Code that keeps memory of its
// own for speed (pools, recycled buffers, huge pages) uses the plain heap in such a build, so the
// checker still sees each block's bounds, its use after release and its leak.
#pragma once

namespace vm::sys {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kHeapCheckedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kHeapCheckedBuild = true;
#else
inline constexpr bool kHeapCheckedBuild = false;
#endif
#else
inline constexpr bool kHeapCheckedBuild = false;
#endif

}  // namespace vm::sys
