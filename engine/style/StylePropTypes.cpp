// The style-property value domains.
#include "style/StylePropTypes.h"

#include <iterator>

#include "core/StrRoutines.h"

namespace vm {

namespace {

// Describes the style properties in one constant table and answers lookups in it. A property's
// index is its row, so the rows must stay in the order of StyleProp. Name positions count from 1,
// which leaves 0 to mean absent or unknown, and StyleProps.cpp derives the values of a style's
// fields from them. The ready flag follows the Init and Free calls; the lookups do not consult it.
bool ready = false;

// The order of names is part of the stored data: Hide is 1, Show 2 and Query 3, so moving a name
// changes what existing values mean. The same goes for the enumerations below.
constexpr const char* kVisible[] = {"Hide", "Show", "Query"};
// The setter stores the position less one: "-7" is at 1 and stored as 0, "0" is at 8 and would be
// stored as 7.
constexpr const char* kOffsets[] = {"-7", "-6", "-5", "-4", "-3", "-2", "-1", "0",
                                    "1",  "2",  "3",  "4",  "5",  "6",  "7"};
constexpr const char* kJustify[] = {"Left", "Center", "Right"};
// SetFormat switches on these positions: Before is 2, After 3 and Inline 4; Block shares the
// default case with a missing text.
constexpr const char* kBreaks[] = {"Block", "Before", "After", "Inline"};
constexpr const char* kSlant[] = {"Roman", "Italic", "Emphas"};
constexpr const char* kWeight[] = {"Medium", "Bold"};
constexpr const char* kAutoNumber[] = {"Linear", "HZero", "HBlock", "HItem"};
constexpr const char* kNumberType[] = {"ARABIC",   "ALPHA-UP", "ALPHA-LW", "ROMAN-UP",
                                       "ROMAN-LW", "MISC1",    "MISC2",    "MISC3"};
constexpr const char* kTable[] = {"TBL",    "TBL-NL", "TBL-CALS", "ROW",    "CELL",
                                  "CELL-1", "CELL-2", "CELL-3",   "CELL-4", "CELL-5",
                                  "CELL-6", "CELL-7", "SQ-TBLCELL"};
constexpr const char* kMath[] = {"Fraction", "Radical",  "Radix", "Superior",
                                 "Inferior", "Above",    "Below"};
constexpr const char* kYesNo[] = {"Yes", "No"};
constexpr const char* kPrintType[] = {"LHEAD", "MHEAD", "RHEAD", "LFOOT",  "MFOOT",
                                      "RFOOT", "HEAD",  "FOOT",  "HEAD-1", "FOOT-1"};
constexpr const char* kShowSuppress[] = {"Show", "Suppress"};
constexpr const char* kLine[] = {"Over", "Through", "Below"};

using D = StylePropDomain;

// The count comes from the array itself, so it cannot drift from the names; it must fit a byte.
template <size_t N>
constexpr StylePropType Enumeration(const char* keyword, const char* const (&names)[N],
                                    const char* unset) {
  return {keyword, D::kEnumeration, names, static_cast<uint8_t>(N), unset, 0, 0};
}
constexpr StylePropType Plain(const char* keyword, D domain, const char* unset,
                              int32_t minimum = 0, int32_t maximum = 0) {
  // With no names and a count of 0, a position lookup on such a property finds nothing and gives
  // 0.
  return {keyword, domain, nullptr, 0, unset, minimum, maximum};
}

// Number ranges are what the fields hold: a wider value would be stored wrapped.
constexpr StylePropType kTypes[kStylePropCount] = {
    Enumeration("VISIBLE", kVisible, "Inherit"),
    Plain("ICON", D::kName, "None"),
    Plain("TEXT", D::kText, "None"),
    Enumeration("FONT-OFFS", kOffsets, "0"),
    Enumeration("JUSTIFY", kJustify, "Inherit"),
    Enumeration("BREAK", kBreaks, "Block"),
    Plain("FONT-FAMILY", D::kText, "Inherit"),
    Plain("FONT-SIZE", D::kNumber, "Inherit", 0, 255),
    Enumeration("FONT-SLANT", kSlant, "Inherit"),
    Enumeration("FONT-WEIGHT", kWeight, "Inherit"),
    Plain("FONT-COLOR", D::kText, "Inherit"),
    Plain("FONT-SCALE", D::kNumber, "Inherit", 0, 32767),
    Plain("FONT-SHADOW", D::kPair, "Inherit", -7, 7),
    Plain("SHADOW-COLOR", D::kText, "Inherit"),
    Plain("PAGE-COLOR", D::kText, "Inherit"),
    Enumeration("AUTO-NUMB", kAutoNumber, "None"),
    Enumeration("ANUMB-TYPE", kNumberType, "None"),
    Plain("SPC-ABOVE", D::kNumber, "0", 0, 32767),
    Plain("SPC-LEFT", D::kRelative, "Inherit", -8192, 8191),
    Plain("SPC-INDENT", D::kRelative, "Inherit", -8192, 8191),
    Plain("SPC-RIGHT", D::kRelative, "Inherit", -8192, 8191),
    Plain("SPC-BELOW", D::kNumber, "0", 0, 32767),
    Plain("LEADING", D::kNumber, "Inherit", 0, 255),
    Enumeration("TABLE", kTable, "None"),
    Enumeration("MATH", kMath, "None"),
    Enumeration("PRN-FF", kYesNo, "No"),
    Enumeration("PRN-TYPE", kPrintType, "None"),
    Plain("RULER", D::kNumber, "No", 0, 254),
    Enumeration("LINKSRC", kShowSuppress, "Inherit"),
    Enumeration("LINKDST", kShowSuppress, "Inherit"),
    Enumeration("LINE", kLine, "Inherit"),
    Enumeration("CHANGEBAR", kYesNo, "No"),
    Plain("WIDGET", D::kText, "None"),
};

}  // namespace

// Does not check the index: the caller must, as StylePropValidate does.
const StylePropType& StylePropTypeAt(int index) { return kTypes[index]; }

int StylePropPosition(int index, const char* text) {
  if (!text) return 0;
  const StylePropType& type = kTypes[index];
  for (int i = 0; i < type.nameCount; ++i) {
    // For FONT-WEIGHT, "bold" differs from Medium, equals Bold at i = 1, and gives 2.
    if (StrCmpI(type.names[i], text) == 0) return i + 1;
  }
  return 0;
}

void StylePropTypesInit() { ready = true; }
void StylePropTypesFree() { ready = false; }
bool StylePropTypesReady() { return ready; }

}  // namespace vm
