// Style properties as texts: 3 groups of 33 texts (group 0 the BEFORE part, 1 the style itself,
// 2 the AFTER part), none meaning "not set"; their validation and the conversions between a
// style and the texts.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "style/StylePropTypes.h"

namespace vm {

class StyleFormat;

using StylePropGroup = std::array<std::optional<std::string>, kStylePropCount>;
using StyleProps = std::array<StylePropGroup, 3>;
enum StylePropGroupIndex { kPropsBefore = 0, kPropsStyle = 1, kPropsAfter = 2 };

// Whether the text may be set for the property: none is valid; an index outside the table is
// not; the property's unset text (case-blind) is valid and becomes none; else the text must be
// of the property's domain and, for numbers, fit the field that holds them.
bool StylePropValidate(int index, std::optional<std::string>& text);

// Fills the texts of the properties that are set (style-level ones in group 1, the parts' in
// groups 0 and 2); the other entries stay as they are.
void StyleGetProps(const StyleFormat& style, StyleProps& props);

// Replaces every property of the style by the texts; none unsets. Does not validate: a name
// in no list sets 0, and numbers are read as far as they go and kept within their fields.
void StyleSetProps(StyleFormat& style, const StyleProps& props);

}  // namespace vm
