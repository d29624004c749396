// A layout box whose measures and flags a test sets, for line and composite tests without a
// formatter. It emits one TestItem, which answers CanBreakAfter from the box; FitWidth records
// its argument and takes it as the new width unless the box is rigid; Paint draws the label;
// Notify and PaintSelection note their arguments. Made in an arena like every box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "layout/DisplayItem.h"
#include "layout/LayoutBox.h"

namespace vm::test {

struct TestMeasures {
  int ascent = 11;
  int descent = 3;
  int width = 10;
  int32_t length = 1;
  int spaceBefore = 0;
  int leading = 0;
  int leftIndent = 0;
  int rightIndent = 0;
  int justify = 0;
  int shift = 0;
  int lineKind = 0;
  int changeBar = 0;
  bool blockStart = false;
  bool breakAfter = true;
  // FitWidth leaves the width alone.
  bool rigid = false;
  // Above 0: the item's text positions are this many pixels wide each (PositionAt answers them);
  // else every point of the item is its start.
  int charWidth = 0;
};

class TestBox : public LayoutBox {
 public:
  TestBox(int32_t position, const TestMeasures& measures, std::string label = "")
      : LayoutBox(position, nullptr), m(measures), label(std::move(label)) {}

  int32_t TextLength() override { return m.length; }
  int IsBlockStart() override { return m.blockStart ? 1 : 0; }
  int Ascent() override { return m.ascent; }
  int Descent() override { return m.descent; }
  int SpaceBefore() override { return m.spaceBefore; }
  int Width() override { return m.width; }
  int LeftIndent() override { return m.leftIndent; }
  int RightIndent() override { return m.rightIndent; }
  int Leading() override { return m.leading; }
  int BaselineShift() override { return m.shift; }
  int Justify() override { return m.justify; }
  int LineKind() override { return m.lineKind; }
  int ChangeBar() override { return m.changeBar; }
  void FitWidth(int width) override;
  void EmitItems(NodeList& items) override;
  void Paint(int x, int y) override;
  // Notes the record: left, top, height, baseline and the range's start.
  void PaintSelection(PaintSpan* span) override;
  int Notify(int x, int y, int kind, intptr_t argument) override;

  TestMeasures m;
  std::string label;
  std::vector<int> fitCalls;
  std::vector<std::string> notes;
};

class TestItem : public DisplayItem {
 public:
  explicit TestItem(TestBox* box) : DisplayItem(box) {}
  int CanBreakAfter() override { return static_cast<TestBox*>(Box())->m.breakAfter ? 1 : 0; }
  int32_t PositionAt(int x, int y) override;
  // The line's ascent and descent join the box's note.
  int Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) override;
};

}  // namespace vm::test
