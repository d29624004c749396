// Box makers.
#include "layout/BoxFactory.h"

#include "layout/BlankBox.h"
#include "layout/BlockBreakBox.h"
#include "layout/BuiltinIconBox.h"
#include "layout/EmptyLineBox.h"
#include "layout/EntityRefBox.h"
#include "layout/GenTextBox.h"
#include "layout/GraphicBox.h"
#include "layout/MarkupBox.h"
#include "layout/NumberBox.h"
#include "layout/RuleBox.h"
#include "layout/TabBox.h"
#include "layout/TextRunBox.h"
#include "layout/WidgetBox.h"
#include "variant/Variant.h"

namespace vm {

// Allocates each kind of layout box in the caller's arena and returns it ready to join a list.
// Most makers pass their arguments straight to one constructor, so units and packed values arrive
// there unconverted. MakeTextRun and MakeProcInstr choose between classes and therefore return the
// common LayoutBox type.
BlockBreakBox* MakeBlockBreak(Arena& arena, int32_t position, CharFormat* format, int16_t space) {
  return new (arena) BlockBreakBox(position, format, space);
}

// The thickness stays in points here. Position comes before thickness, and both are integers, so
// swapped arguments could compile unnoticed.
BeforeRuleBox* MakeBeforeRule(Arena& arena, int32_t position, int16_t thickness,
                              CharFormat* format) {
  return new (arena) BeforeRuleBox(position, thickness, format);
}

AfterRuleBox* MakeAfterRule(Arena& arena, int32_t position, int16_t thickness,
                            CharFormat* format) {
  return new (arena) AfterRuleBox(position, thickness, format);
}

TabBox* MakeTab(Arena& arena, int32_t position, CharFormat* format) {
  return new (arena) TabBox(position, format);
}

// The resulting box reports one character of text whatever range it is asked about, and copies a
// single space.
BlankBox* MakeBlank(Arena& arena, int32_t position, CharFormat* format) {
  return new (arena) BlankBox(position, format);
}

EmptyLineBox* MakeEmptyLine(Arena& arena, int32_t position, CharFormat* format) {
  return new (arena) EmptyLineBox(position, format);
}

// The data pointer is kept untyped and comes back from the box's RefObject, so whoever reads it
// must know what type was given here.
BuiltinIconBox* MakeBuiltinIcon(Arena& arena, int32_t position, int icon, CharFormat* format,
                                void* data) {
  return new (arena) BuiltinIconBox(position, icon, format, data);
}

// No position is passed: the box takes the element's end as its place, while the one from
// MakeFlagIcon takes the element's start.
IconBox* MakeIconBox(Arena& arena, ElemNode* element, CharFormat* format) {
  return new (arena) IconBox(element, format);
}

FlagIconBox* MakeFlagIcon(Arena& arena, ElemNode* element, CharFormat* format) {
  return new (arena) FlagIconBox(element, format);
}

// The double-byte maker is used only if the caller asks for it and the variant supplies one;
// otherwise the run falls through to the single-byte box, so the flag alone does not guarantee a
// double-byte box.
LayoutBox* MakeTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format, bool link,
                       bool doubleByte) {
  if (doubleByte) {
    if (const DoubleByteText* forms = VariantDoubleByteText())
      return forms->makeTextRun(arena, start, end, format, link);
  }
  // The flow argument is left at its default of false, so a caller that needs a flow run has to
  // call MakeSingleByteTextRun itself.
  return MakeSingleByteTextRun(arena, start, end, format, link);
}

LayoutBox* MakeSingleByteTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                                 bool link, bool flow) {
  return new (arena) TextRunBox(start, end, format, link, flow);
}

ElemGenTextBox* MakeElemGenText(Arena& arena, int32_t position, TextLine* line,
                                CharFormat* format, ElemNode* element) {
  return new (arena) ElemGenTextBox(position, line, format, element);
}

LinkGenTextBox* MakeLinkGenText(Arena& arena, int32_t position, TextLine* line,
                                CharFormat* format, ElemNode* element) {
  return new (arena) LinkGenTextBox(position, line, format, element);
}

// The mark comes before its holder here, whereas MakeEntityRef takes the holder first.
MarkGenTextBox* MakeMarkGenText(Arena& arena, int32_t position, TextLine* line,
                                CharFormat* format, TextMark* mark, ElemNode* holder) {
  return new (arena) MarkGenTextBox(position, line, format, mark, holder);
}

// The packed word goes through unchanged: 0x6005 is numbering type 3 with value 5, and 13 bits
// leave room for values up to 8191.
NumberBox* MakeNumber(Arena& arena, int32_t position, uint16_t counter, CharFormat* format) {
  return new (arena) NumberBox(position, counter, format);
}

MultiNumberBox* MakeMultiNumber(Arena& arena, int32_t position, const uint16_t* counters,
                                int count, CharFormat* format) {
  // The arena is passed twice, first to place the box and then for the box's own copy of the
  // counters, so the caller's array need not outlive the call.
  return new (arena) MultiNumberBox(arena, position, counters, count, format);
}

StartTagBox* MakeStartTag(Arena& arena, ElemNode* element, CharFormat* format) {
  return new (arena) StartTagBox(element, format);
}

EndTagBox* MakeEndTag(Arena& arena, ElemNode* element, CharFormat* format) {
  return new (arena) EndTagBox(element, format);
}

// Both choices make a box for the mark, so a hidden instruction still has its place among the
// boxes.
LayoutBox* MakeProcInstr(Arena& arena, TextMark* mark, CharFormat* format, bool shown) {
  if (shown) return new (arena) ProcInstrBox(mark, format);
  return new (arena) HiddenProcInstrBox(mark, format);
}

EntityRefBox* MakeEntityRef(Arena& arena, ElemNode* holder, TextMark* mark, CharFormat* format,
                            Graphic* icon, bool link) {
  return new (arena) EntityRefBox(holder, mark, format, icon, link);
}

GraphicBox* MakeGraphic(Arena& arena, ElemNode* element, CharFormat* format, DisplayNode* parent,
                        Atom* iconName, Graphic* graphic) {
  return new (arena) GraphicBox(element, format, parent, iconName, graphic);
}

WidgetBox* MakeWidget(Arena& arena, ElemNode* element, const FormatKey* formatKey,
                      CharFormat* format) {
  return new (arena) WidgetBox(element, formatKey, format);
}

}  // namespace vm
