// The tokens of the C-source picture formats (XBM, XPM): one class per byte, names, short
// numbers, single characters and comments, read from an input stream one byte at a time.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

class InStream;

// Byte classes: bit 0x20 a name character, 0x40 and 0x80 a hexadecimal digit (its value in the
// low 4 bits), 0x10 a blank; 0 anything else.
inline constexpr uint8_t kPicName = 0x20;
inline constexpr uint8_t kPicHex = 0xC0;
inline constexpr uint8_t kPicBlank = 0x10;
uint8_t PictureCharClass(uint8_t byte);

class PictureText {
 public:
  // Keywords are at most this long, identifiers at most kIdentMax; a longer run fails.
  static constexpr size_t kKeywordMax = 10;
  static constexpr size_t kIdentMax = 127;

  explicit PictureText(InStream& input);

  // The next byte, or -1 at the end of input; Peek does not consume it.
  int Get();
  int Peek();
  void SkipBlanks();
  // Blanks and C comments; false when a comment never ends.
  bool SkipBlanksAndComments();
  // A run of name characters of at most `max` after blanks; false when empty or longer.
  bool Name(size_t max, std::string& out);
  // The name after blanks equals the word.
  bool Keyword(const char* word);
  // A run of at most 4 hexadecimal-digit characters after blanks, read as a decimal number up
  // to its first character that is no decimal digit; false when empty or longer.
  bool Number(int& out);
  // The next character after blanks is c (consumed only when it is).
  bool Expect(int c);

 private:
  InStream& input_;
  int peeked_ = -2;  // -2: nothing peeked
};

}  // namespace vm
