// Tokens of the C-source picture formats.
#include "graphics/PictureText.h"

#include <array>

#include "sgml/resources/InStream.h"

namespace vm {

namespace {

// Splits a byte stream into tokens with a class table built at compile time and one byte of
// lookahead. The token readers skip blanks, then take bytes through Peek and Get while the class
// fits, leaving the byte that ends a token unread. They do not skip comments, so a caller runs
// SkipBlanksAndComments where one may stand. A failed read is not rolled back: bytes already taken
// are gone.
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = static_cast<uint8_t>(0xE0 + (c - '0'));
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kPicName;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kPicName;
  // Runs after the letter loops because it overwrites a to f: 'a' becomes 0xEA, a name character
  // and a hexadecimal digit of value 10.
  for (int c = 0; c < 6; ++c) {
    classes['a' + c] = static_cast<uint8_t>(0xE0 + 10 + c);
    classes['A' + c] = static_cast<uint8_t>(0xE0 + 10 + c);
  }
  for (char c : {'%', '#', '_', '-', '.'}) classes[static_cast<uint8_t>(c)] = kPicName;
  for (char c : {'\r', '\n', '\t', ' '}) classes[static_cast<uint8_t>(c)] = kPicBlank;
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

}  // namespace

uint8_t PictureCharClass(uint8_t byte) { return kClasses[byte]; }

PictureText::PictureText(InStream& input) : input_(input) {}

int PictureText::Get() {
  // The end of input is peeked as -1, so the empty mark has to be a different value.
  if (peeked_ != -2) {
    const int c = peeked_;
    peeked_ = -2;
    return c;
  }
  const int c = input_.GetByte();
  // A NUL byte inside the data is a byte like any other; only the stream's end is the end.
  if (c == 0 && input_.AtEnd()) return -1;
  return c;
}

int PictureText::Peek() {
  if (peeked_ == -2) peeked_ = Get();
  return peeked_;
}

void PictureText::SkipBlanks() {
  while (Peek() >= 0 && (kClasses[Peek()] & kPicBlank)) Get();
}

bool PictureText::SkipBlanksAndComments() {
  for (;;) {
    SkipBlanks();
    if (Peek() != '/') return true;
    Get();
    if (Peek() != '*') {
      // A lone "/" is no comment; nothing in these formats starts with one after a token.
      return false;
    }
    Get();
    int previous = 0;
    for (;;) {
      const int c = Get();
      if (c < 0) return false;
      if (previous == '*' && c == '/') break;
      previous = c;
    }
  }
}

bool PictureText::Name(size_t max, std::string& out) {
  SkipBlanks();
  out.clear();
  while (Peek() >= 0 && (kClasses[Peek()] & kPicName)) {
    // On a run that is too long, out holds the first max characters and the rest stays unread.
    if (out.size() == max) return false;
    out.push_back(static_cast<char>(Get()));
  }
  return !out.empty();
}

// The name is consumed even when it differs, so a choice between several words needs one Name call
// and then comparisons.
bool PictureText::Keyword(const char* word) {
  std::string name;
  return Name(kKeywordMax, name) && name == word;
}

bool PictureText::Number(int& out) {
  SkipBlanks();
  std::string digits;
  // "12ab" is consumed whole and gives 12, "ab" gives 0, and "0x10" gives 0 with "x10" left
  // unread.
  while (Peek() >= 0 && (kClasses[Peek()] & kPicHex) == kPicHex) {
    if (digits.size() == 4) return false;
    digits.push_back(static_cast<char>(Get()));
  }
  if (digits.empty()) return false;
  out = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool PictureText::Expect(int c) {
  SkipBlanks();
  if (Peek() != c) return false;
  Get();
  return true;
}

}  // namespace vm
