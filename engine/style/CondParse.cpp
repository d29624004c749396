// The qualifier language: tokens, grammar and the tree it builds.
#include "style/CondParse.h"

#include <utility>
#include <vector>

#include "core/CharTable.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/EngineMessages.h"
#include "core/StrRoutines.h"

namespace vm {

namespace {

// Turns a condition's text into a tree of tests by recursive descent with one token of lookahead.
// CondParse starts ParseExpr, which joins terms with AND and OR; ParseTerm handles NOT,
// parentheses and comparisons, and ParseOperand builds literals, paths and calls. The methods
// share the scan position and the current token's text, so a text must be interned before Next
// replaces it. A syntax error travels up as a null pointer, and CondParse reports it once at the
// top.
struct Keyword {
  const char* text;
  CondToken token;
};

constexpr Keyword kKeywords[] = {
    {"AND", CondToken::kAnd},   {"OR", CondToken::kOr},       {"NOT", CondToken::kNot},
    {"PAR", CondToken::kPar},   {"PREV", CondToken::kPrev},   {"NEXT", CondToken::kNext},
    {"SON", CondToken::kChild}, {"CHILD", CondToken::kChild},
};

CondToken SingleCharToken(char c) {
  switch (c) {
    case '/': return CondToken::kSlash;
    case '=': return CondToken::kEquals;
    case '\\': return CondToken::kBackslash;
    case '[': return CondToken::kOpenBracket;
    case ']': return CondToken::kCloseBracket;
    case '(': return CondToken::kOpenParen;
    case ')': return CondToken::kCloseParen;
    default: return CondToken::kEnd;
  }
}

// Both range checks depend on the order of the token codes. ParseSteps also casts the codes from
// kPar to kChild straight to CondStep, so the two enums must keep the same numbers.
bool IsStep(CondToken token) { return token >= CondToken::kPar && token <= CondToken::kChild; }
bool IsKeyword(CondToken token) { return token >= CondToken::kAnd && token <= CondToken::kChild; }

class CondParser {
 public:
  explicit CondParser(std::string_view text) : text_(text) {}

  std::unique_ptr<CondTest> ParseExpr(int depth);

 private:
  CondToken Next();
  CondToken Peek();
  std::unique_ptr<CondTest> ParseTerm(int depth);
  std::unique_ptr<CondOperand> ParseOperand();
  std::unique_ptr<CondOperand> ParseCall();
  std::unique_ptr<CondOperand> ParseSteps(CondToken first);
  // After "[": the name and "]".
  CountedRef<Atom> ParseAttrName();
  CountedRef<Atom> InternToken() const { return Atom::Intern(EngineNameTable(), token_.c_str()); }

