// FONT-SHADOW values.
#include "style/FontShadow.h"

#include "core/CharTable.h"

namespace vm {

namespace {

// One offset at p: separators, an optional sign, at least one digit. False when it is not
// there or leaves -7..7; the digits are read only as far as that decides.
bool ReadOffset(const char*& p, int& value) {
  while (*p && IsSeparatorChar(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') return false;
  int magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > 7) return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

uint8_t ParseFontShadow(const char* text) {
  if (!text) return 0;
  const char* p = text;
  int x = 0;
  int y = 0;
  if (!ReadOffset(p, x) || !ReadOffset(p, y)) return 0;
  return static_cast<uint8_t>((x + 8) * 16 + (y + 8));
}

}  // namespace vm
