// The dump of a display's boxes.
#include "BoxDump.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "layout/BlockBreakBox.h"
#include "layout/BuiltinIconBox.h"
#include "layout/CalsTableBox.h"
#include "layout/CharFormat.h"
#include "layout/DisplayNode.h"
#include "layout/EntityRefBox.h"
#include "layout/FontCache.h"
#include "layout/GenTextBox.h"
#include "layout/GraphicBox.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutHost.h"
#include "layout/MathBoxes.h"
#include "layout/NumberBox.h"
#include "layout/Palette.h"
#include "layout/RecordingDevice.h"
#include "layout/RuleBox.h"
#include "layout/StyleTableBox.h"
#include "layout/TabBox.h"
#include "layout/TextRunBox.h"
#include "layout/WidgetBox.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"

namespace vmtool {

using namespace vm;

namespace {

std::string Quote(const std::string& text) {
  // The length travels with the pointer, so the end of the text does not rest on a terminating
  // zero byte.
  return RecordingDevice::QuoteText(text.data(), static_cast<int>(text.size()));
}

std::string QuoteOrNone(const Atom* atom) {
  // A missing atom gives the bare word none without going through Quote; an atom with empty text
  // still goes through it.
  return atom ? Quote(std::string(atom->Text(), atom->Length())) : "none";
}

std::string Hex(unsigned value) {
  // Room for 0x, the eight digits of a 32-bit value and the terminating zero, with some to spare.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

std::string Rgb(const PaletteRgb& rgb) {
  // An exact fit: the hash sign, two digits for each of the three components and the terminating
  // zero. Red 255, green 128, blue 0 gives #ff8000; a component above 255 would need more digits
  // and be cut off.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

// A colour name as the context resolves it.
std::string ColorOf(Atom* name) {
  // The answer depends on the layout host that is current during the dump; without one even a
  // named colour is written as none.
  LayoutHost* host = CurrentLayoutHost();
  if (!name || !host) return "none";
  return RecordingDevice::DescribeColor(host->ResolveColor(name->Text()));
}

std::string ElementText(ElemNode* element) {
  if (!element) return "none";
  // The range is half open: an element PARA from 3 to 10 gives PARA [3,10), and the character at
  // 10 is outside it.
  return std::string(element->TypeNameText()) + " [" + std::to_string(element->Start()) + "," +
         std::to_string(element->End()) + ")";
}

// What only this class of box holds.
std::string OwnData(LayoutBox* box) {
  // The first class that matches ends the search, so a class that derives from another one tested
  // here must stand before its base. A class with no branch gives an empty string; Box writes the
  // contents of tables and math boxes as lines of their own.
  if (auto* brk = dynamic_cast<BlockBreakBox*>(box)) return " space " + std::to_string(brk->Space());
  if (auto* rule = dynamic_cast<RuleBox*>(box))
    return " thickness " + std::to_string(rule->Thickness());
  // Written even when it is 0, whereas Box leaves out a width of 0.
  if (dynamic_cast<TabBox*>(box)) return " tab-width " + std::to_string(box->Width());
  if (auto* icon = dynamic_cast<BuiltinIconBox*>(box)) return " icon " + std::to_string(icon->Icon());
  // Box has already written the run's position, so this end completes the half-open range that the
  // coverage check works with.
  if (auto* run = dynamic_cast<TextRunBox*>(box))
    return " end " + std::to_string(run->End()) + (run->IsLink() ? " link" : "");
  if (auto* gen = dynamic_cast<GenTextBox*>(box)) return " template " + QuoteOrNone(gen->Template());
  if (auto* number = dynamic_cast<NumberBox*>(box)) return " counter " + Quote(number->Text());
  if (auto* ref = dynamic_cast<EntityRefBox*>(box)) {
    Entity* entity = ref->GetEntity();
    return std::string(" entity ") + (entity ? entity->GetName() : "none") +
           (ref->Icon() ? " icon-graphic" : "") + (ref->IsLink() ? " link" : "");
  }
  if (auto* widget = dynamic_cast<WidgetBox*>(box)) return std::string(" widget ") + widget->WidgetName();
  if (auto* graphic = dynamic_cast<GraphicBox*>(box)) {
    return " icon " + QuoteOrNone(graphic->IconName()) +
           (graphic->IconGraphic() ? " icon-graphic" : "");
  }
  return "";
}

}  // namespace

std::string BoxClassName(LayoutBox* box) {
  // The box is dereferenced to get its dynamic class; typeid of the pointer itself would name
  // LayoutBox for any box. A null box makes typeid throw.
  const char* mangled = typeid(*box).name();
  int status = 0;
  // The demangler allocates its result with malloc, so it must be given back with free and not
  // with delete.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  // If demangling fails, the raw name is used, so the dump line still gets a class.
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Cuts at the last scope mark, so vm::TextRunBox becomes TextRunBox.
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string CopiedText(LayoutBox* box, int32_t from, int32_t to) {
  // The length is asked first and the copy made second, both for the same range: the buffer is
  // sized from the first answer, so a class of box whose two methods disagree would write past its
  // end or leave zero bytes in the text.
  int32_t length = box->TextLengthIn(from, to);
  // A negative length counts as empty; cast to size_t unchecked, it would ask for a huge buffer.
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) box->CopyText(from, to, text.data());
  return text;
}

void BoxDump::Line(int depth, const std::string& text) {
  for (int i = 0; i < depth; ++i) std::fputs("  ", out_);
  // Written by length, so a zero byte inside the text does not end the line early.
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

void BoxDump::Display(int kind, ElemNode* element, int options, Atom* pageColor,
                      const Palette* palette) {
  // A missing palette and an empty one both give a count of 0.
  std::string line = "display " + std::to_string(kind) + " element " + ElementText(element) +
                     " options " + std::to_string(options) + " page-color " +
                     ColorOf(pageColor) + " palette " +
                     std::to_string(palette ? palette->Count() : 0);
  if (palette) {
    for (const PaletteRgb& rgb : palette->colors) line += " " + Rgb(rgb);
  }
  Line(0, line);
}

void BoxDump::Format(CharFormat* format, int depth) {
  // Formats are told apart by address, so two equal formats in different objects get two numbers.
  // The boxes must therefore keep their formats alive for the whole dump: a new format at a freed
  // address would pass for one already described.
  if (!format || formatNumbers_.count(format)) return;
  // Taken before the map gains the new entry, so the first format is F1; after two are known, the
  // next is F3.
  int number = static_cast<int>(formatNumbers_.size()) + 1;
  formatNumbers_[format] = number;
  FontEntry* font = format->Font();
  Line(depth, "format F" + std::to_string(number) + " face " + QuoteOrNone(format->Face()) +
                  " size " + std::to_string(format->Size()) + " effective " +
                  std::to_string(format->EffectiveSize()) + " flags " + Hex(format->Flags()) +
                  " shadow " + std::to_string(format->Shadow()) + " leading " +
                  std::to_string(format->Leading()) + " offset " +
                  std::to_string(format->BaselineOffset()) + " indents " +
                  std::to_string(format->LeftIndent()) + " " +
                  std::to_string(format->FirstIndent()) + " " +
                  std::to_string(format->RightIndent()) + " color " +
                  QuoteOrNone(format->FontColorName()) + " shadow-color " +
                  QuoteOrNone(format->ShadowColorName()) + " ascent " +
                  std::to_string(font ? font->Ascent() : 0) + " descent " +
                  std::to_string(font ? font->Descent() : 0));
}

void BoxDump::Box(LayoutBox* box, int depth) {
  CharFormat* format = box->Format();
  // Must come before the box's line is built: it writes the definition of a new format above its
  // first user and enters the number. Without it the map lookup below would insert a 0 and the
  // line would say F0.
  Format(format, depth);
  std::string line = "box " + BoxClassName(box) + " " + std::to_string(box->Position()) + " " +
                     (format ? "F" + std::to_string(formatNumbers_[format]) : "-") + " len " +
                     std::to_string(box->TextLength());
  if (box->IsBlockStart()) line += " block";
  if (box->IsGenerated()) line += " gen";
  // Zero values are left out, so a field missing from a line means 0; negative values are written.
  auto field = [&line](const char* name, int value) {
    if (value != 0) line += std::string(" ") + name + " " + std::to_string(value);
  };
  field("space-before", box->SpaceBefore());
  field("ascent", box->Ascent());
  field("descent", box->Descent());
  // A rule's width is the unfitted mark until a line fits it; no line has yet.
  field("width", box->Width());
  field("shift", box->BaselineShift());
  line += OwnData(box);
  // This is the box's copy over the whole document range, so text that a box copies from its
  // sub-display appears here and again on the lines of the inner boxes.
  line += " text " + Quote(CopiedText(box, 0, documentEnd_));
  Line(depth, line);
  // These tests are independent of each other and run after the box's own line is out, so nested
  // content follows the box that holds it. A sub-display's node line has the same depth as the
  // box, while tables and math parts go one level deeper.
  if (auto* graphic = dynamic_cast<GraphicBox*>(box)) {
    if (DisplayNode* node = graphic->SubDisplay()) Node(node, depth);
  }
  if (auto* table = dynamic_cast<CalsTableBox*>(box)) CalsTable(table, depth + 1);
  if (auto* table = dynamic_cast<StyleTableBox*>(box)) StyleTable(table, depth + 1);
  if (auto* math = dynamic_cast<MathBox*>(box)) {
    math->VisitParts([&](const char* role, const MathPartList& part) {
      Line(depth + 1, std::string("part ") + role);
      Boxes(part.FirstBox(), depth + 2);
    });
  }
}

void BoxDump::StyleTable(StyleTableBox* table, int depth) {
  Line(depth, "table border " + std::to_string(table->Border()));
  for (StyleTableCell* cell = table->FirstCell(); cell; cell = cell->Next()) {
    Line(depth + 1, "cell column " + std::to_string(cell->column) + " row " + std::to_string(cell->row) + " spans " +
                        std::to_string(cell->extraColumns) + " " + std::to_string(cell->extraRows) + " element " +
                        ElementText(cell->element));
    // Back into the common walk, so a table inside a cell is dumped in the same way, deeper.
    Boxes(cell->FirstBox(), depth + 2);
  }
}

void BoxDump::CalsTable(CalsTableBox* table, int depth) {
  Line(depth, "table page-wide " + std::to_string(table->PageWide() ? 1 : 0) + " groups " +
                  std::to_string(table->GroupCount()) + " grids " + std::to_string(table->GridCount()));
  // Grid lines stand at the depth of the table line, not below it; with the table at depth 1,
  // cells are at 2 and their boxes at 3.
  for (CalsGrid* grid = table->FirstGrid(); grid; grid = grid->Next()) {
    std::string line = "grid columns " + std::to_string(grid->columns) + " rows " + std::to_string(grid->rows) +
                       " fixed";
    // The three lists carry no counts of their own; the words stars and nominal mark where the one
    // before ends.
    for (int32_t value : grid->cumulativeFixed) line += " " + std::to_string(value);
    line += " stars";
    for (int32_t value : grid->cumulativeStars) line += " " + std::to_string(value);
    line += " nominal";
    for (int32_t value : grid->nominalRight) line += " " + std::to_string(value);
    Line(depth, line);
    for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next()) {
      Line(depth + 1, "cell column " + std::to_string(cell->column) + " row " + std::to_string(cell->row) +
                          " spans " + std::to_string(cell->extraColumns) + " " + std::to_string(cell->extraRows) +
                          " flags " + Hex(cell->flags) + " start " + std::to_string(cell->start) + " group " +
                          std::to_string(cell->group) + " section " + std::to_string(cell->section));
      Boxes(cell->FirstBox(), depth + 2);
    }
  }
}

void BoxDump::Node(DisplayNode* node, int depth) {
  Line(depth, "node element " + ElementText(node->Element()) + " page-color " +
                  ColorOf(node->PageColor()));
  // The node line takes the depth of the box that made it, so only the node's boxes are indented
  // further.
  Boxes(node->FirstBox(), depth + 1);
}

void BoxDump::Boxes(LayoutBox* first, int depth) {
  // Neighbours are handled by the loop and only nesting recurses, through Box and back here, so a
  // long document does not deepen the stack. Format numbers run on across the nested levels
  // because they live in the dump object.
  for (LayoutBox* box = first; box; box = box->Next()) Box(box, depth);
}

}  // namespace vmtool
