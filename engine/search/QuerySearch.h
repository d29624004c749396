// The tokenizer and parser of query texts.
//
//   or-expression    := scope-expression [("and" | "or") or-expression]
//   scope-expression := term [("in" | "cont") or-expression]
//   term             := text... | "<" element-term | "(" or-expression ")"
//   element-term     := ("*" | name | "(" pattern ")") {attr "=" value} ">"
//
// "and" and "or" have equal precedence and group to the right; the right side of "in" and
// "cont" takes the rest of the expression. Operators are words compared case-blind; quoted text
// is always text.
#pragma once

#include <memory>
#include <string>

#include "search/QueryTree.h"
#include "search/Regex.h"

namespace vm {

class SgmlDoc;

class QuerySearch {
 public:
  // Phrases keep at most this many characters.
  static constexpr size_t kPhraseLimit = 99;
  // Parentheses and operators nest at most this deep; deeper queries are syntax errors.
  static constexpr int kMaxNesting = 256;

  QuerySearch(SgmlDoc& doc, const SearchOptions& options) : doc_(doc), options_(options) {}

  // The tree, or none after a syntax error (shown once) or a silent failure of an element term.
  // `wholeText` makes the entire text one term.
  std::unique_ptr<QueryOrNode> Parse(const char* text, bool wholeText);

 private:
  int NextToken();
  int Peek();
  void Consume() { lookahead_ = kTokenNone; }
  bool Expect(int token);
  bool Fail();

  std::unique_ptr<QueryOrNode> ParseOr(int depth);
  std::unique_ptr<QueryInNode> ParseScope(int depth);
  std::unique_ptr<QueryTerm> ParseTerm(int depth);
  std::unique_ptr<QueryTerm> ParsePhrase();
  std::unique_ptr<QueryTerm> ParseElementTerm();
  std::unique_ptr<Regex> ParsePattern();
  std::unique_ptr<QueryTerm> MakeTextTerm(const std::string& text);

  SgmlDoc& doc_;
  const SearchOptions& options_;
  const char* cursor_ = nullptr;
  int lookahead_ = kTokenNone;
  bool blankBefore_ = false;
  std::string token_;
};

// Whether a phrase uses pattern characters: a leading "^", a trailing "$", or any of
// "*+.?[|\" that is not the trail byte of a double-byte character (double-byte build).
bool HasRegexChars(const std::string& text);

}  // namespace vm
