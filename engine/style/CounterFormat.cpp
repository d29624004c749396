// Counter texts: decimal, letters, roman numerals and the host's forms.
#include "style/CounterFormat.h"

#include <algorithm>

#include "style/StyleHost.h"

namespace vm {

// Turns counter values into text. FormatCounter splits a packed word into type and value, and
// FormatCounterValue picks the form: decimal, letters and roman numerals are made here, other
// types go to the style host. Lower-case forms are the upper-case ones converted. CounterStyleCode
// is separate and maps a style name or number to a short code.
std::string CounterStyleCode(std::string_view style) {
  if (style == "alpha-up") return "A";
  if (style == "alpha-lw") return "a";
  if (style == "roman-up") return "I";
  if (style == "roman-lw") return "i";
  if (style.empty() || style.find_first_not_of("0123456789") != std::string_view::npos) {
    return "N0";
  }
  int number = 0;
  // Capping at each digit also keeps long numbers from overflowing: "30" goes 3, then 25, and
  // gives "NI".
  for (char c : style) number = std::min(number * 10 + (c - '0'), 25);
  return std::string{'N', static_cast<char>('0' + number)};
}

std::string FormatRoman(int32_t value) {
  if (value < 1 || value > 3999) return std::to_string(value);
  static const char* const kDigits[4][10] = {
      {"", "M", "MM", "MMM"},
      {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"},
      {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"},
      {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"},
  };
  std::string text;
  // The range check keeps this index within 0 to 3. 1994 is built from M, CM, XC and IV.
  text += kDigits[0][value / 1000];
  text += kDigits[1][value / 100 % 10];
  text += kDigits[2][value / 10 % 10];
  text += kDigits[3][value % 10];
  return text;
}

std::string FormatLetters(int32_t value) {
  if (value < 0) return std::to_string(value);
  std::string text;
  // The minus 1 is there because no letter stands for zero: 26 gives A, then n becomes 0 and gives
  // another A, so "AA".
  for (int64_t n = value;; n = n / 26 - 1) {
    text.insert(text.begin(), static_cast<char>('A' + n % 26));
    if (n < 26) break;
  }
  return text;
}

namespace {

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string FormatCounter(uint16_t word) {
  // 0x6004 splits into type 3 and value 4, giving "IV".
  return FormatCounterValue(static_cast<CounterType>(word >> 13), word & 0x1FFF);
}

std::string FormatCounterValue(CounterType type, int32_t value) {
  switch (type) {
    case CounterType::kArabic:
      return std::to_string(value);
    case CounterType::kAlphaUp:
    case CounterType::kAlphaLower: {
      // There is no letter for 0: the counter has not started.
      if (value == 0) return "0";
      // Letters count from 0 but counters from 1, so 1 gives A and 27 gives AA.
      std::string letters = FormatLetters(value - 1);
      return type == CounterType::kAlphaUp ? letters : Lower(letters);
    }
    case CounterType::kRomanUp:
      return FormatRoman(value);
    case CounterType::kRomanLower:
      return Lower(FormatRoman(value));
    default:
      return CurrentStyleHost().FormatPageNumber(value, static_cast<int>(type) - 4);
  }
}

}  // namespace vm
