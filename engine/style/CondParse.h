// Compiling condition texts: the tokenizer and the recursive-descent parser of the qualifier
// language of qualified styles and navigator groups.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "style/CondTest.h"

namespace vm {

// Token codes; kEnd also stands for any character that starts no token.
enum class CondToken : int {
  kEnd = 0,
  kText = 2,  // a word or a quoted text
  kSlash = 3,
  kEquals = 4,
  kBackslash = 5,
  kOpenBracket = 6,
  kCloseBracket = 7,
  kOpenParen = 8,
  kCloseParen = 9,
  kAnd = 10,
  kOr = 11,
  kNot = 12,
  kPar = 13,
  kPrev = 14,
  kNext = 15,
  kChild = 16,  // SON or CHILD
};

// Reads the token at position in text, moving position past it; a word's or quoted text's
// characters (and a keyword's, as written) go to tokenText.
CondToken CondScanToken(std::string_view text, size_t& position, std::string& tokenText);

// How deep NOT, parentheses and AND/OR chains may nest: the tree is evaluated and deleted
// recursively, so a condition must not be able to exhaust the stack.
inline constexpr int kMaxCondDepth = 256;

// The compiled condition, or none after reporting the syntax error (one message per call).
// Text after a complete expression is ignored.
std::unique_ptr<CondTest> CondParse(std::string_view text);

}  // namespace vm
