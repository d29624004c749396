// The value domains of the 33 style properties that the API reads and sets as texts: each
// property's keyword, kind of value, names (for enumerations), unset text and, for numbers,
// the range its field holds.
#pragma once

#include <cstdint>

namespace vm {

inline constexpr int kStylePropCount = 33;

// Property indices, in the API's order.
enum StyleProp : int {
  kPropVisible = 0,
  kPropIcon = 1,
  kPropText = 2,
  kPropFontOffset = 3,
  kPropJustify = 4,
  kPropBreaks = 5,
  kPropFontFamily = 6,
  kPropFontSize = 7,
  kPropFontSlant = 8,
  kPropFontWeight = 9,
  kPropFontColor = 10,
  kPropFontScale = 11,
  kPropFontShadow = 12,
  kPropShadowColor = 13,
  kPropPageColor = 14,
  kPropAutoNumber = 15,
  kPropNumberType = 16,
  kPropSpaceAbove = 17,
  kPropSpaceLeft = 18,
  kPropSpaceIndent = 19,
  kPropSpaceRight = 20,
  kPropSpaceBelow = 21,
  kPropLeading = 22,
  kPropTable = 23,
  kPropMath = 24,
  kPropFormFeed = 25,
  kPropPrintType = 26,
  kPropRuler = 27,
  kPropLinkSource = 28,
  kPropLinkTarget = 29,
  kPropLine = 30,
  kPropChangeBar = 31,
  kPropWidget = 32,
};

// The smallest FONT-SIZE a style sheet keeps, in points; a smaller one is read as no size.
inline constexpr int kSmallestFontSize = 4;

enum class StylePropDomain : uint8_t {
  kEnumeration,  // one of names, case-blind
  kName,         // name characters only, not empty
  kText,         // anything
  kNumber,       // blanks, digits, blanks
  kRelative,     // blanks, optional "+" or "-" and "=", blanks, a number
  kPair,         // signed integers separated and surrounded by blanks
};

struct StylePropType {
  const char* keyword;
  StylePropDomain domain;
  const char* const* names;
  uint8_t nameCount;
  const char* unsetText;
  // The values the property's field holds (numbers, relative amounts).
  int32_t minimum;
  int32_t maximum;
};

// The descriptor of a property; index within 0 .. kStylePropCount - 1.
const StylePropType& StylePropTypeAt(int index);
// The position (from 1) of the text among the property's names, case-blind; 0 when absent or
// none.
int StylePropPosition(int index, const char* text);

// The table is constant; the calls keep its step in the library's load order visible.
void StylePropTypesInit();
void StylePropTypesFree();
bool StylePropTypesReady();

}  // namespace vm
