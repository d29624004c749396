// TEI extended pointers: a scanner with one token of lookahead, the location terms and the
// step walks over a tree cursor.
#include "web/TeiPointer.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/CoreContext.h"
#include "core/StrRoutines.h"
#include "search/Regex.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlDoc.h"
#include "web/TreeCursor.h"

namespace vm {
namespace {

// Evaluates a pointer text by reading one location term at a time and moving the caller's cursor
// as soon as the term is understood, so a later failure leaves the earlier moves in place.
// Scanning, parsing and moving share one object, which holds the text position, a single token of
// lookahead and an error flag. Axis terms such as child or ancestor take one or more parenthesized
// steps; each is parsed into a Step and applied from where the one before it ended. Applying a
// step means walking the axis and counting the places that match.
constexpr int kMsgSyntax = 7;
constexpr int kMsgBadAttribute = 8;
constexpr int kMsgBadStep = 9;

// A longer word could be cut into another name, so it is refused as a syntax error.
constexpr size_t kMaxWord = 511;

// The order must match kKeywords, because Scan stores the index of the matching spelling as the
// keyword. Ref, pattern, space, foreign and hyq are recognized here, but Term refuses them as
// syntax errors.
enum Keyword {
  kRoot, kHere, kId, kRef, kChild, kDescendant, kAncestor, kPrevious, kNext, kPreceding,
  kFollowing, kPattern, kToken, kStr, kSpace, kForeign, kHyq, kDitto, kKeywordCount
};

constexpr const char* kKeywords[kKeywordCount] = {
    "root", "here", "id", "ref", "child", "descendant", "ancestor", "previous", "next",
    "preceding", "following", "pattern", "token", "str", "space", "foreign", "hyq", "ditto"};

enum class Tok { kEnd, kWord, kKeyword, kOpen, kClose, kStar, kPlus, kMinus, kCdata, kImplied };

struct Token {
  Tok kind = Tok::kEnd;
  int keyword = -1;
  std::string text;
  // A word or a keyword, which serves as a word where one is expected.
  bool IsWord() const { return kind == Tok::kWord || kind == Tok::kKeyword; }
};

// A compiled pattern that must match the whole of a text.
class WholePattern {
 public:
  // A match that covers just the front of the text has a smaller result than its length and fails.
  // Empty text fails whatever the pattern accepts. The text must not be null, so AttrPasses tests
  // its values first.
  bool Matches(const char* text) {
    return regex_.Match(text) == static_cast<int>(std::strlen(text)) && *text;
  }
  Regex& Get() { return regex_; }

 private:
  Regex regex_;
};

// One name and value condition of a step. ReadAttrTest sets one value form per test; when neither
// a flag nor a pattern is set, the value is compared as a word.
struct AttrTest {
  std::string name;                     // empty: a name pattern or any name
  std::unique_ptr<WholePattern> namePattern;
  bool anyValue = false;                // "*"
  bool implied = false;                 // "#implied"
  bool hasValueWord = false;
  std::string value;
  std::unique_ptr<WholePattern> valuePattern;
};

// kNone comes from a step with a number alone, such as "(3)", and accepts every place. kAny comes
// from "*" and differs in that attribute tests may follow it.
enum class TypeTest { kNone, kAny, kGap, kName, kPattern };

// A positive occurrence counts matches outward from the current place, a negative one counts from
// the far end of the axis, and 0 takes the search path of ApplyStep.
struct Step {
  int occurrence = 0;
  TypeTest type = TypeTest::kNone;
  std::string typeName;
  std::unique_ptr<WholePattern> typePattern;
  std::vector<AttrTest> attrs;
};

// A null value, meaning the attribute has none, equals no word, not even an empty one.
bool EqualsCaseBlind(const char* a, const std::string& b) { return a && StrCmpI(a, b.c_str()) == 0; }

class TeiEvaluation {
 public:
  TeiEvaluation(TreeCursor& cursor, const char* pointer, ElemNode* here, const TreeCursor* ditto)
      : cursor_(cursor), text_(pointer), here_(here), ditto_(ditto) {}

