// The engine's 768-byte character table: class bits, display map and upper-case map.
#pragma once

#include <cstddef>

namespace vm {

// Class bits (the first 256 bytes of the table).
enum CharClassBit : unsigned char {
  kCharSeparator = 1,  // bytes 0 to 32: control bytes, including byte 1, and the blank
  kCharLetter = 2,     // A-Z, a-z and the Latin-1 letters
  kCharName = 4,       // may appear in a name: A-Z, a-z, 0-9 and . - _ : backslash
  kCharDigit = 8,      // 0-9
};

// Three consecutive 256-byte parts indexed by the unsigned byte: class bits, the display map
// (identity but byte 1, the marker of a preserved blank, shows as a blank) and the upper-case map.
class CharTable {
 public:
  static constexpr size_t kSize = 768;
  static constexpr size_t kDisplayMap = 256;
  static constexpr size_t kUpperMap = 512;

  // Fills the kSize bytes at area.
  static void Build(unsigned char* area);

  // The engine-wide table: all zero until EngineGlobalsInit builds it.
  static const unsigned char* Engine() { return engine_; }
  static void BuildEngine() { Build(engine_); }

 private:
  inline static unsigned char engine_[kSize];
};

inline unsigned char CharClassBits(unsigned char c) { return CharTable::Engine()[c]; }
inline bool IsSeparatorChar(unsigned char c) { return CharClassBits(c) & kCharSeparator; }
inline bool IsLetterChar(unsigned char c) { return CharClassBits(c) & kCharLetter; }
inline bool IsNameChar(unsigned char c) { return CharClassBits(c) & kCharName; }
inline bool IsDigitChar(unsigned char c) { return CharClassBits(c) & kCharDigit; }

inline unsigned char CharToUpper(unsigned char c) { return CharTable::Engine()[CharTable::kUpperMap + c]; }
inline unsigned char CharToDisplay(unsigned char c) { return CharTable::Engine()[CharTable::kDisplayMap + c]; }

}  // namespace vm
