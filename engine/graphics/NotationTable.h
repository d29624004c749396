// The notation table: which graphic format each notation stands for, by rules on the notation's
// name, system identifier and public identifier (43 built in, the host's added, replaced or
// removed), and the format keys themselves (one record per name, made on first use, kept while
// the table lives).
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "layout/FormatKey.h"

namespace vm {

class Entity;
class GraphicCache;
class Notation;

class NotationTable {
 public:
  // A pattern argument of SetRule: a text, or one of these two.
  static constexpr const char* kPatternAbsent = nullptr;  // the value must be absent
  static const char* const kPatternAny;                   // any value, also none (the word 1)
  static constexpr int kBuiltinRules = 43;

  // The built-in rules.
  NotationTable();
  ~NotationTable();
  NotationTable(const NotationTable&) = delete;
  NotationTable& operator=(const NotationTable&) = delete;

  // The key of the name; the same record for the same name, whose text is the name.
  const FormatKey* InternFormat(const char* name);

  // A rule with exactly these patterns gets the format, or goes when the format is none;
  // without one a new rule goes after the leading rules at least as specific (the name counts
  // 1, the system identifier 2, the public identifier 4; a pattern other than "any" is
  // specific), and one of all three in front of everything. Texts are taken as given.
  void SetRule(const char* format, const char* name, const char* systemId, const char* publicId);

  // The format of the first rule that the notation's name, public and system identifiers all
  // match (an empty system identifier is absent; without a notation all three are); none
  // without a rule.
  const FormatKey* FindFormat(const Notation* notation);
  // The format of the entity's notation.
  const FormatKey* FindEntityFormat(const Entity* entity);
  // The format, only when the cache reads it from an element's content.
  const FormatKey* FindInlineFormat(const Notation* notation, GraphicCache& cache);

  // Each rule as "FORMAT name|system|public" ("*" any, "-" absent), front first: for tests.
  std::vector<std::string> RuleTexts() const;

 private:
  class NamedFormat;
  // Absent: no atom, any = false; any: no atom, any = true; a text: its atom.
  struct Pattern {
    CountedRef<Atom> atom;
    bool any = false;
    bool operator==(const Pattern& other) const {
      return atom.Get() == other.atom.Get() && any == other.any;
    }
    bool Specific() const { return !any; }
    bool Matches(const Atom* value) const { return any || atom.Get() == value; }
  };
  struct Rule {
    const FormatKey* format;
    Pattern name;
    Pattern systemId;
    Pattern publicId;
    int Specificity() const {
      return (name.Specific() ? 1 : 0) + (systemId.Specific() ? 2 : 0) + (publicId.Specific() ? 4 : 0);
    }
  };

  static Pattern MakePattern(const char* text);

  std::map<std::string, std::unique_ptr<NamedFormat>, std::less<>> formats_;
  std::list<Rule> rules_;
};

}  // namespace vm
