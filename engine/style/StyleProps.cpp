// Style properties as texts.
#include "style/StyleProps.h"

#include <algorithm>

#include "core/CharTable.h"
#include "core/StrRoutines.h"
#include "style/FontShadow.h"
#include "style/SpacingValue.h"
#include "style/StyleFormat.h"

namespace vm {

namespace {

using D = StylePropDomain;

// Converts a style to property texts and back, and checks single texts. StylePropValidate turns a
// property's unset text into none and puts other texts through InDomain. StyleGetProps and
// StyleSetProps handle the style-level fields themselves and leave those shared with the BEFORE
// and AFTER parts to GetFormat and SetFormat, whose shifts and offsets must mirror each other.
// Setting does not validate, so a caller that wants bad texts refused has to validate first.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Digits then only blanks, from p; the value (saturated past the 32-bit range) in value.
bool ReadNumberTail(const char* p, int64_t& value) {
  // At least one digit is needed, so an empty or blank text fails.
  if (!IsDigit(*p)) return false;
  value = 0;
  // The cap is applied after each digit, so value * 10 cannot overflow 64 bits however long the
  // text is, and a capped value still lies above any 32-bit maximum and fails the range test.
  for (; IsDigit(*p); ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), INT64_C(1) << 40);
  return *SkipBlanks(p) == '\0';
}

bool IsName(const char* text) {
  if (!*text) return false;
  for (const char* p = text; *p; ++p) {
    if (!IsNameChar(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

// Checks the shape alone: "1 -2" passes, while "1-2" fails because a digit run must end at a blank
// or the end of the text. The number of integers is not checked here.
bool IsPair(const char* text) {
  const char* p = SkipBlanks(text);
  if (!*p) return false;
  while (*p) {
    if (*p == '+' || *p == '-') ++p;
    if (!IsDigit(*p)) return false;
    while (IsDigit(*p)) ++p;
    if (*p && !IsBlank(*p)) return false;
    p = SkipBlanks(p);
  }
  return true;
}

bool InDomain(const StylePropType& type, int index, const char* text) {
  int64_t value = 0;
  switch (type.domain) {
    case D::kEnumeration: return StylePropPosition(index, text) != 0;
    case D::kName: return IsName(text);
    case D::kText: return true;
    case D::kNumber:
      if (!ReadNumberTail(SkipBlanks(text), value) || value < type.minimum || value > type.maximum)
        return false;
      // A sheet keeps no font size under 4 points: a saved one would be lost on reading back.
      return index != kPropFontSize || value == 0 || value >= kSmallestFontSize;
    case D::kRelative: {
      const char* p = SkipBlanks(text);
      // The sign is noted before p moves past it. "-= 5" gives -5 and "+5" gives 5; "=5" fails,
      // since "=" is accepted only after a sign.
      bool negative = *p == '-';
      if (*p == '+' || *p == '-') {
        ++p;
        if (*p == '=') ++p;
      }
      if (!ReadNumberTail(SkipBlanks(p), value)) return false;
      if (negative) value = -value;
      return value >= type.minimum && value <= type.maximum;
    }
    // A result of 0 from ParseFontShadow counts as a refusal; it is the value that GetFormat reads
    // as no shadow.
    case D::kPair: return IsPair(text) && ParseFontShadow(text) != 0;
  }
  return false;
}

// The number at the start of text (blanks and a sign allowed), kept within the property's
// field rather than wrapped into it.
int32_t FieldNumber(int index, const char* text) {
  const StylePropType& type = StylePropTypeAt(index);
  // A FONT-SIZE of "300" becomes 255 here, where a bare cast to a byte would give 44. A missing
  // text counts as 0.
  return std::clamp(text ? StrToInt(text) : 0, type.minimum, type.maximum);
}

// ---- reading a style into texts

void Put(StylePropGroup& group, int index, std::string text) { group[index] = std::move(text); }

void PutNumber(StylePropGroup& group, int index, int value) {
  if (value) Put(group, index, std::to_string(value));
}

void PutName(StylePropGroup& group, int index, const Atom* name) {
  if (name) Put(group, index, name->Text());
}

// The name at a stored position (from 1); nothing for 0.
void PutEnum(StylePropGroup& group, int index, int position) {
  const StylePropType& type = StylePropTypeAt(index);
  // A position past the last name would read outside the array, so it is treated like 0.
  if (position > 0 && position <= type.nameCount) Put(group, index, type.names[position - 1]);
}

void PutSpacing(StylePropGroup& group, int index, uint16_t word) {
  int amount = SpcValueAmount(word);
  switch (SpcValueMode(word)) {
    case kSpcAbsolute: Put(group, index, std::to_string(amount)); break;
    case kSpcRelative:
      // The sign moves in front of "=", so the magnitude is printed: -5 becomes "-=5", which
      // SpacingWord reads back as -5.
      Put(group, index, (amount < 0 ? "-=" : "+=") + std::to_string(amount < 0 ? -amount : amount));
      break;
    default: break;
  }
}

// The shift counts undo the packing done in SetFormat; change the two together.
void GetFormat(const Format& format, StylePropGroup& group) {
  PutEnum(group, kPropVisible, format.Visible() >> 6);
  PutName(group, kPropIcon, format.Icon());
  uint8_t offset = format.FontOffset();
  if (offset != Format::kNoOffset && offset != 15) {
    Put(group, kPropFontOffset, std::to_string(offset - Format::kNoOffset));
  }
  PutEnum(group, kPropJustify, format.Justify() >> 4);
  // Differing flags name the side that breaks. Two clear flags are Inline; two set flags are
  // Block, the unset state, and write nothing.
  if (format.BreakBefore() != format.BreakAfter()) {
    Put(group, kPropBreaks, format.BreakBefore() ? "Before" : "After");
  } else if (!format.BreakBefore()) {
    Put(group, kPropBreaks, "Inline");
  }
  PutName(group, kPropFontFamily, format.FontFamily());
  PutNumber(group, kPropFontSize, format.FontSize());
  PutEnum(group, kPropFontSlant, format.FontSlant());
  PutEnum(group, kPropFontWeight, format.FontWeight() >> 2);
  PutName(group, kPropFontColor, format.FontColor());
  PutNumber(group, kPropFontScale, format.FontScale());
  if (uint8_t shadow = format.FontShadow()) {
    // Each half of the byte holds a number raised by 8: 0x97 reads "1 -1" (9 - 8 and 7 - 8).
    Put(group, kPropFontShadow,
        std::to_string((shadow >> 4) - 8) + " " + std::to_string((shadow & 0x0F) - 8));
  }
  PutName(group, kPropShadowColor, format.ShadowColor());
  PutNumber(group, kPropSpaceAbove, format.SpaceAbove());
  PutSpacing(group, kPropSpaceLeft, format.SpaceLeft());
  PutSpacing(group, kPropSpaceIndent, format.SpaceIndent());
  PutSpacing(group, kPropSpaceRight, format.SpaceRight());
  PutNumber(group, kPropSpaceBelow, format.SpaceBelow());
  PutNumber(group, kPropLeading, format.Leading());
  if (format.FormFeed()) Put(group, kPropFormFeed, "Yes");
  PutEnum(group, kPropPrintType, format.PrintType());
  PutEnum(group, kPropLinkSource, format.LinkSource());
  PutEnum(group, kPropLinkTarget, format.LinkTarget() >> 2);
  PutEnum(group, kPropLine, format.Line() >> 4);
  if (format.ChangeBar()) Put(group, kPropChangeBar, "Yes");
  PutName(group, kPropWidget, format.Widget());
}

void GetPart(const GeneratedFormat* part, StylePropGroup& group) {
  if (!part) return;
  GetFormat(*part, group);
  if (auto text = part->JoinText()) Put(group, kPropText, std::move(*text));
  // The rule is stored one higher than its text, which leaves 0 for no rule: a stored 3 reads "2".
  if (part->Rule()) Put(group, kPropRuler, std::to_string(part->Rule() - 1));
}

// ---- setting a style from texts

const char* Text(const StylePropGroup& group, int index) {
  return group[index] ? group[index]->c_str() : nullptr;
}

uint8_t Position(const StylePropGroup& group, int index) {
  return static_cast<uint8_t>(StylePropPosition(index, Text(group, index)));
}

uint16_t SpacingWord(const char* text) {
  if (!text) return kSpcUnset;
  if (text[0] == '+' && text[1] == '=') return SpcValueMake(kSpcRelative, StrToInt(text + 2));
  if (text[0] == '-' && text[1] == '=') return SpcValueMake(kSpcRelative, -StrToInt(text + 2));
  return SpcValueMake(kSpcAbsolute, StrToInt(text));
}

// Writes a field even when its text is missing, so nothing of the format's earlier state survives
// in the properties handled here.
void SetFormat(Format& format, const StylePropGroup& group) {
  switch (Position(group, kPropBreaks)) {
    case 2: format.SetBreakBefore(Format::kBreakBefore); format.SetBreakAfter(0); break;
    case 3: format.SetBreakBefore(0); format.SetBreakAfter(Format::kBreakAfter); break;
    case 4: format.SetBreakBefore(0); format.SetBreakAfter(0); break;
    // Block, a missing text and an unknown name all arrive here and set both breaks.
    default:
      format.SetBreakBefore(Format::kBreakBefore);
      format.SetBreakAfter(Format::kBreakAfter);
      break;
  }
  format.SetFontFamily(Text(group, kPropFontFamily));
  format.SetFontColor(Text(group, kPropFontColor));
  format.SetShadowColor(Text(group, kPropShadowColor));
  format.SetWidget(Text(group, kPropWidget));
  format.SetIcon(Text(group, kPropIcon));
  format.SetFontSize(static_cast<uint8_t>(FieldNumber(kPropFontSize, Text(group, kPropFontSize))));
  format.SetFontScale(
      static_cast<int16_t>(FieldNumber(kPropFontScale, Text(group, kPropFontScale))));
  format.SetLeading(static_cast<uint8_t>(FieldNumber(kPropLeading, Text(group, kPropLeading))));
  format.SetSpaceAbove(
      static_cast<int16_t>(FieldNumber(kPropSpaceAbove, Text(group, kPropSpaceAbove))));
  format.SetSpaceBelow(
      static_cast<int16_t>(FieldNumber(kPropSpaceBelow, Text(group, kPropSpaceBelow))));
  format.SetFontShadow(ParseFontShadow(Text(group, kPropFontShadow)));
  uint8_t offset = Position(group, kPropFontOffset);
  // The position counts from 1 and the field from 0, so "-7" (position 1) stores 0. Position 0
  // must be caught first, or it would wrap to 255.
  format.SetFontOffset(offset ? static_cast<uint8_t>(offset - 1) : Format::kNoOffset);
  // Shifted into the bits that GetFormat reads: "Center" is position 2 and is stored as 0x20.
  // Position 0 stores 0, which is not set. The shifted fields below work the same way.
  format.SetJustify(static_cast<uint8_t>(Position(group, kPropJustify) << 4));
  format.SetFontSlant(Position(group, kPropFontSlant));
  format.SetFontWeight(static_cast<uint8_t>(Position(group, kPropFontWeight) << 2));
  format.SetVisible(static_cast<uint8_t>(Position(group, kPropVisible) << 6));
  format.SetLinkSource(Position(group, kPropLinkSource));
  format.SetLinkTarget(static_cast<uint8_t>(Position(group, kPropLinkTarget) << 2));
  format.SetLine(static_cast<uint8_t>(Position(group, kPropLine) << 4));
  format.SetPrintType(Position(group, kPropPrintType));
  const char* changeBar = Text(group, kPropChangeBar);
  // Only "Yes", in any case, sets the flag; "No" and a missing text both clear it.
  format.SetChangeBar(changeBar && StrCmpI(changeBar, "Yes") == 0 ? Format::kChangeBar : 0);
  const char* formFeed = Text(group, kPropFormFeed);
  format.SetFormFeed(formFeed && StrCmpI(formFeed, "Yes") == 0 ? Format::kFormFeed : 0);
  format.SetSpaceLeft(SpacingWord(Text(group, kPropSpaceLeft)));
  format.SetSpaceIndent(SpacingWord(Text(group, kPropSpaceIndent)));
  format.SetSpaceRight(SpacingWord(Text(group, kPropSpaceRight)));
}

bool AllUnset(const StylePropGroup& group) {
  return std::all_of(group.begin(), group.end(), [](const auto& text) { return !text; });
}

void SetPart(GeneratedFormat& part, const StylePropGroup& group) {
  part.SetText(Text(group, kPropText));
  const char* ruler = Text(group, kPropRuler);
  // Undone by GetPart: "0" is stored as 1 and no text as 0. The clamp stops at 254, so adding one
  // still fits the byte.
  part.SetRule(ruler ? static_cast<uint8_t>(FieldNumber(kPropRuler, ruler) + 1) : 0);
  SetFormat(part, group);
}

}  // namespace

bool StylePropValidate(int index, std::optional<std::string>& text) {
  // Comes before the index check, so none is valid even for an index outside the table.
  if (!text) return true;
  if (index < 0 || index >= kStylePropCount) return false;
  // A saved sheet reads a carriage return in a literal as a line feed: the text would come back
  // as another.
  if (text->find('\r') != std::string::npos) return false;
  const StylePropType& type = StylePropTypeAt(index);
  // Must precede the domain test: "Inherit" is the unset text of FONT-SIZE but not a number. The
  // caller's text is changed to none.
  if (StrCmpI(text->c_str(), type.unsetText) == 0) {
    text.reset();
    return true;
  }
  return InDomain(type, index, text->c_str());
}

void StyleGetProps(const StyleFormat& style, StyleProps& props) {
  StylePropGroup& group = props[kPropsStyle];
  GetFormat(style, group);
  PutName(group, kPropPageColor, style.PageColor());
  PutEnum(group, kPropAutoNumber, style.AutoNumber());
  // ARABIC is stored as 0, the same as "not set", so it is never reported.
  PutEnum(group, kPropNumberType, style.NumberType() ? style.NumberType() + 1 : 0);
  PutEnum(group, kPropTable, style.TableKind());
  PutEnum(group, kPropMath, style.MathKind());
  GetPart(style.Before(), props[kPropsBefore]);
  GetPart(style.After(), props[kPropsAfter]);
}

void StyleSetProps(StyleFormat& style, const StyleProps& props) {
  const StylePropGroup& group = props[kPropsStyle];
  SetFormat(style, group);
  style.SetPageColor(Text(group, kPropPageColor));
  style.SetTableKind(Position(group, kPropTable));
  style.SetMathKind(Position(group, kPropMath));
  // A missing or unknown type is ARABIC (0), never position - 1 of nothing.
  uint8_t type = Position(group, kPropNumberType);
  uint8_t numberType = type ? static_cast<uint8_t>(type - 1) : 0;
  // Both share one byte, numbering in the low four bits and type in the high: "HZero" (2) with
  // "ROMAN-UP" (position 4, stored 3) gives 0x32.
  style.SetNumbering(static_cast<uint8_t>(Position(group, kPropAutoNumber) | (numberType << 4)));
  if (AllUnset(props[kPropsBefore])) {
    style.DeleteBefore();
  } else {
    // One set text is enough to have the part made; its other properties are then written as
    // unset.
    SetPart(*style.EnsureBefore(), props[kPropsBefore]);
  }
  if (AllUnset(props[kPropsAfter])) {
    style.DeleteAfter();
  } else {
    SetPart(*style.EnsureAfter(), props[kPropsAfter]);
  }
}

}  // namespace vm
