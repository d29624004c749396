// Fills the character table.
#include "core/CharTable.h"

namespace vm {

static unsigned char ClassOf(int c) {
  if (c <= 32) return kCharSeparator;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return kCharLetter | kCharName;
  if (c >= '0' && c <= '9') return kCharName | kCharDigit;
  if (c == '.' || c == '-' || c == '_' || c == ':' || c == '\\') return kCharName;
  // The Latin-1 letters, without the multiplication (215) and division (247) signs and 223, 255
  // (no upper-case twin in the byte range). They are letters but never part of a name.
  if ((c >= 192 && c <= 214) || (c >= 216 && c <= 222) || (c >= 224 && c <= 246) || (c >= 248 && c <= 254)) {
    return kCharLetter;
  }
  return 0;
}

static unsigned char UpperOf(int c) {
  if (c == 1) return ' ';
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if ((c >= 224 && c <= 246) || (c >= 248 && c <= 254)) return static_cast<unsigned char>(c - 32);
  return static_cast<unsigned char>(c);
}

void CharTable::Build(unsigned char* area) {
  for (int c = 0; c < 256; ++c) {
    area[c] = ClassOf(c);
    area[kDisplayMap + c] = c == 1 ? ' ' : static_cast<unsigned char>(c);
    area[kUpperMap + c] = UpperOf(c);
  }
}

}  // namespace vm
