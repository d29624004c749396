// Hosts' property arrays (3 groups of 33 text pointers: BEFORE, the style, AFTER) and the edits
// of style sheets through them, shared by the style-property exports and the fuzz target.
#pragma once

#include "api/Vellumat.h"
#include "style/StylePropTypes.h"

namespace vm {

class StyleSheet;

inline constexpr int kPropGroups = 3;
inline constexpr int kPropEntries = kPropGroups * kStylePropCount;

inline bool PropInRange(VmWord group, VmWord index) {
  return group >= 0 && group < kPropGroups && index >= 0 && index < kStylePropCount;
}
// OCCUR values are the seven occurrence codes.
inline bool ValidOccurrence(VmWord occur) { return occur >= 0 && occur < 7; }
// Every entry null.
bool PropsEmpty(char* const* props);

// Entry (group, index) becomes an issued copy of the value, or null for none, the empty text or
// the property's default display text; the old entry is given back. 0, with the entry kept, for
// a place outside the array or a value outside the property's domain.
VmWord SetPropText(char** props, VmWord group, VmWord index, const char* value);

// Applies the array to the rule (TAG text, OCCUR) or its qualified style. An empty array deletes:
// the qualified style, else the rule when it has no qualified styles, else it clears the rule's
// properties (0 when there is no rule). Otherwise every text is validated first and one outside
// its domain refuses the whole array (0, nothing changed); a missing rule or qualified style is
// made, and a qualifier that does not compile makes nothing (0).
VmWord SetRuleProps(StyleSheet& sheet, const char* ruleName, VmWord occur, const char* qualifier,
                    char** props);

}  // namespace vm
