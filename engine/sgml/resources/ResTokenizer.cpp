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
  static const std::array<unsigned char, 256> map = [] {
    std::array<unsigned char, 256> bytes{};
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
  }();
  return map.data();
}

}  // namespace

ResTokenizer::ResTokenizer(InStream& input, const KeywordTable* keywords, bool keepCase)
    : input_(input),
      keywords_(keywords),
      map_(keepCase ? IdentityMap() : CharTable::Engine() + CharTable::kUpperMap) {
  text_.reserve(kMaxToken + 48);
}

int ResTokenizer::Next() {
  text_.clear();
  for (;;) {
    int c = input_.GetByte();
    if (c == 0) {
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
  if (input_.GetByte() != '-') {
    error_ = true;
    return false;
  }
  for (;;) {
    int c = input_.GetByte();
    if (c == '-') c = input_.GetByte();
    if (c == '-') return true;
    if (c == 0) {
      error_ = true;
      return false;
    }
  }
}

int ResTokenizer::ReadLiteral(int quote) {
  quote_ = static_cast<char>(quote);
  while (text_.size() < kMaxToken) {
    int c = input_.GetByte();
    if (c == quote) break;
    if (c == 0) {
      input_.PushBack();  // a NUL byte ends the input for the next token too
      break;
    }
    text_.push_back(static_cast<char>(c));
  }
  return kLiteral;
}

int ResTokenizer::ReadWord(int first) {
  text_.push_back(static_cast<char>(map_[first]));
  while (text_.size() < kMaxToken) {
    int c = input_.GetByte();
    if (IsSeparatorChar(static_cast<unsigned char>(c))) {
      input_.PushBack();
      break;
    }
    text_.push_back(static_cast<char>(map_[c]));
  }
  if (keywords_) {
    int32_t code = keywords_->Code(text_);
    if (code != 0) return code;
  }
  return kWord;
}

}  // namespace vm
