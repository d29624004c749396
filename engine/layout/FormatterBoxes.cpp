// The formatter's boxes: every box comes from the box factory, in the display's arena, with the
// current format; operations 11 to 19 hand theirs to AddBox.
#include "layout/BlockBreakBox.h"
#include "layout/BoxFactory.h"
#include "layout/BuiltinIconBox.h"
#include "layout/CharFormat.h"
#include "layout/DisplayNode.h"
#include "layout/EmptyLineBox.h"
#include "layout/EntityRefBox.h"
#include "layout/Formatter.h"
#include "layout/GenTextBox.h"
#include "layout/GraphicBox.h"
#include "layout/MarkupBox.h"
#include "layout/NumberBox.h"
#include "layout/RuleBox.h"
#include "layout/TabBox.h"
#include "layout/WidgetBox.h"
#include "sgml/model/ElemNode.h"
#include "style/StyleSheet.h"

namespace vm {

namespace {

// Supplies the formatter's boxes, most of them made with the format on top of the stack at the
// moment of the call, so the wanted format must be pushed first. The makers that return a box
// leave adding it to their caller; the others pass theirs straight to the virtual AddBox. All of
// them dereference the arena, so they need a formatter that has one. Spaces and rule thicknesses
// are clamped to the signed 16-bit range: 40000 becomes 32767, where a bare cast would give
// -25536.
int16_t Space16(int32_t space) {
  return static_cast<int16_t>(space < -32768 ? -32768 : space > 32767 ? 32767 : space);
}

}  // namespace

// The space comes in as 32 bits and is narrowed only here, so a total of -40000 gives -32768 and
// keeps its sign.
LayoutBox* Formatter::NewBlockBreak(int32_t position, int32_t space) {
  return MakeBlockBreak(BoxArena(), position, CurrentFormat(), Space16(space));
}

LayoutBox* Formatter::NewTextRun(int64_t from, int64_t to, bool link, bool doubleByte) {
  // Only single-byte runs take the flowing form; a double-byte run is made the ordinary way even
  // while flowKept_ is on. Both forms narrow the positions to 32 bits.
  if (flowKept_ && !doubleByte)
    return MakeSingleByteTextRun(BoxArena(), static_cast<int32_t>(from), static_cast<int32_t>(to), CurrentFormat(),
                                 link, true);
  return MakeTextRun(BoxArena(), static_cast<int32_t>(from), static_cast<int32_t>(to),
                     CurrentFormat(), link, doubleByte);
}

LayoutBox* Formatter::NewGenText(int32_t position, TextLine* line, const LinesSource& source,
                                 bool link) {
  // The mark decides first: text from an entity reference's style ignores the link flag, and the
  // holding element goes along as well.
  if (source.mark)
    return MakeMarkGenText(BoxArena(), position, line, CurrentFormat(), source.mark,
                           source.element);
  if (link) return MakeLinkGenText(BoxArena(), position, line, CurrentFormat(), source.element);
  return MakeElemGenText(BoxArena(), position, line, CurrentFormat(), source.element);
}

LayoutBox* Formatter::NewEmptyLine(int32_t position) {
  return MakeEmptyLine(BoxArena(), position, CurrentFormat());
}

LayoutBox* Formatter::NewTab(int32_t position) {
  return MakeTab(BoxArena(), position, CurrentFormat());
}

LayoutBox* Formatter::NewNumber(int32_t position, uint16_t counter) {
  return MakeNumber(BoxArena(), position, counter, CurrentFormat());
}

LayoutBox* Formatter::NewMultiNumber(int32_t position, const uint16_t* counters, int count) {
  return MakeMultiNumber(BoxArena(), position, counters, count, CurrentFormat());
}

// No position is passed; the holder and the mark are what the factory gets to place the reference.
LayoutBox* Formatter::NewEntityRef(ElemNode* holder, TextMark* mark, Graphic* icon, bool link) {
  return MakeEntityRef(BoxArena(), holder, mark, CurrentFormat(), icon, link);
}

LayoutBox* Formatter::NewWidget(ElemNode* element, const FormatKey* key) {
  return MakeWidget(BoxArena(), element, key, CurrentFormat());
}

void Formatter::AddBeforeRule(int32_t position, int thickness) {
  AddBox(MakeBeforeRule(BoxArena(), position, Space16(thickness), CurrentFormat()));
}

void Formatter::AddAfterRule(int32_t position, int thickness) {
  AddBox(MakeAfterRule(BoxArena(), position, Space16(thickness), CurrentFormat()));
}

void Formatter::AddStartTag(ElemNode* element) {
  AddBox(MakeStartTag(BoxArena(), element, CurrentFormat()));
}

void Formatter::AddIcon(ElemNode* element, DisplayNode* display, Atom* iconName) {
  StyleSheet* sheet = display ? display->StyleSheet() : nullptr;
  // The icon is looked up in the sheet of the display passed in, not in the formatter's own.
  // Without a display, a sheet or a name the graphic is null, and the box is still added.
  Graphic* graphic = sheet && iconName ? sheet->IconGraphic(iconName->Text()) : nullptr;
  AddBox(MakeGraphic(BoxArena(), element, CurrentFormat(), display, iconName, graphic));
}

void Formatter::AddFlagIcon(ElemNode* element) {
  AddBox(MakeFlagIcon(BoxArena(), element, CurrentFormat()));
}

void Formatter::AddNamedIcon(ElemNode* element) {
  AddBox(MakeIconBox(BoxArena(), element, CurrentFormat()));
}

void Formatter::AddBuiltinIcon(void* data, int32_t position) {
  AddBox(MakeBuiltinIcon(BoxArena(), position, kIconBadIdRef, CurrentFormat(), data));
}

void Formatter::AddEndTag(ElemNode* element) {
  AddBox(MakeEndTag(BoxArena(), element, CurrentFormat()));
}

// Unlike the other operations here, this one takes its format from the caller. A box is added
// whether or not the instruction is shown; the flag only travels with it.
void Formatter::AddProcInstr(TextMark* mark, CharFormat* format, bool shown) {
  AddBox(MakeProcInstr(BoxArena(), mark, format, shown));
}

}  // namespace vm
