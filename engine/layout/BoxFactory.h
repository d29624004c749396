// The one place layout boxes are made: one maker per kind, each allocating from the root
// display's arena (sizes rounded to 4 bytes) and taking a use of the format. The formatter never
// news a box class itself, so the double-byte build can put its own text box behind MakeTextRun.
#pragma once

#include <cstdint>

namespace vm {

class AfterRuleBox;
class Arena;
class Atom;
class BeforeRuleBox;
class BlockBreakBox;
class BuiltinIconBox;
class CharFormat;
class DisplayNode;
class ElemGenTextBox;
class ElemNode;
class EmptyLineBox;
class EndTagBox;
class EntityRefBox;
class FlagIconBox;
class FormatKey;
class Graphic;
class GraphicBox;
class IconBox;
class LayoutBox;
class LinkGenTextBox;
class MarkGenTextBox;
class MultiNumberBox;
class NumberBox;
class StartTagBox;
class TabBox;
class BlankBox;
class TextLine;
class TextMark;
class WidgetBox;

// space and thickness in points.
BlockBreakBox* MakeBlockBreak(Arena& arena, int32_t position, CharFormat* format, int16_t space);
BeforeRuleBox* MakeBeforeRule(Arena& arena, int32_t position, int16_t thickness,
                              CharFormat* format);
AfterRuleBox* MakeAfterRule(Arena& arena, int32_t position, int16_t thickness,
                            CharFormat* format);
TabBox* MakeTab(Arena& arena, int32_t position, CharFormat* format);
BlankBox* MakeBlank(Arena& arena, int32_t position, CharFormat* format);
EmptyLineBox* MakeEmptyLine(Arena& arena, int32_t position, CharFormat* format);
// icon: a built-in icon number; data: what it marks.
BuiltinIconBox* MakeBuiltinIcon(Arena& arena, int32_t position, int icon, CharFormat* format,
                                void* data);
// At the element's end, following its link ends.
IconBox* MakeIconBox(Arena& arena, ElemNode* element, CharFormat* format);
// At the element's start, marking its extended pointer.
FlagIconBox* MakeFlagIcon(Arena& arena, ElemNode* element, CharFormat* format);

// The text of [start, end); link: inside a link source; doubleByte: the element holds
// double-byte characters, which the double-byte build lays out with its own box.
LayoutBox* MakeTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format, bool link,
                       bool doubleByte = false);

// One line of generated text at the position (the element's start or end).
ElemGenTextBox* MakeElemGenText(Arena& arena, int32_t position, TextLine* line,
                                CharFormat* format, ElemNode* element);
LinkGenTextBox* MakeLinkGenText(Arena& arena, int32_t position, TextLine* line,
                                CharFormat* format, ElemNode* element);
// One line of an entity reference's style; holder: the element holding the reference.
MarkGenTextBox* MakeMarkGenText(Arena& arena, int32_t position, TextLine* line,
                                CharFormat* format, TextMark* mark, ElemNode* holder);

// counter words: numbering type in the top 3 bits, value in the low 13.
NumberBox* MakeNumber(Arena& arena, int32_t position, uint16_t counter, CharFormat* format);
// The counters are copied into the arena.
MultiNumberBox* MakeMultiNumber(Arena& arena, int32_t position, const uint16_t* counters,
                                int count, CharFormat* format);

StartTagBox* MakeStartTag(Arena& arena, ElemNode* element, CharFormat* format);
EndTagBox* MakeEndTag(Arena& arena, ElemNode* element, CharFormat* format);
// A ProcInstrBox when shown, else a HiddenProcInstrBox.
LayoutBox* MakeProcInstr(Arena& arena, TextMark* mark, CharFormat* format, bool shown);

// icon: the reference style's icon graphic, or none; the box takes a use of its own.
EntityRefBox* MakeEntityRef(Arena& arena, ElemNode* holder, TextMark* mark, CharFormat* format,
                            Graphic* icon, bool link);
// The element behind the sheet's icon of that name; its sub-display is made under parent.
// graphic: the sheet's graphic of the icon, or none; the box takes a use of its own.
GraphicBox* MakeGraphic(Arena& arena, ElemNode* element, CharFormat* format, DisplayNode* parent,
                        Atom* iconName, Graphic* graphic);
WidgetBox* MakeWidget(Arena& arena, ElemNode* element, const FormatKey* formatKey,
                      CharFormat* format);

// The single-byte text box: every run of the single-byte build, and runs without double-byte
// characters in the double-byte build.
LayoutBox* MakeSingleByteTextRun(Arena& arena, int32_t start, int32_t end, CharFormat* format,
                                 bool link, bool flow = false);

}  // namespace vm
