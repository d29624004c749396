/*
 * Turns query text into a tree by recursive descent with one token of lookahead. Parse enters at
 * ParseOr, which goes through ParseScope to ParseTerm; parentheses and the right sides of
 * operators lead back to ParseOr. Peek reads a token only when none is waiting, and Consume drops
 * its code but leaves token_ and blankBefore_ usable until the next Peek. A null from a parse step
 * is passed up and ends the whole parse.
 */
#include "search/QuerySearch.h"

#include <cstring>
#include <vector>

#include "core/CharTable.h"
#include "search/ElemTerm.h"
#include "search/RegexTerm.h"
#include "search/SearchMessages.h"
#include "search/SearchOptions.h"
#include "search/TextTerm.h"
#include "sgml/model/SgmlDoc.h"
#include "variant/Variant.h"

namespace vm {

namespace {
// Byte-class bits of the double-byte build's table.
constexpr uint8_t kLeadByteClass = 0x01;
constexpr uint8_t kTrailByteClass = 0x02;
}  // namespace

bool HasRegexChars(const std::string& text) {
  if (text.empty()) return false;
  // Position counts for these two: "^a" and "a$" are patterns, "a^b" and "a$b" are plain text.
  if (text.front() == '^' || text.back() == '$') return true;
  // In the double-byte build a trail byte is half a character: "[", the backslash and "|" are
  // the trail bytes of common kana and kanji (the long-vowel mark among them).
  const DoubleByteText* doubleByte = VariantDoubleByteText();
  const uint8_t* classes = doubleByte ? doubleByte->byteClasses : nullptr;
  // A lead byte at the very end has no partner and is tested as a single character. A zero byte is
  // ruled out before strchr, which would otherwise find the terminating zero of its list.
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (classes && (classes[c] & kLeadByteClass) && i + 1 < text.size() &&
        (classes[static_cast<unsigned char>(text[i + 1])] & kTrailByteClass)) {
      ++i;
    } else if (c && std::strchr("*+.?[|\\", c)) {
      return true;
    }
  }
  return false;
}

