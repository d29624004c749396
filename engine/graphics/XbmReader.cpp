// X bitmaps into DIB blocks.
#include "graphics/XbmReader.h"

#include <string>

#include "graphics/PictureText.h"

namespace vm {

namespace {

// Parses the C text of an X bitmap into a 1-bit DIB. ReadXbm takes the two sizes and the
// declaration in that order and gives up if one is malformed; after that it fills the rows byte by
// byte and returns what it has when the data ends early.
constexpr int kMaxXbmSide = 1024;

bool ReadDefine(PictureText& text, int& value) {
  std::string ident;
  return text.Keyword("#define") && text.Name(PictureText::kIdentMax, ident) &&
         text.Number(value) && value >= 1 && value <= kMaxXbmSide;
}

// "static" and "unsigned" are optional before "char".
bool ReadDeclaration(PictureText& text) {
  std::string word;
  if (!text.Name(PictureText::kKeywordMax, word)) return false;
  if (word == "static" && !text.Name(PictureText::kKeywordMax, word)) return false;
  if (word == "unsigned" && !text.Name(PictureText::kKeywordMax, word)) return false;
  if (word != "char") return false;
  std::string ident;
  return text.Name(PictureText::kIdentMax, ident) && text.Expect('[') && text.Expect(']') &&
         text.Expect('=') && text.Expect('{');
}

int HexValue(int c) {
  if (c < 0) return -1;
  const uint8_t cls = PictureCharClass(static_cast<uint8_t>(c));
  // The class byte carries the digit's value in its low four bits.
  return (cls & kPicHex) == kPicHex ? cls & 0x0F : -1;
}

// One "0x" byte and its separator; -1 when the next item is not one.
int ReadByte(PictureText& text) {
  text.SkipBlanks();
  if (text.Peek() != '0') return -1;
  text.Get();
  if (text.Peek() != 'x') return -1;
  text.Get();
  const int high = HexValue(text.Get());
  const int low = HexValue(text.Get());
  if (high < 0 || low < 0) return -1;
  text.SkipBlanks();
  // Takes one character as the separator without testing it, so the closing brace passes as well
  // as a comma.
  text.Get();
  return high << 4 | low;
}

// XBM keeps the leftmost pixel in the lowest bit, a DIB in the highest: 0x03 becomes 0xC0.
uint8_t ReverseBits(int byte) {
  uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (byte & (1 << bit)) out = static_cast<uint8_t>(out | (0x80 >> bit));
  return out;
}

}  // namespace

std::unique_ptr<DibBlock> ReadXbm(InStream& input) {
  PictureText text(input);
  int width = 0;
  int height = 0;
  if (!ReadDefine(text, width) || !ReadDefine(text, height) || !ReadDeclaration(text))
    return nullptr;
  auto dib = AllocDib(width, height, 1, 2, false);
  if (!dib) return nullptr;
  dib->SetColor(0, 255, 255, 255);
  dib->SetColor(1, 0, 0, 0);
  // Each row starts on a new byte: a width of 10 takes 2.
  const int rowBytes = (width + 7) / 8;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = dib->TopRow(y);
    for (int i = 0; i < rowBytes; ++i) {
      const int byte = ReadByte(text);
      if (byte < 0) return dib;
      row[i] = ReverseBits(byte);
    }
  }
  return dib;
}

}  // namespace vm
