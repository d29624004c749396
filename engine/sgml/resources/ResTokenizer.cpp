// The resource-file tokenizer.
#include "sgml/resources/ResTokenizer.h"

#include <array>

#include "core/CharTable.h"
#include "core/KeywordTable.h"
#include "sgml/resources/InStream.h"

namespace vm {
namespace {

// The identity map for readers that keep case.
const unsigned char* IdentityMap() {
  // Built once, on the first call, and kept for the whole run, so a tokenizer may hold the pointer
  // for as long as it lives.
  static const std::array<unsigned char, 256> map = [] {
    std::array<unsigned char, 256> bytes{};
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
  }();
  return map.data();
}

}  // namespace

// Both maps are indexed by byte value, so ReadWord translates through map_ and needs no test of
// keepCase.
ResTokenizer::ResTokenizer(InStream& input, const KeywordTable* keywords, bool keepCase)
    : input_(input),
      keywords_(keywords),
      map_(keepCase ? IdentityMap() : CharTable::Engine() + CharTable::kUpperMap) {
  text_.reserve(kMaxToken + 48);
}

void ResTokenizer::SetError() {
  error_ = true;
  NoteProblem("the file ends inside a statement");
}

void ResTokenizer::NoteProblem(const std::string& what) {
  // The first problem stays: a SetError that follows a noted NUL byte or cut literal does not
  // replace its text.
  if (problem_.empty()) problem_ = what;
}

long long ResTokenizer::LastOffset() const { return static_cast<long long>(input_.Tell()) - 1; }

int ResTokenizer::Next() {
  text_.clear();
  for (;;) {
    int c = input_.GetByte();
    if (c == 0) {
      // GetByte answers 0 both at the end and for a NUL byte in the data; AtEnd tells them apart
      // and is asked before the byte is pushed back.
      if (!input_.AtEnd()) NoteProblem("a NUL byte at byte " + std::to_string(LastOffset()) + " ends the reading");
      input_.PushBack();  // a NUL byte ends the input for every later call too
      return kEnd;
    }
    if (IsSeparatorChar(static_cast<unsigned char>(c))) continue;
    if (c == '"' || c == '\'') return ReadLiteral(c);
    if (c != '-') return ReadWord(c);
    if (!SkipComment()) return kEnd;
  }
}

bool ResTokenizer::SkipComment() {
  // Taken before the next read, so messages give the place of the first dash and not of the byte
  // where the trouble was found.
  const long long opened = LastOffset();
  if (input_.GetByte() != '-') {
    error_ = true;
    NoteProblem("a \"-\" at byte " + std::to_string(opened) + " begins no comment");
    return false;
  }
  for (;;) {
    int c = input_.GetByte();
    // A dash is judged together with the byte after it. In "--a-b--" the inner dash is read with
    // the "b" and the comment goes on; the last two dashes end it. A 0 after a dash falls through
    // to the test for the end below.
    if (c == '-') c = input_.GetByte();
    if (c == '-') return true;
    if (c == 0) {
      error_ = true;
      NoteProblem(input_.AtEnd() ? "a comment opened at byte " + std::to_string(opened) + " is not closed"
                                 : "a NUL byte at byte " + std::to_string(LastOffset()) + " ends the reading");
      return false;
    }
  }
}

int ResTokenizer::ReadLiteral(int quote) {
  quote_ = static_cast<char>(quote);
  const long long opened = LastOffset();
  for (;;) {
    // Tested before the read, so the byte after the cut stays in the input and begins the next
    // token.
    if (text_.size() >= kMaxToken) {
      NoteProblem("a literal at byte " + std::to_string(opened) + " is longer than " +
                  std::to_string(kMaxToken) + " characters; it is cut there");
      break;
    }
    int c = input_.GetByte();
    if (c == quote) break;
    if (c == 0) {
      NoteProblem(input_.AtEnd() ? "a literal opened at byte " + std::to_string(opened) + " is not closed"
                                 : "a NUL byte at byte " + std::to_string(LastOffset()) + " ends the reading");
      input_.PushBack();  // a NUL byte ends the input for the next token too
      break;
    }
    text_.push_back(static_cast<char>(c));
  }
  return kLiteral;
}

int ResTokenizer::ReadWord(int first) {
  const long long started = LastOffset();
  text_.push_back(static_cast<char>(map_[first]));
  for (;;) {
    // A word of exactly 2000 characters is whole if a separator comes next. One byte is therefore
    // read and put back, and the problem is noted only when the word goes on.
    if (text_.size() >= kMaxToken) {
      const int next = input_.GetByte();
      input_.PushBack();
      if (!IsSeparatorChar(static_cast<unsigned char>(next)))
        NoteProblem("a word at byte " + std::to_string(started) + " is longer than " +
                    std::to_string(kMaxToken) + " characters; it is cut there");
      break;
    }
    int c = input_.GetByte();
    if (IsSeparatorChar(static_cast<unsigned char>(c))) {
      input_.PushBack();
      break;
    }
    text_.push_back(static_cast<char>(map_[c]));
  }
  // Looked up after the case mapping, so with upper-casing "public" is found as PUBLIC. Code 0
  // means the word is no keyword. Quoted text does not come through here, so a literal "PUBLIC"
  // stays a literal.
  if (keywords_) {
    int32_t code = keywords_->Code(text_);
    if (code != 0) return code;
  }
  return kWord;
}

}  // namespace vm
