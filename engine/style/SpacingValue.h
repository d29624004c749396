// The encoded spacing word of SPC-LEFT, SPC-INDENT and SPC-RIGHT: the mode in bits 14-15 (0
// unset, absolute, or relative to the inherited value) and the amount + 8192 in bits 0-13.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vm {

inline constexpr uint16_t kSpcUnset = 0;
inline constexpr uint16_t kSpcAbsolute = 0x4000;
inline constexpr uint16_t kSpcRelative = 0x8000;
inline constexpr uint16_t kSpcModeMask = 0xC000;
inline constexpr int32_t kSpcMinAmount = -8192;
inline constexpr int32_t kSpcMaxAmount = 8191;

// The amount saturates to the 14-bit field: an amount that overflowed into the mode bits would
// turn an absolute space into a relative one.
constexpr uint16_t SpcValueMake(uint16_t mode, int32_t amount) {
  int32_t kept = std::clamp(amount, kSpcMinAmount, kSpcMaxAmount);
  return static_cast<uint16_t>((mode & kSpcModeMask) | (kept - kSpcMinAmount));
}
constexpr uint16_t SpcValueMode(uint16_t word) { return word & kSpcModeMask; }
constexpr int32_t SpcValueAmount(uint16_t word) { return (word & 0x3FFF) + kSpcMinAmount; }

}  // namespace vm