  std::string_view text_;
  size_t position_ = 0;
  // The current token's text, and one token read ahead (with its text) or none.
  std::string token_;
  bool hasCached_ = false;
  CondToken cached_ = CondToken::kEnd;
  std::string cachedText_;
};

// A token read ahead is handed out first, with its text: position_ is already past it, so scanning
// here would lose it.
CondToken CondParser::Next() {
  if (hasCached_) {
    hasCached_ = false;
    token_ = std::move(cachedText_);
    return cached_;
  }
  return CondScanToken(text_, position_, token_);
}

// Scans into cachedText_ and leaves token_ alone, so the current token's text stays valid while
// looking ahead. Repeated calls return the same token.
CondToken CondParser::Peek() {
  if (!hasCached_) {
    cached_ = CondScanToken(text_, position_, cachedText_);
    hasCached_ = true;
  }
  return cached_;
}

// Stops at the first token that is neither AND nor OR and leaves it cached, so that ParseTerm can
// check it for the closing parenthesis.
std::unique_ptr<CondTest> CondParser::ParseExpr(int depth) {
  if (depth > kMaxCondDepth) return nullptr;
  std::unique_ptr<CondTest> left = ParseTerm(depth);
  if (!left) return nullptr;
  CondToken op = Peek();
  if (op != CondToken::kAnd && op != CondToken::kOr) return left;
  Next();
  // Right recursion: a AND b OR c is a AND (b OR c).
  std::unique_ptr<CondTest> right = ParseExpr(depth + 1);
  if (!right) return nullptr;
  return std::make_unique<CondLogic>(std::move(left), std::move(right), op == CondToken::kAnd);
}

// NOT takes one term, and a comparison is one term: NOT a = b AND c negates a = b and leaves c as
// it is.
std::unique_ptr<CondTest> CondParser::ParseTerm(int depth) {
  if (depth > kMaxCondDepth) return nullptr;
  CondToken token = Peek();
  if (token == CondToken::kNot) {
    Next();
    std::unique_ptr<CondTest> term = ParseTerm(depth + 1);
    // Toggles a flag in the term instead of adding a node, so NOT NOT a ends up as plain a.
    if (term) term->Negate();
    return term;
  }
  if (token == CondToken::kOpenParen) {
    Next();
    std::unique_ptr<CondTest> inner = ParseExpr(depth + 1);
    if (!inner || Next() != CondToken::kCloseParen) return nullptr;
    return inner;
  }
  std::unique_ptr<CondOperand> left = ParseOperand();
  if (!left) return nullptr;
  std::unique_ptr<CondOperand> right;
  if (Peek() == CondToken::kEquals) {
    Next();
    right = ParseOperand();
    if (!right) return nullptr;
  }
  // Without an equals sign right is null, which makes the node a presence test.
  return std::make_unique<CondEqual>(std::move(left), std::move(right));
}

// A bare AND, OR or NOT is no operand and fails here; in quotes it arrives as kText and becomes a
// literal.
std::unique_ptr<CondOperand> CondParser::ParseOperand() {
  CondToken token = Next();
  switch (token) {
    case CondToken::kText: return std::make_unique<CondLiteral>(InternToken());
    case CondToken::kBackslash: return ParseCall();
    case CondToken::kOpenBracket: {
      CountedRef<Atom> name = ParseAttrName();
      if (!name) return nullptr;
      return std::make_unique<CondPath>(std::vector<CondStep>{}, std::move(name));
    }
    default: return IsStep(token) ? ParseSteps(token) : nullptr;
  }
}

// The parentheses are optional. Arguments are divided only by separator characters, and keywords
// are taken as written. Any other token fails, including kEnd, so an unclosed list ends the loop.
std::unique_ptr<CondOperand> CondParser::ParseCall() {
  if (Next() != CondToken::kText) return nullptr;
  auto call = std::make_unique<CondCall>(InternToken());
  if (Peek() != CondToken::kOpenParen) return call;
  Next();
  for (;;) {
    CondToken token = Next();
    if (token == CondToken::kCloseParen) return call;
    if (token != CondToken::kText && !IsKeyword(token)) return nullptr;
    call->AddArg(InternToken());
  }
}

// PAR/PREV[x] gives two steps and the attribute x; without brackets the name stays null and the
// path reads the type name. A slash must be followed by another step.
std::unique_ptr<CondOperand> CondParser::ParseSteps(CondToken first) {
  std::vector<CondStep> steps{static_cast<CondStep>(first)};
  while (Peek() == CondToken::kSlash) {
    Next();
    CondToken step = Next();
    if (!IsStep(step)) return nullptr;
    steps.push_back(static_cast<CondStep>(step));
  }
  CountedRef<Atom> name;
  if (Peek() == CondToken::kOpenBracket) {
    Next();
    name = ParseAttrName();
    if (!name) return nullptr;
  }
  return std::make_unique<CondPath>(std::move(steps), std::move(name));
}

// An unquoted keyword is refused as a name: [next] fails, while ["next"] is accepted.
CountedRef<Atom> CondParser::ParseAttrName() {
  if (Next() != CondToken::kText) return nullptr;
  CountedRef<Atom> name = InternToken();
  if (Next() != CondToken::kCloseBracket) return nullptr;
  return name;
}

}  // namespace

// At the end of the text, or at a character that starts no token, position does not move past that
// point, so further calls keep returning kEnd.
CondToken CondScanToken(std::string_view text, size_t& position, std::string& tokenText) {
  tokenText.clear();
  while (position < text.size() && IsSeparatorChar(static_cast<unsigned char>(text[position]))) {
    ++position;
  }
  if (position >= text.size()) return CondToken::kEnd;
  char c = text[position];
  if (c == '"' || c == '\'') {
    size_t close = text.find(c, position + 1);
    // An unclosed quote takes the rest of the text. For "ab" at position 0, close is 3, the text
    // is the two characters from 1, and position becomes 4, past the quote.
    size_t end = close == std::string_view::npos ? text.size() : close;
    tokenText.assign(text.substr(position + 1, end - position - 1));
    position = close == std::string_view::npos ? end : close + 1;
    return CondToken::kText;
  }
  if (CondToken single = SingleCharToken(c); single != CondToken::kEnd) {
    ++position;
    return single;
  }
  size_t start = position;
  while (position < text.size() && IsNameChar(static_cast<unsigned char>(text[position]))) {
    ++position;
  }
  if (position == start) return CondToken::kEnd;
  tokenText.assign(text.substr(start, position - start));
  // Quoted texts have returned earlier, so only bare words can become keywords, in either case.
  // tokenText is already filled, which lets a keyword serve as a call argument.
  for (const Keyword& keyword : kKeywords) {
    if (StrCmpI(tokenText.c_str(), keyword.text) == 0) return keyword.token;
  }
  return CondToken::kText;
}

std::unique_ptr<CondTest> CondParse(std::string_view text) {
  CondParser parser(text);
  std::unique_ptr<CondTest> test = parser.ParseExpr(0);
  if (!test) ShowEngineMessage(kMsgQualifierSyntax);
  return test;
}

}  // namespace vm
