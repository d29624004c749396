// Composite items and the block line breaker over test boxes: fitting, unbreakable runs, block
// starts, leading, indents, alignment, painting and hit tests, and the two breakers side by side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "layout/BlockBreakBox.h"
#include "layout/CompositeItem.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/RuleBox.h"
#include "LayoutFixture.h"
#include "LineTestSupport.h"

namespace vm {
namespace {

using test::TestBox;
using test::TestBoxes;
using test::TestMeasures;

// With breakAfter false the box is tied to the one after it, and the two move to a new line
// together.
TestMeasures M(int width, bool breakAfter = true) {
  TestMeasures m;
  m.width = width;
  m.breakAfter = breakAfter;
  return m;
}

// The first box of a block carries the leading for the lines of that block.
TestMeasures BlockStart(int width, int leading = 0) {
  TestMeasures m = M(width);
  m.blockStart = true;
  m.leading = leading;
  return m;
}

// Each line as the widths of its items, "|" between lines.
std::string Shape(LineBox* first) {
  std::string shape;
  for (LineBox* line = first; line; line = line->Next()) {
    if (!shape.empty()) shape += " | ";
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
      shape += (item == line->FirstItem() ? "" : " ") + std::to_string(item->Width());
    }
  }
  return shape;
}

// Leading shows up here: a test box has a descent of 3, so a line with leading 4 answers 7.
std::vector<int> Descents(LineBox* first) {
  std::vector<int> descents;
  for (LineBox* line = first; line; line = line->Next()) descents.push_back(line->Descent());
  return descents;
}

class CompositeItemTest : public test::LayoutFixture {
 protected:
  // The composite and the lines go first, while the boxes their items refer to and the base
  // fixture's state still stand.
  void TearDown() override {
    composite_.reset();
    blockLines_.DeleteAll();
    test::LayoutFixture::TearDown();
  }
  // Replaces the composite of the previous call, so an earlier pointer is dead afterwards. The
  // owner goes into a list of the fixture because it has to outlive the composite.
  CompositeItem* Compose(TestBoxes& boxes, int width, uint8_t flags = 0, TestMeasures own = TestMeasures()) {
    owner_ = ownerBoxes_.Add(own);
    composite_ = std::make_unique<CompositeItem>(owner_, boxes.First(), width, flags);
    return composite_.get();
  }
  // Lays out the first block and drops the box that BuildBlockLines answers for the next one.
  // Lines from an earlier call are deleted.
  LineBox* BlockLines(TestBoxes& boxes, int width) {
    blockLines_.DeleteAll();
    BuildBlockLines(boxes.First(), width, nullptr, blockLines_);
    return static_cast<LineBox*>(blockLines_.First());
  }