namespace {

// Only the word is raised to upper case, so the keyword must be given in capitals.
bool WordIs(const std::string& word, const char* keyword) {
  if (word.size() != std::strlen(keyword)) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (CharToUpper(static_cast<unsigned char>(word[i])) != static_cast<unsigned char>(keyword[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// At the end of the text cursor_ stays on the terminating zero, so further calls keep answering
// kTokenEnd. Signs leave token_ as it was.
int QuerySearch::NextToken() {
  blankBefore_ = false;
  while (*cursor_ && IsSeparatorChar(static_cast<unsigned char>(*cursor_))) {
    blankBefore_ = true;
    ++cursor_;
  }
  const char c = *cursor_;
  if (!c) return kTokenEnd;
  // Quoted text never reaches the keyword test below, so "and" in quotes is a search word. Without
  // a closing quote the token runs to the end of the text, and cursor_ must stop there, not one
  // past it.
  if (c == '"' || c == '\'') {
    const char* close = std::strchr(cursor_ + 1, c);
    const char* end = close ? close : cursor_ + std::strlen(cursor_);
    token_.assign(cursor_ + 1, end);
    cursor_ = close ? close + 1 : end;
    return kTokenText;
  }
  switch (c) {
    case '(': ++cursor_; return kTokenLeft;
    case ')': ++cursor_; return kTokenRight;
    case '<': ++cursor_; return kTokenOpen;
    case '>': ++cursor_; return kTokenClose;
    case '=': ++cursor_; return kTokenEquals;
    default: break;
  }
  // A quote or sign also ends a word: ab"cd" gives the tokens ab and cd, the second with
  // blankBefore_ false, so ParsePhrase joins them to abcd.
  const char* start = cursor_;
  while (*cursor_ && !IsSeparatorChar(static_cast<unsigned char>(*cursor_)) &&
         !std::strchr("<>()='\"", *cursor_)) {
    ++cursor_;
  }
  token_.assign(start, cursor_);
  if (WordIs(token_, "IN")) return kTokenIn;
  if (WordIs(token_, "CONT")) return kTokenCont;
  if (WordIs(token_, "AND")) return kTokenAnd;
  if (WordIs(token_, "OR")) return kTokenOr;
  return kTokenText;
}

int QuerySearch::Peek() {
  if (lookahead_ == kTokenNone) lookahead_ = NextToken();
  return lookahead_;
}

bool QuerySearch::Fail() {
  ShowQuerySyntaxError();
  return false;
}

bool QuerySearch::Expect(int token) {
  if (Peek() != token) return Fail();
  Consume();
  return true;
}

std::unique_ptr<QueryOrNode> QuerySearch::Parse(const char* text, bool wholeText) {
  cursor_ = text;
  lookahead_ = kTokenNone;
  if (wholeText) {
    auto in = std::make_unique<QueryInNode>();
    in->term = MakeTextTerm(text);
    auto node = std::make_unique<QueryOrNode>();
    node->left = std::move(in);
    return node;
  }
  return ParseOr(0);
}

std::unique_ptr<QueryTerm> QuerySearch::MakeTextTerm(const std::string& text) {
  if (options_.regexAllowed && HasRegexChars(text)) {
    return std::make_unique<RegexTerm>(text, options_.caseBlind);
  }
  return std::make_unique<TextTerm>(text);
}

std::unique_ptr<QueryOrNode> QuerySearch::ParseOr(int depth) {
  // Each cycle of the descent passes here, so this one test bounds the recursion. Chains count
  // too: 256 "or" in a row reach depth 256 and pass, one more fails.
  if (depth > kMaxNesting) {
    Fail();
    return nullptr;
  }
  auto node = std::make_unique<QueryOrNode>();
  node->left = ParseScope(depth);
  if (!node->left) return nullptr;
  const int op = Peek();
  if (op == kTokenAnd || op == kTokenOr) {
    Consume();
    node->op = op;
    node->right = ParseOr(depth + 1);
    if (!node->right) return nullptr;
  }
  return node;
}

std::unique_ptr<QueryInNode> QuerySearch::ParseScope(int depth) {
  auto node = std::make_unique<QueryInNode>();
  node->term = ParseTerm(depth);
  if (!node->term) return nullptr;
  const int op = Peek();
  if (op == kTokenIn || op == kTokenCont) {
    Consume();
    node->op = op;
    // In "a in b and c" this call takes "b and c", so the ParseOr above finds no operator left.
    node->right = ParseOr(depth + 1);
    if (!node->right) return nullptr;
  }
  return node;
}

std::unique_ptr<QueryTerm> QuerySearch::ParseTerm(int depth) {
  switch (Peek()) {
    case kTokenText:
      return ParsePhrase();
    case kTokenOpen:
      Consume();
      return ParseElementTerm();
    case kTokenLeft: {
      Consume();
      auto inner = ParseOr(depth + 1);
      // A failed inner query must return before Expect, which could show a second message.
      if (!inner || !Expect(kTokenRight)) return nullptr;
      return std::make_unique<OpTerm>(std::move(inner));
    }
    default:
      Fail();
      return nullptr;
  }
}

std::unique_ptr<QueryTerm> QuerySearch::ParsePhrase() {
  std::string phrase;
  bool full = false;
  while (Peek() == kTokenText) {
    Consume();
    // Tokens past the limit are still consumed, so that parsing goes on at whatever follows the
    // phrase.
    if (full) continue;
    // A token joins while the phrase stays under the limit; the first that does not fit ends
    // the phrase, and the later ones are dropped with it.
    if (phrase.size() + token_.size() < kPhraseLimit) {
      // The size test leaves out this blank: 50 characters and a token of 48 pass as 98, and the
      // blank makes 99, exactly kPhraseLimit.
      if (!phrase.empty() && blankBefore_) phrase += ' ';
      phrase += token_;
    } else {
      full = true;
    }
  }
  return MakeTextTerm(phrase);
}

std::unique_ptr<Regex> QuerySearch::ParsePattern() {
  // The pattern is read straight from the query text, up to where it stops.
  auto pattern = std::make_unique<Regex>();
  // The caller has consumed "(" without another Peek, so cursor_ stands on the pattern's first
  // character; a token read ahead would have moved it into the pattern.
  const char* stop = pattern->Compile(cursor_, true);
  if (!stop) return nullptr;
  cursor_ = stop;
  lookahead_ = kTokenNone;
  if (!Expect(kTokenRight)) return nullptr;
  return pattern;
}

std::unique_ptr<QueryTerm> QuerySearch::ParseElementTerm() {
  std::unique_ptr<ElemTerm> term;
  const int first = Peek();
  if (first == kTokenText) {
    Consume();
    if (token_ == "*") {
      term = std::make_unique<ElemTerm>();
    } else {
      // FoldName works on this writable, zero-terminated copy, and the term takes the folded name
      // from it. An element named like an operator needs quotes: <"in"> gets here, <in> is a
      // syntax error.
      std::vector<char> name(token_.begin(), token_.end());
      name.push_back('\0');
      doc_.FoldName(name.data());
      term = std::make_unique<NamedElemTerm>(name.data());
    }
  } else if (first == kTokenLeft) {
    Consume();
    auto pattern = ParsePattern();
    if (!pattern) return nullptr;
    term = std::make_unique<PatternElemTerm>(std::move(pattern));
  } else {
    Fail();
    return nullptr;
  }
  for (;;) {
    const int token = Peek();
    if (token == kTokenClose) {
      Consume();
      return term;
    }
    AttrCriterion criterion;
    if (token == kTokenText) {
      Consume();
      // With "*" both name fields stay empty, which AttrCriterion::Holds takes as any attribute.
      if (token_ != "*") criterion.name = token_;
    } else if (token == kTokenLeft) {
      Consume();
      criterion.namePattern = ParsePattern();
      if (!criterion.namePattern) return nullptr;
    } else {
      return nullptr;  // silently, as for "<para" at the end of the query
    }
    if (!Expect(kTokenEquals)) return nullptr;
    const int value = Peek();
    if (value == kTokenText) {
      Consume();
      if (token_ != "*") criterion.value = token_;
    } else if (value == kTokenLeft) {
      Consume();
      criterion.valuePattern = ParsePattern();
      if (!criterion.valuePattern) return nullptr;
    } else {
      return nullptr;
    }
    term->AddCriterion(std::move(criterion));
  }
}

}  // namespace vm
