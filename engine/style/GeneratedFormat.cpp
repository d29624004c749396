// Generated-text parts: their lines and merge.
#include "style/GeneratedFormat.h"

#include <cstring>

#include "core/EngineGlobals.h"

namespace vm {

namespace {

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// A break is backslash + "n" not itself escaped, and not the start of an escape name that
// begins with n (\name, \newpage): those go on to a lower-case letter.
bool IsBreakAt(const char* text, size_t at) {
  if (text[at] != '\\' || text[at + 1] != 'n' || IsLowerLetter(text[at + 2])) return false;
  return at == 0 || text[at - 1] != '\\';
}

}  // namespace

void GeneratedFormat::AppendLine(CountedRef<Atom> text) {
  auto* line = new TextLine(std::move(text));
  lines_.InsertAfter(lastLine_, line);
  lastLine_ = line;
}

void GeneratedFormat::SetText(const char* text) {
  lines_.DeleteAll();
  lastLine_ = nullptr;
  if (!text || !*text) return;
  size_t pieceStart = 0;
  size_t at = 0;
  for (;;) {
    bool atEnd = text[at] == '\0';
    if (atEnd || IsBreakAt(text, at)) {
      size_t length = at - pieceStart;
      AppendLine(length ? Atom::Intern(EngineNameTable(), text + pieceStart, length) : nullptr);
      if (atEnd) return;
      at += 2;
      if (text[at] == ';') ++at;
      pieceStart = at;
    } else {
      ++at;
    }
  }
}

std::optional<std::string> GeneratedFormat::JoinText() const {
  std::string joined;
  for (TextLine* line = FirstLine(); line; line = line->Next()) {
    if (line != FirstLine()) joined += "\\n;";
    if (line->Text()) joined += line->Text()->Text();
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

bool GeneratedFormat::IsEmpty() const { return lines_.IsEmpty() && rule_ == 0 && IsDefault(); }

void GeneratedFormat::MergeFrom(const GeneratedFormat& other) {
  if (!other.lines_.IsEmpty()) {
    lines_.DeleteAll();
    lastLine_ = nullptr;
    for (TextLine* line = other.FirstLine(); line; line = line->Next()) AppendLine(line->TextRef());
  }
  if (other.rule_) rule_ = other.rule_;
  Format::MergeFrom(other);
}

}  // namespace vm