  TestBoxes ownerBoxes_;
  TestBox* owner_ = nullptr;
  std::unique_ptr<CompositeItem> composite_;
  NodeList blockLines_;
};

// Both expected strings are in the notation of Shape, one for each breaker over the same boxes.
struct BreakRow {
  const char* name;
  std::vector<TestMeasures> boxes;
  int width;
  std::string composite;
  std::string block;
};

TEST_F(CompositeItemTest, BreakersSideBySide) {
  TestMeasures rigid = M(150);
  // A rigid box refuses to be fitted, so it keeps its 150 in a line of 100.
  rigid.rigid = true;
  TestMeasures rightIndented = M(40);
  // 100 - 30 leaves 70, which holds one box of 40 but not two.
  rightIndented.rightIndent = 30;
  const std::vector<BreakRow> rows = {
      {"plain breaking", {M(40), M(40), M(40)}, 100, "40 40 | 40", "40 40 | 40"},
      {"a wide item is fitted before it is placed", {M(30), M(150), M(20)}, 100, "30 | 100 | 20", "30 | 100 | 20"},
      {"an item that cannot be fitted sits alone", {M(30), rigid, M(20)}, 100, "30 | 150 | 20", "30 | 150 | 20"},
      {"word and comma move as one run", {M(70), M(30, false), M(10)}, 100, "70 | 30 10", "70 | 30 10"},
      {"a run that fits stays", {M(50), M(30, false), M(10)}, 100, "50 30 10", "50 30 10"},
      {"an unbreakable first item takes its run past the width",
       {M(80, false), M(80, false), M(80), M(10)}, 100, "80 80 80 | 10", "80 80 80 | 10"},
      // Only the composite fits the items of a run.
      {"a wide member of a run", {M(10), M(20, false), M(150)}, 100, "10 | 20 100", "10 | 20 150"},
      {"the right indent narrows the line", {rightIndented, rightIndented}, 100, "40 | 40", "40 | 40"},
  };
  for (const BreakRow& row : rows) {
    SCOPED_TRACE(row.name);
    TestBoxes boxes;
    for (const TestMeasures& m : row.boxes) boxes.Add(m);
    EXPECT_EQ(Shape(Compose(boxes, row.width)->FirstLine()), row.composite);
    // A second set of boxes, so that nothing the composite did to the first can reach the block
    // breaker.
    TestBoxes again;
    for (const TestMeasures& m : row.boxes) again.Add(m);
    EXPECT_EQ(Shape(BlockLines(again, row.width)), row.block);
    // The items refer to boxes that die at the end of this pass, so both results are freed here.
    composite_.reset();
    blockLines_.DeleteAll();
  }
}

TEST_F(CompositeItemTest, LeadingGoesOnTheLastLineOfABlockOnly) {
  TestBoxes boxes;
  boxes.Add(BlockStart(60, 4));
  boxes.Add(M(60));
  boxes.Add(M(60));
  // Three boxes of 60 take a line each. The composite leaves the leading of 4 off its last line,
  // while the block breaker adds it to all three.
  EXPECT_EQ(Descents(Compose(boxes, 100)->FirstLine()), (std::vector<int>{7, 7, 3}));
  EXPECT_EQ(Descents(BlockLines(boxes, 100)), (std::vector<int>{7, 7, 7}));
}

TEST_F(CompositeItemTest, ABlockStartAlwaysBeginsALine) {
  TestBoxes boxes;
  boxes.Add(BlockStart(10, 4));
  boxes.Add(M(10));
  // This block start is itself tied to the next box, yet the line still breaks before it.
  TestMeasures unbreakableBlock = BlockStart(10, 2);
  unbreakableBlock.breakAfter = false;
  boxes.Add(unbreakableBlock);
  boxes.Add(M(10));
  boxes.Add(BlockStart(10, 1));
  CompositeItem* composite = Compose(boxes, 1000);
  EXPECT_EQ(Shape(composite->FirstLine()), "10 10 | 10 10 | 10");
  // The line before a block start gets its own block's leading; the last line none.
  EXPECT_EQ(Descents(composite->FirstLine()), (std::vector<int>{7, 5, 3}));
  // Three lines of 14 (ascent 11, descent 3), plus the leadings 4 and 2. The last block's leading
  // of 1 is dropped.
  EXPECT_EQ(composite->Ascent(), 14 + 14 + 14 + 4 + 2);
}

// The answer is the box that starts the next block, or null at the end, so a caller can feed it
// back in. Both calls append to the same list.
TEST_F(CompositeItemTest, TheBlockBreakerAnswersTheNextBlock) {
  TestBoxes boxes;
  boxes.Add(BlockStart(10));
  boxes.Add(M(10));
  TestBox* second = boxes.Add(BlockStart(10));
  boxes.Add(M(10));
  NodeList lines;
  EXPECT_EQ(BuildBlockLines(boxes.First(), 1000, nullptr, lines), second);
  EXPECT_EQ(BuildBlockLines(second, 1000, nullptr, lines), nullptr);
  EXPECT_EQ(Shape(static_cast<LineBox*>(lines.First())), "10 10 | 10 10");
}

TEST_F(CompositeItemTest, ARuleAfterABlockBreak) {
  test::HeldFormat plain(new CharFormat(nullptr, nullptr));
  Arena arena;
  NodeList boxes;
  // Deletes the previous boxes before making new ones, so lines or a composite built over them
  // must be gone by then.
  auto fill = [&] {
    boxes.DeleteAll();
    boxes.Append(new (arena) BlockBreakBox(0, plain.get(), int16_t{0}));
    boxes.Append(new (arena) RuleBox(0, int16_t{2}, plain.get()));
    return static_cast<LayoutBox*>(boxes.First());
  };
  NodeList lines;
  BuildBlockLines(fill(), 300, nullptr, lines);
  auto* first = static_cast<LineBox*>(lines.First());
  // The block breaker ends the line at the break, which has no height, and the rule fills the next
  // one. The composite below puts both on one line.
  EXPECT_EQ(Shape(first), "0 | 300");
  EXPECT_EQ(first->Height(), 0);
  lines.DeleteAll();

  auto* owner = new (arena) BlockBreakBox(0, plain.get(), int16_t{0});
  {
    // The inner scope destroys the composite before its owner and its boxes.
    CompositeItem composite(owner, fill(), 300, 0);
    EXPECT_EQ(Shape(composite.FirstLine()), "0 300");
  }
  // The arena owns the memory, so the destructor is called by hand and nothing is deleted.
  owner->~BlockBreakBox();
  boxes.DeleteAll();
}

TEST_F(CompositeItemTest, IndentsAndSpaceBeforeByFlag) {
  TestMeasures indented = BlockStart(50);
  // Indents of 20 on both sides leave 60 of the 100, room for one box of 50, and make the width 20
  // + 50 + 20 = 90. Without them both boxes fit on one line.
  indented.leftIndent = 20;
  indented.rightIndent = 20;
  indented.spaceBefore = 5;
  indented.length = 1;
  TestBoxes boxes;
  TestMeasures sameIndents = M(50);
  sameIndents.leftIndent = 20;
  sameIndents.rightIndent = 20;
  boxes.Add(indented, "a");
  boxes.Add(sameIndents, "b");
  struct Row {
    uint8_t flags;
    std::string shape;
    int width;
    int height;
    std::string paint;
  };
  const std::vector<Row> rows = {
      {0, "50 | 50", 90, 14 + 5 + 14, "DrawText 20 27 \"a\" none\nDrawText 20 41 \"b\" none\n"},
      {CompositeItem::kNoIndents, "50 50", 100, 14 + 5, "DrawText 0 27 \"a\" none\nDrawText 50 27 \"b\" none\n"},
      {CompositeItem::kNoSpaceBefore, "50 | 50", 90, 28, "DrawText 20 22 \"a\" none\nDrawText 20 36 \"b\" none\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    CompositeItem* composite = Compose(boxes, 100, row.flags);
    EXPECT_EQ(Shape(composite->FirstLine()), row.shape);
    EXPECT_EQ(composite->Width(), row.width);
    EXPECT_EQ(composite->Ascent(), row.height);
    EXPECT_EQ(composite->Descent(), 0);
    device_.ClearLogs();
    // The composite's baseline is its bottom: its top lands at 11.
    composite->Paint(0, 11 + composite->Ascent());
    EXPECT_EQ(device_.LogText(), row.paint);
  }
}

TEST_F(CompositeItemTest, AlignmentBitsChooseTheLineClass) {
  // One alignment bit forces that alignment on the line. No bit, or two at once as in 3, gives a
  // plain LineBox, which takes 16 from its centred box.
  const std::vector<std::pair<uint8_t, int>> rows = {{1, 0}, {2, 16}, {4, 32}, {3, -1}, {0, -1}};
  for (auto [flags, alignment] : rows) {
    SCOPED_TRACE(flags);
    TestBoxes boxes;
    TestMeasures centred = M(10);
    centred.justify = 16;
    boxes.Add(centred);
    LineBox* line = Compose(boxes, 100, flags)->FirstLine();
    ASSERT_NE(line, nullptr);
    if (alignment < 0) {
      // typeid on the dereferenced pointer compares the exact class, so a derived line would not
      // pass. It needs a line that is not null, hence the ASSERT above.
      EXPECT_EQ(typeid(*line), typeid(LineBox));
      EXPECT_EQ(line->Alignment(), 16);
    } else {
      EXPECT_EQ(typeid(*line), typeid(AlignedLineBox));
      EXPECT_EQ(line->Alignment(), alignment);
    }
  }
}

TEST_F(CompositeItemTest, ACentredLineStartsAtTheSamePlaceInPaintAndPointAt) {
  TestMeasures wide = BlockStart(260);
  wide.leftIndent = 20;
  wide.rightIndent = 20;
  wide.justify = 16;
  TestMeasures narrow = wide;
  narrow.width = 100;
  TestBoxes boxes;
  boxes.Add(wide, "wide");
  TestBox* centred = boxes.Add(narrow, "narrow");
  TestMeasures own;
  own.justify = 16;
  CompositeItem* composite = Compose(boxes, 300, 0, own);
  EXPECT_EQ(composite->Width(), 300);
  device_.ClearLogs();
  composite->Paint(0, composite->Ascent());
  // The indents leave 260 of the 300, so the narrow box starts at 20 + (260 - 100) / 2 = 100.
  // PointAt answers the same x, but the top of the line, 14, where painting uses the baseline, 25.
  EXPECT_EQ(device_.LogText(), "DrawText 20 11 \"wide\" none\nDrawText 100 25 \"narrow\" none\n");
  int x = 0;
  int y = 0;
  composite->PointAt(centred->Position(), &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 14);
  EXPECT_EQ(composite->StartPos(), 0);
  EXPECT_EQ(composite->Length(), 2);
}

TEST_F(CompositeItemTest, HitTestsFindInnerItemsOrTheComposite) {
  TestBoxes boxes;
  TestBox* a = boxes.Add(M(40));
  TestBox* b = boxes.Add(M(40));
  TestBox* c = boxes.Add(M(40));
  CompositeItem* composite = Compose(boxes, 100);
  ASSERT_EQ(Shape(composite->FirstLine()), "40 40 | 40");
  struct Row {
    int x;
    int y;
    DisplayItem* expect;  // none: an item of the box
    TestBox* box;
    int px;
    int py;
  };
  // Coordinates come back relative to the item found: 45 - 40 = 5 across, 20 - 14 = 6 down. A
  // point right of a line goes to its last item, and one above or below the lines to the
  // composite, with x and y unchanged.
  const std::vector<Row> rows = {
      {5, 2, nullptr, a, 5, 2},
      {45, 13, nullptr, b, 5, 13},
      {300, 20, nullptr, c, 300, 6},
      {5, 28, composite, nullptr, 5, 28},
      {5, -1, composite, nullptr, 5, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.y);
    int px = 0;
    int py = 0;
    DisplayItem* item = composite->ItemAt(row.x, row.y, &px, &py);
    if (row.expect) {
      EXPECT_EQ(item, row.expect);
    } else {
      EXPECT_EQ(item->Box(), row.box);
    }
    EXPECT_EQ(px, row.px);
    EXPECT_EQ(py, row.py);
  }
  EXPECT_EQ(composite->PositionAt(45, 3), 1);
  EXPECT_EQ(composite->PositionAt(5, 40), composite->StartPos());

  // A line with a composite in it: ItemAtX descends into it on request.
  LineBox line(composite_.release(), 1000);
  int px = 0;
  int py = 0;
  EXPECT_EQ(line.ItemAtX(45, 2, 1000, &px, &py, false), line.FirstItem());
  DisplayItem* inner = line.ItemAtX(45, 2, 1000, &px, &py, true);
  EXPECT_EQ(inner->Box(), b);
  EXPECT_EQ(px, 5);
  EXPECT_EQ(py, 2);
}

TEST_F(CompositeItemTest, NarrowerWidthRebreaksTheSameItems) {
  TestBoxes boxes;
  for (int i = 0; i < 4; ++i) boxes.Add(M(40));
  CompositeItem* composite = Compose(boxes, 200);
  EXPECT_EQ(Shape(composite->FirstLine()), "40 40 40 40");
  DisplayItem* first = composite->FirstLine()->FirstItem();
  composite->FitWidth(90);
  EXPECT_EQ(Shape(composite->FirstLine()), "40 40 | 40 40");
  // The same pointer shows that the items were moved into new lines, not made again.
  EXPECT_EQ(composite->FirstLine()->FirstItem(), first);
  EXPECT_EQ(composite->Width(), 80);
  EXPECT_EQ(composite->Ascent(), 28);
}

TEST_F(CompositeItemTest, PaintingKeepsToTheDevice) {
  TestBoxes boxes;
  for (const char* label : {"1", "2", "3", "4", "5"}) boxes.Add(M(40), label);
  CompositeItem* composite = Compose(boxes, 50);
  ASSERT_EQ(composite->Ascent(), 70);
  RecordingDevice small(96, 96, 100, 30);
  // Makes the small device the current one, so that painting goes there instead of to the
  // fixture's device.
  ScopedCurrentView current(nullptr, &small);
  struct Row {
    const char* name;
    int x;
    int y;
    size_t texts;
  };
  // y is the composite's bottom, and its height is 70. At y 20 the tops are -50, -36, -22, -8 and
  // 6: the lines above the device are painted too, because painting stops only at a line that
  // starts below it. At x -41 the right edge is -1, so nothing is drawn.
  const std::vector<Row> rows = {
      {"left of the device", -41, 70, 0},
      {"right of the device", 101, 70, 0},
      {"above the device", 0, -1, 0},
      // Lines at tops 0, 14 and 28 reach into the 30 units; the rest are not painted.
      {"stops below the device", 0, 70, 3},
      {"partly above", 0, 20, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    small.ClearLogs();
    composite->Paint(row.x, row.y);
    EXPECT_EQ(small.Log().size(), row.texts);
  }
}

TEST_F(CompositeItemTest, AnEmptyCompositeEndsWhereItStarts) {
  TestBoxes owner;
  TestBox* box = owner.Add(M(10));
  // With no boxes the position comes from the owner and the length is 0, so start and end
  // coincide; the owner's width of 10 does not count.
  CompositeItem composite(box, nullptr, 100, 0);
  EXPECT_EQ(composite.FirstLine(), nullptr);
  EXPECT_EQ(composite.StartPos(), box->Position());
  EXPECT_EQ(composite.Length(), 0);
  EXPECT_EQ(composite.EndPos(), composite.StartPos());
  EXPECT_EQ(composite.Width(), 0);
}

}  // namespace
}  // namespace vm
