// The engine's 256-byte digit table, used to parse numbers.
#pragma once

#include <cstddef>

namespace vm {

// Bits of a digit-table entry. A hexadecimal digit has kDigitHex and kDigitHexAlso set and its
// value in the low four bits.
enum DigitBit : unsigned char {
  kDigitHex = 128,
  kDigitHexAlso = 64,
  kDigitWord = 32,   // hexadecimal digits, g-z, G-Z and % # _ - .
  kDigitSpace = 16,  // tab, line feed, carriage return and blank
};

class DigitTable {
 public:
  static constexpr size_t kSize = 256;

  // Fills the kSize bytes at area.
  static void Fill(unsigned char* area);

  // The engine-wide table: all zero until DigitTableFill fills it.
  static const unsigned char* Engine() { return engine_; }

 private:
  friend void DigitTableFill();
  inline static unsigned char engine_[kSize];
};

// Fills the engine-wide digit table. Library start-up calls it last, after EngineGlobalsInit.
void DigitTableFill();

inline unsigned char DigitBits(unsigned char c) { return DigitTable::Engine()[c]; }
inline bool IsHexDigitChar(unsigned char c) { return DigitBits(c) & kDigitHex; }
// The value of a hexadecimal digit; meaningless for other bytes.
inline unsigned HexDigitValue(unsigned char c) { return DigitBits(c) & 15u; }

}  // namespace vm
