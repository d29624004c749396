// Code page decoding for fonts.
#include "gdi/CodePage.h"

#include <iconv.h>

#include <mutex>

namespace vm::gdi {

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80..0x9F a byte is its own code point. 0x80 becomes 0x20AC, while 0x81 finds 0 in the
// table and is marked not valid.
TextUnit Decode1252(unsigned char byte) {
  TextUnit unit{byte, byte, false, true};
  if (byte >= 0x80 && byte < 0xA0) {
    unit.code = k1252High[byte - 0x80];
    unit.valid = unit.code != 0;
  }
  return unit;
}

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// One pair through glibc's CP932 converter; 0 when the pair has no character.
char32_t DecodePair(unsigned char lead, unsigned char trail) {
  static std::mutex lock;
  // Opened once and shared by all calls; a converter carries state, so the lock lets one thread
  // use it at a time.
  static iconv_t converter = iconv_open("UTF-32LE", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  std::lock_guard<std::mutex> guard(lock);
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 2;
  size_t outLeft = sizeof out;
  // Puts the converter back in its initial state, so an earlier failed pair cannot affect this
  // one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // Of the 8 bytes exactly 4 must be left, meaning the pair gave one UTF-32 character.
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) return 0;
  return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24));
}

TextUnit Decode932Single(unsigned char byte) {
  if (byte < 0x80) return {byte, byte, false, true};
  // Half-width katakana lie in the same order in Unicode: 0xB1 becomes 0xFF61 + 0x10 = 0xFF71.
  if (byte >= 0xA1 && byte <= 0xDF) return {static_cast<char32_t>(0xFF61 + (byte - 0xA1)), byte, false, true};
  return {0, byte, false, false};
}

}  // namespace

// Every code page but 932 is read as Windows-1252, one unit a byte. In 932 the bytes 0x82 0xA0
// 0x41 give two units, a pair and then "A".
std::vector<TextUnit> DecodeCodePage(const char* bytes, int count, int codePage) {
  std::vector<TextUnit> units;
  if (!bytes || count <= 0) return units;
  units.reserve(count);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  for (int i = 0; i < count; ++i) {
    if (codePage != 932) {
      units.push_back(Decode1252(p[i]));
      continue;
    }
    // A lead byte without a valid trail stands alone as glyph 0, and the next byte is read afresh.
    if (IsLeadByte(p[i]) && i + 1 < count && IsTrailByte(p[i + 1])) {
      char32_t code = DecodePair(p[i], p[i + 1]);
      units.push_back({code, p[i], true, code != 0});
      // The trail byte is used up even when the pair has no character; that pair is one unit
      // marked not valid.
      ++i;
    } else if (IsLeadByte(p[i])) {
      units.push_back({0, p[i], false, false});
    } else {
      units.push_back(Decode932Single(p[i]));
    }
  }
  return units;
}

}  // namespace vm::gdi
