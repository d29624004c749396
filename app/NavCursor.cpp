/*
 * Keeps a place in the navigator tree as an engine handle plus the fields read from it. Each move
 * changes the handle and then calls Refresh, which rebuilds level, code, type and title from the
 * element reached. Lookups that must not disturb the place work on a duplicate handle.
 * InfoTypeTable links codes and document types in both directions: TypeFromCode reads a code into
 * a type and CodeForType picks a code for a type.
 */
#include "NavCursor.h"

#include <strings.h>

#include <cstdio>

namespace trevik {

// Order matters where types repeat: type 7 has three codes and type 3 has three, and CodeForType
// returns the first that fits. Both searches stop at the entry with type -1, so it must stay last.
const InfoType InfoTypeTable[] = {
    {"RI", 7, "ri"},   {"RM", 7, "r"},     {"IN", 7, "i"},    {"SP", 5, nullptr},
    {"GP", 8, nullptr}, {"DO", 9, nullptr}, {"DT", 6, nullptr}, {"IV", 4, nullptr},
    {"DI", 3, "d"},    {"AS", 3, "a"},     {"SB", 3, "sub"},  {"", -1, nullptr},
};

// Empty text also counts as a suffix, since it holds no other character.
bool IsNumberSuffix(const std::string& text) {
  return text.find_first_not_of(" ()0123456789.") == std::string::npos;
}

// The text 5" pipe comes back as '5" pipe', while text without a double quote is wrapped in double
// quotes.
std::optional<std::string> TeiQuoted(const std::string& value) {
  if (value.find('"') == std::string::npos) return '"' + value + '"';
  if (value.find('\'') == std::string::npos) return '\'' + value + '\'';
  return std::nullopt;
}

CNavCursor::CNavCursor(const CNavCursor& other)
    : infoType_(other.infoType_), title_(other.title_), level_(other.level_), code_(other.code_) {
  handle_.Assign(other.handle_);
}

CNavCursor& CNavCursor::operator=(const CNavCursor& other) {
  if (this == &other) return *this;
  handle_.Assign(other.handle_);
  infoType_ = other.infoType_;
  title_ = other.title_;
  level_ = other.level_;
  code_ = other.code_;
  return *this;
}

// The fields are cleared first because ReadLevelAndCode leaves its outputs untouched for other
// elements. The title is the text of the first NAME child, or of the first ANCHOR child when there
// is no NAME, or empty.
void CNavCursor::Refresh() {
  infoType_ = 0;
  level_ = 0;
  code_.clear();
  title_.clear();
  ReadLevelAndCode(handle_, &level_, &code_);
  if (!code_.empty()) infoType_ = TypeFromCode(code_);
  for (const char* child : {"NAME", "ANCHOR"}) {
    CEngineHandle probe;
    probe.Assign(handle_);
    if (probe.MoveTo(std::string("HERE CHILD (1 ") + child + ")")) {
      title_ = probe.GetText();
      return;
    }
  }
}

// A main group is level 1 and a subgroup level 2. A TITLE directly below a SUBGRP is level 3 and
// one nested in it level 4. For any other element nothing is written, so callers preset both
// outputs.
void CNavCursor::ReadLevelAndCode(const CEngineHandle& element, int* level, std::string* code) {
  std::string name = element.GetName();
  if (name == kMainGroupElement || name == kSubGroupElement) {
    *level = name == kMainGroupElement ? 1 : 2;
    *code = element.GetAttrValue("GRPNO");
    return;
  }
  if (name != kTitleElement) return;
  int titleLevel = 2;
  CEngineHandle below;
  below.Assign(element);
  CEngineHandle parent;
  parent.Assign(element);
  std::string typeCode;
  while (parent.GoParent()) {
    ++titleLevel;
    if (parent.GetName() == kSubGroupElement) {
      typeCode = below.GetAttrValue("INFTYP");
      break;
    }
    // Trails one step behind parent, so at the SUBGRP it is the outermost TITLE, the one whose
    // INFTYP is read.
    below.Assign(parent);
  }
  // Without a SUBGRP above, the walk ended at the root: the steps count, the code stays empty.
  *level = titleLevel;
  *code = typeCode;
}

int CNavCursor::TypeFromCode(const std::string& code) {
  for (const InfoType* entry = InfoTypeTable; entry->type != -1; ++entry)
    if (strcasecmp(entry->code, code.c_str()) == 0) return entry->type;
  return 0;
}

// Type 7 with "r" gives RM and with empty text RI, the first entry. Type 5 has no name and gives
// SP for any text. Type 7 with an unlisted name gives XX.
std::string CNavCursor::CodeForType(int type, const std::string& nameText) {
  for (const InfoType* entry = InfoTypeTable; entry->type != -1; ++entry) {
    if (entry->type != type) continue;
    if (!entry->name || nameText.empty() || strcasecmp(entry->name, nameText.c_str()) == 0)
      return entry->code;
  }
  return "XX";
}

std::string CNavCursor::ImageKey() const { return std::to_string(level_) + "." + code_; }

std::string CNavCursor::ChildImageKey(const CEngineHandle& element) {
  int level = 0;
  std::string code;
  ReadLevelAndCode(element, &level, &code);
  return std::to_string(level) + "." + code;
}

// Returns the number of the nearest SUBGRP, the element itself included, or an empty string when
// there is none.
std::string CNavCursor::SectionOf(const CEngineHandle& element) {
  CEngineHandle walk;
  walk.Assign(element);
  while (walk.IsValid()) {
    if (walk.GetName() == kSubGroupElement) return walk.GetAttrValue("GRPNO");
    if (!walk.GoParent()) break;
  }
  return "";
}

// The current level picks the element name: MAINGRP from level 0, SUBGRP from 1, TITLE from
// deeper. For key 3 at level 1 the ladder is CHILD (3 SUBGRP).
void CNavCursor::GoChild(int key) {
  const char* child = level_ == 0 ? kMainGroupElement
                      : level_ == 1 ? kSubGroupElement
                                    : kTitleElement;
  handle_.MoveTo("CHILD (" + std::to_string(key) + " " + child + ")");
  Refresh();
}

void CNavCursor::GoUp() {
  handle_.MoveTo("ANCESTOR (1)");
  Refresh();
}

bool CNavCursor::HasAnchor() const {
  if (!handle_.IsValid()) return false;
  CEngineHandle probe;
  probe.Assign(handle_);
  return probe.MoveTo("HERE CHILD (1 ANCHOR)");
}

void CNavCursor::SetTo(const CEngineHandle& handle) {
  handle_.Assign(handle);
  Refresh();
}

// Moves as far as it can match: to the subgroup, then to its TITLE for the type, then to the
// nested TITLE with the given text. The search runs on a copy, so an unquotable or unknown section
// leaves the cursor where it was.
void CNavCursor::LocateSection(const std::string& section, int type, const std::string& nameText,
                               const std::string& title) {
  std::optional<std::string> sectionWord = TeiQuoted(section);
  if (!sectionWord) return;
  CEngineHandle found;
  found.Assign(handle_);
  if (!found.MoveTo("ROOT")) return;
  if (!found.MoveTo("HERE FOLLOWING (1 SUBGRP GRPNO " + *sectionWord + ")")) return;
  std::optional<std::string> codeWord = TeiQuoted(CodeForType(type, nameText));
  if (codeWord && found.MoveTo("HERE CHILD (1 TITLE INFTYP " + *codeWord + ")") &&
      !title.empty()) {
    CEngineHandle nested;
    nested.Assign(found);
    if (nested.MoveTo("HERE CHILD (1 TITLE)")) {
      do {
        CEngineHandle first;
        first.Assign(nested);
        std::string text = first.GoFirstChild() ? first.GetText() : "";
        // The title "Pump" accepts "Pump" and "Pump (2)" but not "Pump Housing", whose rest holds
        // letters.
        if (text.compare(0, title.size(), title) == 0 &&
            (text.size() == title.size() || IsNumberSuffix(text.substr(title.size())))) {
          found.Assign(nested);
          break;
        }
      } while (nested.MoveTo("HERE NEXT (1 TITLE)"));
    }
  }
  handle_ = std::move(found);
  Refresh();
}

}  // namespace trevik
