// Template expansion for generated text.
#include "style/GenText.h"

#include <vector>

#include "core/CharTable.h"
#include "core/DictEntry.h"
#include "core/StrRoutines.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/ElemNode.h"
#include "style/CounterFormat.h"

namespace vm {

namespace {

// Turns a template into display text in one left-to-right pass, and resolves the attribute paths
// its escapes name. GenTextExpand builds an Expander, whose Run loop hands each backslash to
// CharCode or Escape by the character after it and copies the rest through Plain. Escape tries the
// name in Named, which sends arguments through ParseEscapeArg and values through AttrByPath or the
// environment. The handlers share the read position, the output and a stack of open conditionals;
// while a branch is off, escapes are still parsed but add nothing to the output.
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlankLike(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 26; }

size_t SkipSeparators(std::string_view text, size_t at) {
  while (at < text.size() && IsSeparatorChar(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Reads a run of characters that pass the test, keeping at most kEscapePartMax of them.
template <typename Test>
size_t ReadRun(std::string_view text, size_t at, std::string& into, Test test) {
  into.clear();
  while (at < text.size() && test(text[at])) {
    if (into.size() < kEscapePartMax) into += text[at];
    // Advances even when the character is not kept, so an overlong run is consumed whole: of 130
    // letters, 127 are kept and the position moves by 130.
    ++at;
  }
  return at;
}

bool IsPathChar(char c) { return c == '/' || IsNameChar(static_cast<unsigned char>(c)); }
bool IsValueChar(char c) { return IsNameChar(static_cast<unsigned char>(c)); }

// Conditional stack entries.
enum CondBits : unsigned char { kHeld = 1, kElseSeen = 2, kWasEmitting = 4 };

// Serves one expansion: the state starts fresh and Run is called once. The text is held as a view
// and the other arguments as pointers, so they must outlive the call.
class Expander {
 public:
  Expander(std::string_view text, ElemNode* current, ElemNode* holder,
           const AttrValue* const* values, const AttrDefSet* defs, const Dictionary* dictionary)
      : text_(text), current_(current), holder_(holder), values_(values), defs_(defs),
        dictionary_(dictionary) {}

  std::string Run();

 private:
  void Plain(char c);
  void CharCode();
  void Escape();
  // Handles a named escape whose argument (if any) starts at `at`; false when unhandled.
  bool Named(const std::string& name, size_t at);
  bool Lookup(size_t at, bool fromEnvironment, bool asCondition);
  bool Sequence(size_t at, char kind);
  bool PageField(size_t at, char kind);
  bool Else();
  bool EndIf();
  // Appends an ESC sequence whole, or stops the expansion with "..." when it does not fit.
  void AppendSequence(const std::string& sequence);

  std::string_view text_;
  ElemNode* current_;
  ElemNode* holder_;
  const AttrValue* const* values_;
  const AttrDefSet* defs_;
  const Dictionary* dictionary_;

  // Next character to read. A handler that answers false must leave it unmoved, since Escape then
  // sets it to just after the name.
  size_t at_ = 0;
  std::string out_;
  // False inside a branch that is off, whether through its own condition or an enclosing one.
  bool emitting_ = true;
  // Set only by AppendCapped, which leaves the output at exactly kGenTextMax characters; that also
  // ends the loop in Run.
  bool truncated_ = false;
  bool stopped_ = false;
  // One entry for each open conditional, the innermost last.
  std::vector<unsigned char> conditionals_;
};

// Inserted texts (attribute values, variables, dictionary texts) are data: an ESC among them
// would read as an escape of the expansion's own, so it is left out.
std::string WithoutEsc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != kGenTextEsc) out += c;
  }
  return out;
}

std::string Expander::Run() {
  while (at_ < text_.size() && out_.size() < kGenTextPlainLimit && !stopped_) {
    char c = text_[at_];
    if (c != '\\' || at_ + 1 >= text_.size()) {
      // A trailing backslash has nothing to escape: it is copied like any character.
      Plain(c);
      ++at_;
    } else if (IsDigit(text_[at_ + 1])) {
      CharCode();
    } else if (IsLowerLetter(text_[at_ + 1])) {
      Escape();
    } else if (emitting_) {
      // Bypasses Plain, so an escaped space is added even after another space.
      out_ += text_[at_ + 1];
      at_ += 2;
    } else {
      ++at_;
    }
  }
  // The output is exactly 255 characters long here, so the dots overwrite positions 252 to 254,
  // the padding among them.
  if (truncated_) out_.replace(kGenTextMax - 3, 3, "...");
  return out_;
}

void Expander::Plain(char c) {
  if (!emitting_) return;
  if (IsBlankLike(c)) {
    // Collapses a run of blanks to one space, also when the space before it came from an inserted
    // value. A tab from an escape does not count as a space.
    if (out_.empty() || out_.back() != ' ') out_ += ' ';
  } else {
    out_ += c;
  }
}

void Expander::CharCode() {
  size_t at = at_ + 1;
  unsigned code = 0;
  for (size_t digits = 0; at < text_.size() && IsDigit(text_[at]) && digits < kEscapePartMax;
       ++at, ++digits) {
    // Decimal digits, reduced to a byte at each step so that long runs cannot overflow: 321 goes
    // 3, 32, 321 and ends as 65, the letter A.
    code = (code * 10 + static_cast<unsigned>(text_[at] - '0')) & 0xFF;
  }
  if (at < text_.size() && text_[at] == ';') ++at;
  at_ = at;
  // Code 0 would end the text for every later reader.
  if (emitting_ && code != 0) out_ += static_cast<char>(code);
}

void Expander::Escape() {
  std::string name;
  size_t afterName = ReadRun(text_, at_ + 1, name, IsLowerLetter);
  size_t at = afterName;
  if (at < text_.size() && text_[at] == ';') ++at;
  if (Named(name, at)) return;
  if (emitting_) AppendCapped(out_, "\\" + name, truncated_);
  // Resumes before any semicolon, so an unhandled name keeps it: it is copied as plain text.
  at_ = afterName;
}

bool Expander::Named(const std::string& name, size_t at) {
  if (name == "tab" || name == "t") {
    if (emitting_) out_ += '\t';
    at_ = at;
    return true;
  }
  if (name == "att") return Lookup(at, false, false);
  if (name == "env") return Lookup(at, true, false);
  if (name == "ifatt") return Lookup(at, false, true);
  if (name == "ifenv") return Lookup(at, true, true);
  if (name == "icon") return Sequence(at, 'I');
  if (name == "gen") return Sequence(at, 'G');
  if (name == "pageno") return PageField(at, 'N');
  if (name == "pagecount") return PageField(at, 'M');
  if (name == "else") {
    at_ = at;
    return Else();
  }
  if (name == "endif") {
    // With no conditional open the escape is unhandled, and its name appears in the output.
    if (!EndIf()) return false;
    at_ = at;
    return true;
  }
  // Comes last, so a dictionary entry cannot replace a built-in name.
  const char* text = dictionary_ ? DictLookup(*dictionary_, name) : nullptr;
  if (!text) return false;
  if (emitting_) AppendCapped(out_, WithoutEsc(text), truncated_);
  at_ = at;
  return true;
}

bool Expander::Lookup(size_t at, bool fromEnvironment, bool asCondition) {
  std::string path;
  std::string compare;
  std::optional<size_t> end = ParseEscapeArg(text_.substr(at), path, compare);
  if (!end) return false;
  // The parser counts from the start of the substring, hence the added offset.
  at_ = at + *end;
  const char* value = fromEnvironment ? GetEnvVar(path.c_str())
                                      : AttrByPath(current_, holder_, path, values_, defs_);
  // A missing value never matches. Without a comparison value, being present is enough; otherwise
  // case is ignored.
  bool equal = value && (compare.empty() || StrCmpI(value, compare.c_str()) == 0);
  if (asCondition) {
    // Pushed even while nothing is emitted, so that a nested endif closes its own conditional and
    // not the outer one.
    conditionals_.push_back(static_cast<unsigned char>((emitting_ ? kWasEmitting : 0) |
                                                       (equal ? kHeld : 0)));
    emitting_ = emitting_ && equal;
    return true;
  }
  if (!emitting_) return true;
  if (!value) {
    AppendCapped(out_, fromEnvironment ? "#NULL" : "#IMPLIED", truncated_);
  } else if (!compare.empty()) {
    AppendCapped(out_, equal ? "TRUE" : "FALSE", truncated_);
  } else {
    AppendCapped(out_, WithoutEsc(value), truncated_);
  }
  return true;
}

bool Expander::Sequence(size_t at, char kind) {
  std::string path;
  std::string compare;
  std::optional<size_t> end = ParseEscapeArg(text_.substr(at), path, compare);
  if (!end) return false;
  at_ = at + *end;
  if (emitting_) AppendSequence(std::string{kGenTextEsc, kind} + path + kGenTextEsc);
  return true;
}

bool Expander::PageField(size_t at, char kind) {
  std::string path;
  std::string compare;
  std::optional<size_t> end = ParseEscapeArg(text_.substr(at), path, compare);
  // Without an argument the text after the name is read again as input.
  at_ = end ? at + *end : at;
  if (emitting_) {
    std::string style = end ? CounterStyleCode(path) : "N0";
    AppendSequence(std::string{kGenTextEsc, kind} + style + kGenTextEsc);
  }
  return true;
}

bool Expander::Else() {
  // A stray or second else is consumed without effect.
  if (conditionals_.empty() || (conditionals_.back() & kElseSeen)) return true;
  unsigned char& top = conditionals_.back();
  top |= kElseSeen;
  // The else part shows only if the text around the conditional did and the condition failed.
  emitting_ = (top & kWasEmitting) && !(top & kHeld);
  return true;
}

bool Expander::EndIf() {
  if (conditionals_.empty()) return false;
  conditionals_.pop_back();
  if (conditionals_.empty()) {
    emitting_ = true;
  } else {
    unsigned char top = conditionals_.back();
    // The enclosing branch is on when exactly one bit is set: held without else, or else without
    // held. Both bits mean the else part of a condition that held, so it stays off.
    unsigned char branch = top & (kHeld | kElseSeen);
    emitting_ = (branch == kHeld || branch == kElseSeen) && (top & kWasEmitting);
  }
  return true;
}

void Expander::AppendSequence(const std::string& sequence) {
  // Sequences may pass the 250 limit of plain characters, up to a total of 254.
  if (out_.size() + sequence.size() < kGenTextMax) {
    out_ += sequence;
    return;
  }
  // A cut sequence would leave an unterminated ESC for its readers: leave it out and stop.
  out_ += "...";
  stopped_ = true;
}

}  // namespace

std::string GenTextExpand(std::string_view templateText, ElemNode* current, ElemNode* holder,
                          const AttrValue* const* values, const AttrDefSet* defs,
                          const Dictionary* dictionary) {
  return Expander(templateText, current, holder, values, defs, dictionary).Run();
}

const char* AttrByPath(ElemNode* current, ElemNode* holder, std::string_view path,
                       const AttrValue* const* values, const AttrDefSet* defs) {
  size_t slash;
  while ((slash = path.find('/')) != std::string_view::npos) {
    std::string step(path.substr(0, slash));
    path.remove_prefix(slash + 1);
    if (StrCmpI(step.c_str(), "par") == 0) {
      if (!holder) return nullptr;
      // Moves both up a level, so that a further par step continues from the new element's parent.
      current = holder;
      holder = holder->Parent();
    } else if (StrCmpI(step.c_str(), "prev") == 0 || StrCmpI(step.c_str(), "next") == 0) {
      if (!current) return nullptr;
      // Siblings share a parent, so the holder stays. The step is already known to be prev or
      // next, and its first letter decides.
      current = step[0] == 'p' || step[0] == 'P' ? current->PrevSibling() : current->NextSibling();
    } else if (StrCmpI(step.c_str(), "child") == 0) {
      if (!current) return nullptr;
      holder = current;
      current = current->FirstChild();
    } else {
      return nullptr;
    }
    if (!current) return nullptr;
    // After a step the caller's values no longer apply; they serve only a path without steps.
    values = current->GetAttrs();
    defs = &current->Type()->Attrs();
  }
  return SgmlFindAttrValue(std::string(path).c_str(), values, defs);
}

std::optional<size_t> ParseEscapeArg(std::string_view text, std::string& path,
                                     std::string& value) {
  path.clear();
  value.clear();
  size_t at = SkipSeparators(text, 0);
  if (at >= text.size() || text[at] != '(') return std::nullopt;
  at = ReadRun(text, SkipSeparators(text, at + 1), path, IsPathChar);
  at = SkipSeparators(text, at);
  if (at < text.size() && text[at] == ')') return at + 1;
  if (at >= text.size() || text[at] != '=') return std::nullopt;
  at = SkipSeparators(text, at + 1);
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    char quote = text[at];
    // Anything but the opening quote character may stand inside, including the other quote and a
    // closing parenthesis.
    at = ReadRun(text, at + 1, value, [quote](char c) { return c != quote; });
    if (at >= text.size()) return std::nullopt;
    ++at;
  } else {
    at = ReadRun(text, at, value, IsValueChar);
  }
  at = SkipSeparators(text, at);
  if (at >= text.size() || text[at] != ')') return std::nullopt;
  return at + 1;
}

void AppendCapped(std::string& output, std::string_view text, bool& truncated) {
  if (output.size() + text.size() < kGenTextMax) {
    output += text;
    return;
  }
  // With 240 characters held and 20 to add, 14 fit, making 254, and one space pads to 255. Run's
  // dots then leave 12 of the 20.
  if (output.size() < kGenTextMax - 1) output += text.substr(0, kGenTextMax - 1 - output.size());
  output.resize(kGenTextMax, ' ');
  truncated = true;
}

}  // namespace vm
