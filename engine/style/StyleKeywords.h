// The keywords of STYLESHEET documents: the element names the reader acts on, with their codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace vm {

// Defines the numeric codes of the style sheet keywords and the table that pairs each code with
// its element name. The codes are consecutive, and the table repeats their order, so a code minus
// kKwAttrStyle is its record's index. A new keyword therefore needs an enumerator and a record at
// the same position, and a higher count.
enum StyleKeywordCode : uint8_t {
  // Counting starts at 3, which leaves 0 free as the answer for a name that is no keyword. The
  // later codes follow by position, so inserting one in the middle renumbers all those after it.
  kKwAttrStyle = 3,
  kKwQualStyle,
  kKwBefore,
  kKwAfter,
  kKwFontFamily,
  kKwFontSize,
  kKwFontSlant,
  kKwFontWeight,
  kKwFontColor,
  kKwShadowColor,
  kKwFontScale,
  kKwFontShadow,
  kKwPageColor,
  kKwFontOffs,
  kKwJustify,
  kKwLeading,
  kKwAutoNumb,
  kKwAnumbType,
  kKwSpcAbove,
  kKwSpcLeft,
  kKwSpcIndent,
  kKwSpcRight,
  kKwSpcBelow,
  kKwBreakBefore,
  kKwBreakAfter,
  kKwVisible,
  kKwIcon,
  kKwWidget,
  kKwTable,
  kKwMath,
  kKwLinkSrc,
  kKwLinkDst,
  kKwLine,
  kKwChangeBar,
  kKwPrnFf,
  kKwPrnType,
  // The ten A- codes run from 39 to 48 and the ten Z- codes from 49 to 58 in the same order, so a
  // pair differs by 10: A-ICON is 46 and Z-ICON is 56.
  kKwAFontFamily,
  kKwAFontSize,
  kKwAFontSlant,
  kKwAFontWeight,
  kKwAFontColor,
  kKwAFontScale,
  kKwAFontOffs,
  kKwAIcon,
  kKwAText,
  kKwARuler,
  kKwZFontFamily,
  kKwZFontSize,
  kKwZFontSlant,
  kKwZFontWeight,
  kKwZFontColor,
  kKwZFontScale,
  kKwZFontOffs,
  kKwZIcon,
  kKwZText,
  kKwZRuler,
};

struct StyleKeyword {
  // Views a string literal, which lives as long as the program, so the lookup index can use it as
  // a key without copying.
  std::string_view text;
  uint8_t code;
};

// Equals 58 - 3 + 1. With too small a count the table does not compile; with too large a one the
// spare records get code 0 and fail the order check.
inline constexpr int kStyleKeywordCount = 56;
// The records in code order, 3 to 58.
inline constexpr StyleKeyword kStyleKeywords[kStyleKeywordCount] = {
    {"ATTR-STYLE", kKwAttrStyle},       {"QUAL-STYLE", kKwQualStyle},
    {"BEFORE", kKwBefore},              {"AFTER", kKwAfter},
    {"FONT-FAMILY", kKwFontFamily},     {"FONT-SIZE", kKwFontSize},
    {"FONT-SLANT", kKwFontSlant},       {"FONT-WEIGHT", kKwFontWeight},
    {"FONT-COLOR", kKwFontColor},       {"SHADOW-COLOR", kKwShadowColor},
    {"FONT-SCALE", kKwFontScale},       {"FONT-SHADOW", kKwFontShadow},
    {"PAGE-COLOR", kKwPageColor},       {"FONT-OFFS", kKwFontOffs},
    {"JUSTIFY", kKwJustify},            {"LEADING", kKwLeading},
    {"AUTO-NUMB", kKwAutoNumb},         {"ANUMB-TYPE", kKwAnumbType},
    {"SPC-ABOVE", kKwSpcAbove},         {"SPC-LEFT", kKwSpcLeft},
    {"SPC-INDENT", kKwSpcIndent},       {"SPC-RIGHT", kKwSpcRight},
    {"SPC-BELOW", kKwSpcBelow},         {"BREAK-BEFORE", kKwBreakBefore},
    {"BREAK-AFTER", kKwBreakAfter},     {"VISIBLE", kKwVisible},
    {"ICON", kKwIcon},                  {"WIDGET", kKwWidget},
    {"TABLE", kKwTable},                {"MATH", kKwMath},
    {"LINKSRC", kKwLinkSrc},            {"LINKDST", kKwLinkDst},
    {"LINE", kKwLine},                  {"CHANGEBAR", kKwChangeBar},
    {"PRN-FF", kKwPrnFf},               {"PRN-TYPE", kKwPrnType},
    {"A-FONT-FAMILY", kKwAFontFamily},  {"A-FONT-SIZE", kKwAFontSize},
    {"A-FONT-SLANT", kKwAFontSlant},    {"A-FONT-WEIGHT", kKwAFontWeight},
    {"A-FONT-COLOR", kKwAFontColor},    {"A-FONT-SCALE", kKwAFontScale},
    {"A-FONT-OFFS", kKwAFontOffs},      {"A-ICON", kKwAIcon},
    {"A-TEXT", kKwAText},               {"A-RULER", kKwARuler},
    {"Z-FONT-FAMILY", kKwZFontFamily},  {"Z-FONT-SIZE", kKwZFontSize},
    {"Z-FONT-SLANT", kKwZFontSlant},    {"Z-FONT-WEIGHT", kKwZFontWeight},
    {"Z-FONT-COLOR", kKwZFontColor},    {"Z-FONT-SCALE", kKwZFontScale},
    {"Z-FONT-OFFS", kKwZFontOffs},      {"Z-ICON", kKwZIcon},
    {"Z-TEXT", kKwZText},               {"Z-RULER", kKwZRuler},
};

// The code of an element name (exact), 0 for a name that is no keyword.
uint8_t FindStyleKeyword(std::string_view name);
// The keyword of a code, empty for none.
std::string_view StyleKeywordText(uint8_t code);

}  // namespace vm
