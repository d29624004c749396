// Bytes of a code page as the characters a font draws: 1252 one byte each, 932 with Shift-JIS pairs,
// kSymbolCodePage one byte each in the Symbol face's encoding.
#pragma once

#include <vector>

namespace vm::gdi {

struct TextUnit {
  char32_t code = 0;     // the Unicode character, when valid
  unsigned char byte = 0;  // the (first) byte
  bool pair = false;     // two bytes, a double-byte character
  bool valid = false;    // false: the byte or pair has no character and draws as glyph 0
};

std::vector<TextUnit> DecodeCodePage(const char* bytes, int count, int codePage);

}  // namespace vm::gdi