  bool Run();

 private:
  // Shows the message once and ends the evaluation.
  bool Fail(int message) {
    // Several levels may call this for one mistake: a bad character found by Scan shows the syntax
    // message, and the step message that ReadStep then asks for is held back.
    if (!error_) ShowEngineMessage(message);
    error_ = true;
    return false;
  }
  Token Next();
  const Token& Peek();
  Token Scan();
  bool Expect(Tok kind);
  bool ReadWord(std::string* word);

  bool Term(const Token& token);
  bool IdTerm();
  bool NumbersTerm();
  bool StepsTerm(int axis);
  bool ReadStep(Step& step);
  bool ReadPattern(std::unique_ptr<WholePattern>& pattern, bool caseBlind, int message);
  bool ReadAttrTest(Step& step);

  bool Matches(Step& step);
  bool AttrPasses(const ElemNode& element, AttrTest& test);
  bool ApplyStep(int axis, Step& step);

  bool CaseBlind() const { return cursor_.Document() && cursor_.Document()->FoldNames() == 1; }
  // The word is taken by value because FoldName works in place on the buffer it is given.
  std::string Folded(std::string word) const {
    if (cursor_.Document()) cursor_.Document()->FoldName(word.data());
    return word;
  }

  TreeCursor& cursor_;
  const char* text_;
  ElemNode* here_;
  const TreeCursor* ditto_;
  bool error_ = false;
  // While a token is held here, text_ already stands behind it. Code that reads text_ directly, as
  // ReadPattern does, must run with no token held.
  bool hasLookahead_ = false;
  Token lookahead_;
};

// At the end of the text this returns kEnd without advancing, so further calls give kEnd again.
Token TeiEvaluation::Scan() {
  Token token;
  while (*text_ && IsSeparatorChar(static_cast<unsigned char>(*text_))) ++text_;
  const char c = *text_;
  if (!c) return token;
  // Quoted text becomes a plain word even when it spells a keyword, and may hold characters a name
  // cannot. Without a closing quote it runs to the end of the pointer.
  if (c == '"' || c == '\'') {
    const char* start = ++text_;
    while (*text_ && *text_ != c) ++text_;
    token.text.assign(start, text_);
    if (*text_) ++text_;
    token.kind = Tok::kWord;
    if (token.text.size() > kMaxWord) Fail(kMsgSyntax);
    return token;
  }
  // Signs are taken before names are scanned, so "-2" gives a minus and then the word "2".
  switch (c) {
    case '(': ++text_; token.kind = Tok::kOpen; return token;
    case ')': ++text_; token.kind = Tok::kClose; return token;
    case '*': ++text_; token.kind = Tok::kStar; return token;
    case '+': ++text_; token.kind = Tok::kPlus; return token;
    case '-': ++text_; token.kind = Tok::kMinus; return token;
    default: break;
  }
  const bool hash = c == '#';
  const char* start = hash ? text_ + 1 : text_;
  const char* end = start;
  while (*end && IsNameChar(static_cast<unsigned char>(*end))) ++end;
  // An empty name means a character that starts no token. The text position is not moved past it,
  // so callers must stop on the error flag rather than scan on.
  if (end == start || static_cast<size_t>(end - start) > kMaxWord) {
    Fail(kMsgSyntax);
    return token;
  }
  token.text.assign(start, end);
  text_ = end;
  if (hash) {
    if (StrCmpI(token.text.c_str(), "cdata") == 0) {
      token.kind = Tok::kCdata;
    } else if (StrCmpI(token.text.c_str(), "implied") == 0) {
      token.kind = Tok::kImplied;
    } else {
      Fail(kMsgSyntax);
    }
    return token;
  }
  token.kind = Tok::kWord;
  // The spelling stays in the token, so a keyword can still name an element type or attribute, as
  // in "child (1 ID)".
  for (int k = 0; k < kKeywordCount; ++k) {
    if (StrCmpI(token.text.c_str(), kKeywords[k]) == 0) {
      token.kind = Tok::kKeyword;
      token.keyword = k;
      break;
    }
  }
  return token;
}

Token TeiEvaluation::Next() {
  if (hasLookahead_) {
    hasLookahead_ = false;
    return std::move(lookahead_);
  }
  return Scan();
}

// The reference points at the one lookahead slot, so its contents are gone once Next has taken the
// token.
const Token& TeiEvaluation::Peek() {
  if (!hasLookahead_) {
    lookahead_ = Scan();
    hasLookahead_ = true;
  }
  return lookahead_;
}

bool TeiEvaluation::Expect(Tok kind) {
  if (Next().kind == kind && !error_) return true;
  return Fail(kMsgSyntax);
}

bool TeiEvaluation::ReadWord(std::string* word) {
  Token token = Next();
  if (error_ || !token.IsWord()) return Fail(kMsgSyntax);
  *word = std::move(token.text);
  return true;
}

// An empty pointer succeeds and leaves the cursor where it was.
bool TeiEvaluation::Run() {
  for (;;) {
    Token token = Next();
    if (error_) return false;
    if (token.kind == Tok::kEnd) return true;
    if (!Term(token)) return false;
  }
}

// Two kinds of failure leave here: bad syntax goes through Fail and shows a message, while a place
// that does not exist just returns false.
bool TeiEvaluation::Term(const Token& token) {
  if (token.kind != Tok::kKeyword) return Fail(kMsgSyntax);
  switch (token.keyword) {
    case kRoot:
      cursor_.MoveToRoot();
      return cursor_.Current() != nullptr;
    case kHere:
      if (!here_) return false;
      cursor_.SetNode(here_);
      return true;
    case kId:
      return IdTerm();
    case kChild:
    case kDescendant:
    case kAncestor:
    case kPrevious:
    case kNext:
    case kPreceding:
    case kFollowing:
      return StepsTerm(token.keyword);
    case kToken:
    case kStr:
      return NumbersTerm();
    case kDitto:
      // Assign would otherwise put the cursor on a place in another document than the one being
      // searched.
      if (!ditto_ || ditto_->Document() != cursor_.Document()) return false;
      cursor_.Assign(*ditto_);
      return true;
    default:
      return Fail(kMsgSyntax);
  }
}

bool TeiEvaluation::IdTerm() {
  std::string word;
  if (!Expect(Tok::kOpen) || !ReadWord(&word) || !Expect(Tok::kClose)) return false;
  SgmlDoc* document = cursor_.Document();
  ElemNode* element = document ? document->FindById(Folded(word).c_str()) : nullptr;
  if (!element) return false;
  cursor_.SetNode(element);
  return true;
}

// "( n [m] )": read, no effect on the cursor.
bool TeiEvaluation::NumbersTerm() {
  std::string word;
  if (!Expect(Tok::kOpen) || !ReadWord(&word)) return false;
  // The second number is optional, so the lookahead decides whether there is one to read.
  if (Peek().IsWord() && !ReadWord(&word)) return false;
  return Expect(Tok::kClose);
}

bool TeiEvaluation::StepsTerm(int axis) {
  TreeCursor start(cursor_);
  bool any = false;
  // The first round runs whatever the next token is, so a term without any step fails in ReadStep.
  // Later rounds need a "(". For example, "child (2 P) (1)" goes to the second P child and then to
  // the first child of that P.
  while (Peek().kind == Tok::kOpen || !any) {
    if (error_) return false;
    Step step;
    if (!ReadStep(step)) return false;
    if (!ApplyStep(axis, step)) return false;
    any = true;
  }
  if (error_) return false;
  // Descendant steps walk in document order and can run out of the starting place's subtree, so
  // the final place is checked against the copy taken before the first step.
  return axis != kDescendant || cursor_.IsInside(start);
}

bool TeiEvaluation::ReadPattern(std::unique_ptr<WholePattern>& pattern, bool caseBlind,
                                int message) {
  // The "(" was the last token read, so the text goes on with the pattern.
  pattern = std::make_unique<WholePattern>();
  // The first compile serves to find where the pattern ends, which must be at the ")" that closes
  // it.
  const char* stop = pattern->Get().Compile(text_, caseBlind, false);
  if (!stop || *stop != ')') return Fail(message);
  // Compiled again on its own, so that anchors see the pattern's ends rather than the pointer's.
  std::string body(text_, stop);
  if (!pattern->Get().Compile(body.c_str(), caseBlind, false)) return Fail(message);
  text_ = stop + 1;
  return true;
}

// Reads one step, such as "(2 P TYPE note)": occurrence 2, type name P, and one attribute test
// with the name TYPE and the value note.
bool TeiEvaluation::ReadStep(Step& step) {
  if (Next().kind != Tok::kOpen || error_) return Fail(kMsgBadStep);
  int sign = 1;
  if (Peek().kind == Tok::kPlus || Peek().kind == Tok::kMinus) sign = Next().kind == Tok::kMinus ? -1 : 1;
  Token occurrence = Next();
  if (error_) return false;
  if (!occurrence.IsWord()) return Fail(kMsgBadStep);
  step.occurrence = sign * StrToInt(occurrence.text.c_str());

  Token type = Next();
  if (error_) return false;
  switch (type.kind) {
    // A number alone ends the step here, with the type left at kNone and no attribute tests.
    case Tok::kClose: return true;
    case Tok::kCdata: step.type = TypeTest::kGap; break;
    case Tok::kStar: step.type = TypeTest::kAny; break;
    case Tok::kOpen:
      step.type = TypeTest::kPattern;
      if (!ReadPattern(step.typePattern, CaseBlind(), kMsgBadStep)) return false;
      break;
    case Tok::kWord:
    case Tok::kKeyword:
      step.type = TypeTest::kName;
      step.typeName = Folded(type.text);
      break;
    default:
      return Fail(kMsgSyntax);
  }
  for (;;) {
    // Peeking leaves the token for ReadAttrTest, which takes a name and a value on each round. For
    // a "(" this also leaves text_ right at the start of the pattern.
    const Tok kind = Peek().kind;
    if (error_) return false;
    if (kind == Tok::kClose) break;
    if (kind != Tok::kOpen && kind != Tok::kStar && kind != Tok::kWord && kind != Tok::kKeyword)
      return Fail(kMsgSyntax);
    if (!ReadAttrTest(step)) return false;
  }
  return Expect(Tok::kClose);
}

bool TeiEvaluation::ReadAttrTest(Step& step) {
  AttrTest& test = step.attrs.emplace_back();
  Token name = Next();
  if (name.kind == Tok::kOpen) {
    if (!ReadPattern(test.namePattern, CaseBlind(), kMsgBadAttribute)) return false;
  } else if (name.IsWord()) {
    test.name = Folded(name.text);
  }  // else "*": any name
  Token value = Next();
  if (error_) return false;
  switch (value.kind) {
    case Tok::kImplied: test.implied = true; return true;
    case Tok::kStar: test.anyValue = true; return true;
    // Value patterns are compiled as case-sensitive whatever the document's name folding, whereas
    // a plain value word is compared without regard to case.
    case Tok::kOpen: return ReadPattern(test.valuePattern, false, kMsgBadAttribute);
    case Tok::kWord:
    case Tok::kKeyword:
      test.hasValueWord = true;
      test.value = std::move(value.text);
      return true;
    default:
      return Fail(kMsgBadAttribute);
  }
}

bool TeiEvaluation::AttrPasses(const ElemNode& element, AttrTest& test) {
  if (!test.name.empty()) {
    const char* value = element.GetAttr(test.name.c_str());
    // For a named attribute, "#implied" asks for a definition without a value, and "*" asks for
    // the definition alone.
    if (test.implied) return !value && element.FindAttrDef(test.name.c_str());
    if (test.anyValue) return element.FindAttrDef(test.name.c_str()) != nullptr;
    if (test.valuePattern) return value && test.valuePattern->Matches(value);
    return EqualsCaseBlind(value, test.value);
  }
  // Without a fixed name, one attribute that passes is enough. A missing name pattern accepts
  // every name.
  auto nameMatches = [&](const char* name) {
    return !test.namePattern || (name && test.namePattern->Matches(name));
  };
  if (AttrValue* const* values = element.GetAttrs()) {
    // The list of values ends with a null pointer.
    for (; *values; ++values) {
      if (!nameMatches((*values)->NameText())) continue;
      const char* value = (*values)->ValueText();
      if (test.implied) continue;
      if (test.anyValue) return true;
      if (test.valuePattern ? value && test.valuePattern->Matches(value)
                            : EqualsCaseBlind(value, test.value))
        return true;
    }
  }
  const AttrDefSet& defs = element.Type()->Attrs();
  for (size_t i = defs.Count(); i-- > 0;) {
    const AttrDef* def = defs.GetAt(i);
    if (!def || !nameMatches(def->NameText())) continue;
    const Atom* fallback = def->DefaultValue();
    const char* value = fallback ? fallback->Text() : nullptr;
    if (test.anyValue) return true;
    if (test.implied) {
      if (!value) return true;
      continue;
    }
    if (test.valuePattern ? value && test.valuePattern->Matches(value)
                          : EqualsCaseBlind(value, test.value))
      return true;
  }
  return false;
}

bool TeiEvaluation::Matches(Step& step) {
  switch (step.type) {
    case TypeTest::kNone: return true;
    case TypeTest::kAny: break;
    case TypeTest::kGap:
      if (!cursor_.OnGap()) return false;
      break;
    case TypeTest::kName:
      if (cursor_.OnGap() || StrCmp(cursor_.NodeName(), step.typeName.c_str()) != 0) return false;
      break;
    case TypeTest::kPattern:
      if (!step.typePattern->Matches(cursor_.NodeName())) return false;
      break;
  }
  if (step.attrs.empty()) return true;
  // A gap carries no attributes, so any attribute test rules it out. This also keeps the element
  // access below to places that are elements.
  if (cursor_.OnGap()) return false;
  for (AttrTest& test : step.attrs) {
    if (!AttrPasses(*cursor_.Current(), test)) return false;
  }
  return true;
}

using Move = bool (*)(TreeCursor&);

// The moves of an axis: forward for a positive occurrence, the search move for 0, and for a
// negative one the start at the far end and the walk back.
struct AxisMoves {
  Move first;
  Move next;
  // Null for the child axis, because ApplyStep handles its occurrence 0 without a search.
  Move search;
  // Null for the ancestor axis, as is back, because ApplyStep counts negative ancestors over a
  // list of its own.
  Move farEnd;
  Move back;
};

bool Up(TreeCursor& c) { return c.MoveUp(); }
bool Down(TreeCursor& c) { return c.MoveDown(); }
bool Prev(TreeCursor& c) { return c.MovePrev(); }
bool Nxt(TreeCursor& c) { return c.MoveNext(); }
bool NextInDoc(TreeCursor& c) { return c.MoveNextInDocument(); }
bool PrevInDoc(TreeCursor& c) { return c.MovePrevInDocument(); }
// The moves to an end report no result of their own, so these wrappers answer true to fit the Move
// signature.
bool LastDescendant(TreeCursor& c) { c.MoveLastDescendant(); return true; }
bool FirstSibling(TreeCursor& c) { c.MoveFirstSibling(); return true; }
bool LastSibling(TreeCursor& c) { c.MoveLastSibling(); return true; }
bool ToRoot(TreeCursor& c) { c.MoveToRoot(); return c.Current() != nullptr; }
// Fails on a place without children, before any sibling move is tried.
bool DownToLast(TreeCursor& c) {
  if (!c.MoveDown()) return false;
  c.MoveLastSibling();
  return true;
}
bool RootLastDescendant(TreeCursor& c) {
  if (!ToRoot(c)) return false;
  c.MoveLastDescendant();
  return true;
}

// The far end is where a negative count starts: the last child for child, the root for preceding,
// the last place of the document for following.
const AxisMoves& MovesOf(int axis) {
  static const AxisMoves kChildMoves{Down, Nxt, nullptr, DownToLast, Prev};
  static const AxisMoves kDescendantMoves{NextInDoc, NextInDoc, NextInDoc, LastDescendant, PrevInDoc};
  static const AxisMoves kAncestorMoves{Up, Up, Up, nullptr, nullptr};
  static const AxisMoves kPreviousMoves{Prev, Prev, Prev, FirstSibling, Nxt};
  static const AxisMoves kNextMoves{Nxt, Nxt, Nxt, LastSibling, Prev};
  static const AxisMoves kPrecedingMoves{PrevInDoc, PrevInDoc, PrevInDoc, ToRoot, NextInDoc};
  static const AxisMoves kFollowingMoves{NextInDoc, NextInDoc, NextInDoc, RootLastDescendant, PrevInDoc};
  switch (axis) {
    case kChild: return kChildMoves;
    case kDescendant: return kDescendantMoves;
    case kAncestor: return kAncestorMoves;
    case kPrevious: return kPreviousMoves;
    case kNext: return kNextMoves;
    case kPreceding: return kPrecedingMoves;
    default: return kFollowingMoves;
  }
}

bool TeiEvaluation::ApplyStep(int axis, Step& step) {
  int n = step.occurrence;
  // Brings n one nearer to 0 for each matching place, from either side; places that do not match
  // leave it alone.
  auto count = [&] {
    if (Matches(step)) n += n > 0 ? -1 : 1;
  };
  const AxisMoves& moves = MovesOf(axis);
  if (n > 0) {
    if (!moves.first(cursor_)) return false;
    // The place reached by the first move is counted before any further move. With children P, Q,
    // P and the step "(2 P)", n goes 2, 1, 1, 0 and the cursor stops on the second P.
    for (count(); n != 0; count()) {
      if (!moves.next(cursor_)) return false;
    }
    return true;
  }
  if (n == 0) {
    if (axis == kChild) return DownToLast(cursor_);
    // The current place is tested before any move, so a start that already matches is kept.
    while (!Matches(step)) {
      if (!moves.search(cursor_)) return false;
    }
    return true;
  }
  if (axis == kAncestor) {
    // Counted from the root down to the starting place.
    std::vector<TreeCursor> chain;
    // The list runs from the starting place up to the root and is read backwards. For P in DIV in
    // BODY, "(-1 DIV)" passes BODY unmatched and stops on DIV.
    chain.emplace_back(cursor_);
    for (TreeCursor up(cursor_); up.MoveUp();) chain.emplace_back(up);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      cursor_.Assign(*it);
      count();
      if (n == 0) return true;
    }
    return false;
  }
  if (!moves.farEnd(cursor_)) return false;
  // With children P, Q, P, Q and the step "(-1 P)", the walk starts on the last Q, leaves n at -1,
  // and reaches 0 on the P before it.
  for (count(); n != 0; count()) {
    if (!moves.back(cursor_)) return false;
  }
  return true;
}

}  // namespace

bool EvalTeiPointer(TreeCursor& cursor, const char* pointer, ElemNode* here,
                    const TreeCursor* ditto) {
  // A null pointer text fails here without a message.
  if (!pointer || !cursor.Document()) return false;
  return TeiEvaluation(cursor, pointer, here, ditto).Run();
}

}  // namespace vm
