// The tokenizer shared by the CATALOG, ENTITYRC and SETUP readers.
#pragma once

#include <cstddef>
#include <string>

namespace vm {

class InStream;
class KeywordTable;

// Tokens: quoted literals (either quote, kept as read), "--" comments between tokens, and words
// up to the next separator. Words keep their case or are upper-cased through the character
// table; a word the keyword table holds answers its code.
class ResTokenizer {
 public:
  enum Token : int {
    kEnd = 0,  // end of input, or an error (Error() tells)
    kLiteral = 1,
    kWord = 2,
    // Keywords answer their own codes, 3 and above.
  };
  // Longer literals and words are cut; the bytes that follow are read as further tokens.
  static constexpr size_t kMaxToken = 2000;

  // keepCase: words as read (CATALOG); else upper-cased (ENTITYRC, SETUP). The input and the
  // keyword table are borrowed.
  ResTokenizer(InStream& input, const KeywordTable* keywords, bool keepCase);

  int Next();
  const std::string& Text() const { return text_; }
  // The quote that opened the last literal.
  char Quote() const { return quote_; }
  bool Error() const { return error_; }
  // Readers set it for a statement cut off by the end of input.
  void SetError();
  // The first thing that kept the file from being read as written (a NUL byte, a cut literal
  // or word, an open comment or literal, a statement cut off), with its byte offset; empty when
  // none. The reading goes on as it always did; this only says what happened.
  const std::string& Problem() const { return problem_; }

 private:
  // Skips a comment whose first "-" was read; false (error set) when it is no comment or does
  // not end.
  bool SkipComment();
  int ReadLiteral(int quote);
  int ReadWord(int first);
  void NoteProblem(const std::string& what);
  // The offset of the byte read last.
  long long LastOffset() const;

  InStream& input_;
  const KeywordTable* keywords_;
  const unsigned char* map_;
  std::string text_;
  std::string problem_;
  char quote_ = 0;
  bool error_ = false;
};

}  // namespace vm
