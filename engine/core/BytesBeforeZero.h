// Finding a text's terminating 0 eight bytes a step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vm {

// The bytes before the first 0 of the `count` at `at`; `count` when there is none. Compiled
// documents hold hundreds of thousands of short texts: a library call for each costs more than
// the search.
inline size_t BytesBeforeZero(const uint8_t* at, size_t count) {
  static_assert(std::endian::native == std::endian::little);
  size_t n = 0;
  for (; n + 8 <= count; n += 8) {
    uint64_t word;
    std::memcpy(&word, at + n, 8);
    // The lowest zero byte sets its top bit here (little-endian: the first in memory).
    if (uint64_t zeros = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u)
      return n + static_cast<size_t>(std::countr_zero(zeros)) / 8;
  }
  while (n < count && at[n] != 0) ++n;
  return n;
}

}  // namespace vm
