// Automatic numbering: a counter word (numbering type in the top 3 bits, value in the low 13)
// written as text, and the style codes of page-number escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

// Numbering types of a counter word's top 3 bits.
enum class CounterType : int {
  kArabic = 0,
  kAlphaUp = 1,
  kAlphaLower = 2,
  kRomanUp = 3,
  kRomanLower = 4,
  kMisc1 = 5,  // 5 to 7: the host's own forms 1 to 3
};

inline constexpr uint16_t CounterWord(CounterType type, int value) {
  return static_cast<uint16_t>((static_cast<int>(type) << 13) | (value & 0x1FFF));
}

// The style of a page-number escape: "A", "a", "I", "i" for the four names, "N" and the
// character 48 + min(n, 25) for a number n, else "N0".
std::string CounterStyleCode(std::string_view style);

// The counter's text. Roman values outside 1..3999 and a letter value of 0 have no such form and
// are written in decimal; the host forms fall back to decimal when the host has none.
std::string FormatCounter(uint16_t word);
// The same for a value of any size, which a counter word's 13 bits cannot hold (page numbers).
std::string FormatCounterValue(CounterType type, int32_t value);

// Upper-case roman numerals for 1..3999; other values in decimal.
std::string FormatRoman(int32_t value);
// Bijective base 26 from 0: A..Z, AA, AB, ...; negative values in decimal.
std::string FormatLetters(int32_t value);

}  // namespace vm
