// Fills the digit table.
#include "core/DigitTable.h"

namespace vm {

// Sorts each byte value into flag bits once, adding a hexadecimal digit's value into the low four
// bits, which the flags leave free: 'b' gives 224 + 11 = 235, and masking that with 15 gives 11
// back.
static unsigned char DigitEntryOf(int c) {
  constexpr int kHex = kDigitHex | kDigitHexAlso | kDigitWord;
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(kHex + c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(kHex + 10 + c - 'a');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(kHex + 10 + c - 'A');
  if ((c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z')) return kDigitWord;
  if (c == '%' || c == '#' || c == '_' || c == '-' || c == '.') return kDigitWord;
  if (c == '\t' || c == '\n' || c == '\r' || c == ' ') return kDigitSpace;
  return 0;
}

void DigitTable::Fill(unsigned char* area) {
  for (int c = 0; c < 256; ++c) area[c] = DigitEntryOf(c);
}

void DigitTableFill() { DigitTable::Fill(DigitTable::engine_); }

}  // namespace vm
