// Attribute value readers of the style-sheet reader.
#include "style/StyleValues.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/StrRoutines.h"
#include "sgml/model/ElemNode.h"
#include "style/SpacingValue.h"
#include "style/StyleSheet.h"

namespace vm {

namespace {

// Turns attribute texts into the numbers a style sheet stores. Small helpers skip blanks and
// collect digits, and each reader answers a null text before it uses them. Amounts too large are
// held at a bound instead of being reported. The limit here leaves ReadDigits room for one more
// digit, and ReadMargin room to multiply by 100, within 64 bits.
constexpr int64_t kDecimalLimit = int64_t{1} << 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Digits from p, saturating at the limit; p is left after them.
int64_t ReadDigits(const char*& p) {
  int64_t n = 0;
  while (IsDigit(*p)) {
    n = std::min(n * 10 + (*p - '0'), kDecimalLimit);
    ++p;
  }
  return n;
}

}  // namespace

int64_t ReadDecimal(const char* text) {
  if (!text) return 0;
  const char* p = SkipBlanks(text);
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t n = ReadDigits(p);
  return negative ? -n : n;
}

uint8_t OccurCode(const char* text) {
  if (!text) return 0;
  // The order matters: the code is the index plus one, so "Last" at index 2 gives 3.
  static constexpr const char* kNames[] = {"First",     "Middle",     "Last",
                                           "Non-First", "Non-Middle", "Non-Last"};
  for (uint8_t i = 0; i < 6; ++i)
    if (StrCmpI(text, kNames[i]) == 0) return static_cast<uint8_t>(i + 1);
  return 0;
}

uint16_t ReadSpacing(const char* text) {
  if (!text) return kSpcUnset;
  const char* p = SkipBlanks(text);
  if (!*p) return kSpcUnset;
  if ((p[0] == '+' || p[0] == '-') && p[1] == '=') {
    // ReadDecimal takes a sign of its own, so "-=5" gives -5 and "-=-5" gives 5.
    int64_t amount = ReadDecimal(p + 2);
    if (p[0] == '-') amount = -amount;
    amount = std::clamp<int64_t>(amount, kSpcMinAmount, kSpcMaxAmount);
    return SpcValueMake(kSpcRelative, static_cast<int32_t>(amount));
  }
  int64_t amount = std::clamp<int64_t>(ReadDecimal(p), kSpcMinAmount, kSpcMaxAmount);
  return SpcValueMake(kSpcAbsolute, static_cast<int32_t>(amount));
}

int32_t ReadMargin(const char* text) {
  if (!text) return StyleSheet::kMarginUnset;
  const char* p = SkipBlanks(text);
  // A sign is not a digit, so "-5" gives 0, as a blank text does.
  if (!IsDigit(*p)) return 0;
  int64_t value = ReadDigits(p) * 100;
  if (*p == '.') {
    ++p;
    if (IsDigit(*p)) {
      // "1.5" gives 150; digits after the hundredths are dropped, not rounded, so "1.059" gives
      // 105.
      value += (*p++ - '0') * 10;
      if (IsDigit(*p)) value += *p++ - '0';
      while (IsDigit(*p)) ++p;
    }
  }
  p = SkipBlanks(p);
  if (*p == '%') value = -value;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kMax, kMax));
}

int32_t ReadMargin(const ElemNode* element, const char* attribute) {
  return ReadMargin(element->GetAttr(attribute));
}

}  // namespace vm
