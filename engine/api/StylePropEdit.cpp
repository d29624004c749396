// Edits of style sheets through hosts' property arrays.
#include "api/StylePropEdit.h"

#include <cstring>
#include <optional>
#include <string>

#include "api/PropTexts.h"
#include "core/CountedRef.h"
#include "core/Reentry.h"
#include "style/CondParse.h"
#include "style/StyleProps.h"
#include "style/StyleSheet.h"

namespace vm {
namespace {

// The host's array as the style model reads it, each text validated for its property (a default
// display text becomes none); false at the first text outside its property's domain.
bool ReadHostProps(char* const* props, StyleProps& read) {
  for (int group = 0; group < kPropGroups; ++group) {
    for (int index = 0; index < kStylePropCount; ++index) {
      const char* text = props[group * kStylePropCount + index];
      std::optional<std::string>& entry = read[group][index];
      if (text && *text) entry = text;
      if (!StylePropValidate(index, entry)) return false;
    }
  }
  return true;
}

}  // namespace

bool PropsEmpty(char* const* props) {
  for (int i = 0; i < kPropEntries; ++i) {
    if (props[i]) return false;
  }
  return true;
}

VmWord SetPropText(char** props, VmWord group, VmWord index, const char* value) {
  if (!props || !PropInRange(group, index)) return 0;
  std::optional<std::string> text;
  if (value && *value) text = value;
  if (!StylePropValidate(static_cast<int>(index), text)) return 0;
  char*& entry = props[group * kStylePropCount + index];
  ReturnPropText(entry);
  entry = text ? IssuePropText(*text) : nullptr;
  return 1;
}

namespace {

// The edit itself, on the rules as they are when it runs; `read` none deletes.
VmWord ApplyRuleProps(StyleSheet& sheet, const std::string& ruleName, uint8_t occurrence,
                      const std::optional<std::string>& qualifier,
                      const std::optional<StyleProps>& read) {
  Style* rule = sheet.FindStyleByTag(ruleName.c_str(), occurrence);
  if (!read) {
    if (!rule) return 0;
    if (qualifier) {
      rule->RemoveQualified(*qualifier);
    } else if (rule->FirstQualified()) {
      StyleSetProps(*rule, StyleProps{});
    } else {
      sheet.DeleteStyle(rule);
    }
    return 1;
  }
  Style* made = nullptr;
  if (!rule) rule = made = sheet.AddStyle(new Style(ruleName.c_str(), occurrence));
  StyleFormat* target = rule;
  if (qualifier) {
    target = rule->GetQualified(*qualifier);
    if (!target) {
      if (made) sheet.DeleteStyle(made);
      return 0;
    }
  }
  StyleSetProps(*target, *read);
  return 1;
}

}  // namespace

VmWord SetRuleProps(StyleSheet& sheet, const char* ruleName, VmWord occur, const char* qualifier,
                    char** props) {
  if (!ruleName || !props || !ValidOccurrence(occur)) return 0;
  // A saved sheet reads a carriage return in a literal as a line feed: a rule whose name or
  // qualifier holds one would come back as another.
  if (std::strchr(ruleName, '\r') || (qualifier && std::strchr(qualifier, '\r'))) return 0;
  const auto occurrence = static_cast<uint8_t>(occur);
  std::optional<StyleProps> read;
  if (!PropsEmpty(props)) {
    read.emplace();
    if (!ReadHostProps(props, *read)) return 0;
  }
  std::optional<std::string> qualifierText;
  if (qualifier) qualifierText = qualifier;
  if (!TeardownsWait()) return ApplyRuleProps(sheet, ruleName, occurrence, qualifierText, read);
  // From inside a host call a frame beneath may be formatting with these very rules: the edit
  // waits for the outermost frame, answering now what it will do then.
  const VmWord answer =
      !read ? (sheet.FindStyleByTag(ruleName, occurrence) ? 1 : 0)
            : (!qualifier || CondParse(qualifier) ? 1 : 0);
  RunWhenSafe([held = CountedRef<StyleSheet>::Share(&sheet), name = std::string(ruleName),
               occurrence, qualifierText, read] {
    ApplyRuleProps(*held, name, occurrence, qualifierText, read);
  });
  return answer;
}

}  // namespace vm
