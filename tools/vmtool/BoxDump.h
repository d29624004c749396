// The text form of a formatted display: one line per object, formats numbered by first use, so
// that a reviewer can check the formatter's result against its rules by hand. README.md beside
// the boxes fixtures describes every field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace vm {
class Atom;
class CalsTableBox;
class StyleTableBox;
class CharFormat;
class ColorEntry;
class DisplayNode;
class ElemNode;
class LayoutBox;
struct Palette;
}  // namespace vm

namespace vmtool {

// Writes each line as it comes to `out`, so a large display's dump is never held whole; the
// caller checks the stream for errors at the end.
class BoxDump {
 public:
  // Texts of boxes are their copies of [0, documentEnd).
  BoxDump(int32_t documentEnd, FILE* out) : documentEnd_(documentEnd), out_(out) {}

  // display KIND element NAME [start,end) options N page-color C palette COUNT c1 c2 ...
  void Display(int kind, vm::ElemNode* element, int options, vm::Atom* pageColor,
               const vm::Palette* palette);
  // The boxes from first on, each sub-display's node and boxes after the box that made it.
  void Boxes(vm::LayoutBox* first, int depth = 0);

 private:
  void Format(vm::CharFormat* format, int depth);
  void Box(vm::LayoutBox* box, int depth);
  void Node(vm::DisplayNode* node, int depth);
  // A CALS table's grids, each cell with its place, spans, flags and boxes.
  void CalsTable(vm::CalsTableBox* table, int depth);
  // A style table's cells, each with its place, spans, element and boxes.
  void StyleTable(vm::StyleTableBox* table, int depth);
  void Line(int depth, const std::string& text);

  int32_t documentEnd_;
  FILE* out_;
  std::map<vm::CharFormat*, int> formatNumbers_;
};

// The class of a box as the dump names it ("TextRunBox").
std::string BoxClassName(vm::LayoutBox* box);
// The box's copy of [from, to), exactly as long as its TextLengthIn.
std::string CopiedText(vm::LayoutBox* box, int32_t from, int32_t to);

}  // namespace vmtool
