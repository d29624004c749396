// Lines of display items on the recording device: tab stops, baseline shifts, alignment,
// fitting, hit tests, decorations, change bars, marked ranges and placement.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/DragState.h"
#include "layout/LineBox.h"
#include "layout/TabBox.h"
#include "layout/TabItem.h"
#include "search/RangeList.h"
#include "LayoutFixture.h"
#include "LineTestSupport.h"

namespace vm {
namespace {

using test::TestBox;
using test::TestBoxes;
using test::TestMeasures;

class LineBoxTest : public test::LayoutFixture {
 protected:
  // The line and its items go while the fixture's device is still current, before the base
  // TearDown takes it away.
  void TearDown() override {
    line_.reset();
    test::LayoutFixture::TearDown();
  }
  TestBox* Add(TestMeasures m, std::string label = "") { return boxes_.Add(m, std::move(label)); }
  // A line from the boxes in order.
  LineBox* Line(const std::vector<TestBox*>& boxes, int available = 1000) {
    // Needs at least one box, as a line is built around its first item. The new line replaces the
    // one held in line_, so a pointer from an earlier call is dead afterwards.
    line_ = std::make_unique<LineBox>(TestBoxes::ItemOf(boxes[0]), available);
    for (size_t i = 1; i < boxes.size(); ++i) line_->AddItem(TestBoxes::ItemOf(boxes[i]));
    return line_.get();
  }
  static TestMeasures Wide(int width) {
    TestMeasures m;
    m.width = width;
    return m;
  }

  TestBoxes boxes_;
  std::unique_ptr<LineBox> line_;
};

// widthBefore is where the tab starts, and may be negative to put it left of the indent.
struct TabRow {
  const char* name;
  int dpi;
  int widthBefore;  // 0: the tab begins the line
  int tabWidth;
  int ownStop = 0;  // the tab's own stops (a source tab's columns in a fixed-pitch face)
  int least = 0;    // the narrowest it may be (a blank)
};

// Stops stand every 25 points. At 72 dots per inch a tab at 30 reaches 50, so it is 20 wide. At 96
// a stop is 33 pixels, and a tab at 40 reaches 66, which is 26. With a least width of 4, a tab at
// 48 finds the stop at 50 too near and goes on to 75, which is 27.
TEST_F(LineBoxTest, TabsReachTheNextStop) {
  const std::vector<TabRow> rows = {
      {"72 dpi at 30", 72, 30, 20},
      {"72 dpi at 50", 72, 50, 25},
      {"96 dpi at 40", 96, 40, 26},
      {"begins the line: to the first stop", 72, 0, 25},
      // 25 points are 0 units: no stop, and no division by zero.
      {"2 dpi", 2, 30, 10},
      {"its own stops: eight columns of 6", 72, 30, 18, 48},
      {"its own stops, on a stop: the next", 72, 48, 48, 48},
      {"a stop closer than a blank: the one after", 72, 48, 27, 0, 4},
      {"a stop a blank away is kept", 72, 46, 4, 0, 4},
      // A hanging label leaves the line's start left of its indent.
      {"left of the indent: the stop at the indent", 72, -5, 5},
  };
  for (const TabRow& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingDevice device(row.dpi, row.dpi);
    ScopedCurrentView current(nullptr, &device);
    // Takes only its memory from boxes_ and is not registered there, so this test must destroy it
    // itself.
    auto* tabBox = new (boxes_.Memory()) TabBox(0, nullptr);
    auto* tab = new TabItem(tabBox, row.ownStop, row.least);
    TestBox* after = Add(Wide(7), "after");
    if (row.widthBefore != 0) {
      line_ = std::make_unique<LineBox>(TestBoxes::ItemOf(Add(Wide(row.widthBefore))), 1000);
      line_->AddItem(tab);
    } else {
      line_ = std::make_unique<LineBox>(tab, 1000);
    }
    line_->AddItem(TestBoxes::ItemOf(after));
    EXPECT_EQ(tab->Width(), row.tabWidth);
    EXPECT_EQ(line_->Width(), row.widthBefore + row.tabWidth + 7);
    line_->Paint(0, 0, 1000);
    ASSERT_FALSE(device.Log().empty());
    // A match at position 0 means the log line starts with this text. The blank after the number
    // keeps 5 from matching 50.
    EXPECT_EQ(device.Log().back().rfind("DrawText " + std::to_string(row.widthBefore + row.tabWidth) + " ", 0), 0u)
        << device.Log().back();
    // The line deletes the tab item, which points to tabBox, so it must go before the box does.
    line_.reset();
    tabBox->~TabBox();
  }
}

struct ShiftRow {
  const char* name;
  std::vector<int> shifts;  // of items with ascent 11, descent 3
  int ascent;
  int descent;
};

// A raised item adds to the ascent, 11 + 4 = 15, and a lowered one to the descent, 3 + 2 = 5. The
// first item's measures are taken as they are, so alone and raised by 4 it gives a descent of 3 -
// 4 = -1; a plain second item brings that back to 3.
TEST_F(LineBoxTest, BaselineShiftsGrowTheLine) {
  const std::vector<ShiftRow> rows = {
      {"raised after the first", {0, -4}, 15, 3},
      {"lowered after the first", {0, 2}, 11, 5},
      {"raised first item", {-4}, 15, -1},
      {"raised first item, plain second", {-4, 0}, 15, 3},
      {"no shifts", {0, 0}, 11, 3},
  };
  for (const ShiftRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<TestBox*> boxes;
    for (int shift : row.shifts) {
      TestMeasures m;
      m.shift = shift;
      boxes.push_back(Add(m));
    }
    LineBox* line = Line(boxes);
    EXPECT_EQ(line->Ascent(), row.ascent);
    EXPECT_EQ(line->Descent(), row.descent);
  }
}

TEST_F(LineBoxTest, AlignmentPlacesTheLine) {
  // 16 centres the line, (300 - 200) / 2 = 50, and 32 sets it right, 300 - 200 = 100. For 0 and 48
  // it starts at the left edge.
  const std::vector<std::pair<int, int>> rows = {{16, 50}, {32, 100}, {0, 0}, {48, 0}};
  for (auto [justify, x] : rows) {
    SCOPED_TRACE(justify);
    TestMeasures m = Wide(200);
    m.justify = justify;
    LineBox* line = Line({Add(m, "w")}, 300);
    device_.ClearLogs();
    line->Paint(0, 0, 300);
    EXPECT_EQ(device_.LogText(), "DrawText " + std::to_string(x) + " 11 \"w\" none\n");
    int px = 0;
    int py = 0;
    // The hit test must apply the same offset as painting: 5 pixels past the painted start gives 5
    // within the item.
    EXPECT_NE(line->ItemAtX(x + 5, 0, 300, &px, &py, false), nullptr);
    EXPECT_EQ(px, 5);
  }
}

// The first item is cut from 500 to the 300 available. The second is wider still but is never
// fitted, so the line is 300 + 700 = 1000 and runs over.
TEST_F(LineBoxTest, OnlyAWideFirstItemIsFittedOnce) {
  TestBox* wide = Add(Wide(500));
  TestBox* second = Add(Wide(700));
  LineBox* line = Line({wide, second}, 300);
  EXPECT_EQ(wide->fitCalls, std::vector<int>{300});
  EXPECT_TRUE(second->fitCalls.empty());
  EXPECT_EQ(line->Width(), 1000);

  TestMeasures rigid = Wide(500);
  // A rigid box is asked to fit as well but keeps its width, and it is not asked again.
  rigid.rigid = true;
  TestBox* stiff = Add(rigid);
  EXPECT_EQ(Line({stiff}, 300)->Width(), 500);
  EXPECT_EQ(stiff->fitCalls, std::vector<int>{300});
}

// The second item's top lies 15 - 11 - 2 = 2 below the line's, so y 5 becomes 3 and y 0 becomes
// -2. The right edge still belongs to an item: x 20 hits the first, x 21 the second. Points beyond
// either end go to the nearest item, with a point outside its extent.
TEST_F(LineBoxTest, ItemAtXFindsTheItemAndItsPoint) {
  TestMeasures tall;
  tall.ascent = 15;
  tall.width = 20;
  TestMeasures raised = Wide(30);
  raised.shift = -2;
  TestBox* first = Add(tall);
  TestBox* second = Add(raised);
  LineBox* line = Line({first, second});
  ASSERT_EQ(line->Ascent(), 15);
  struct Row {
    int x;
    int y;
    TestBox* box;
    int px;
    int py;
  };
  // py is the point below the item's top: the line's ascent less the item's, less its shift.
  const std::vector<Row> rows = {
      {0, 0, first, 0, 0}, {20, 5, first, 20, 5}, {21, 5, second, 1, 3}, {50, 15, second, 30, 13},
      {90, 0, second, 70, -2}, {-4, 0, first, -4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    int px = 0;
    int py = 0;
    DisplayItem* item = line->ItemAtX(row.x, row.y, 1000, &px, &py, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Box(), row.box);
    EXPECT_EQ(px, row.px);
    EXPECT_EQ(py, row.py);
  }
}

struct DecorationRow {
  const char* name;
  int kind;
  int ascent;
  int descent;
  int width;
  int shift;
  std::string log;
};

TEST_F(LineBoxTest, DecorationsAndChangeBars) {
  const std::vector<DecorationRow> rows = {
      {"over", 4, 11, 3, 21, 0, "DrawLine 0 1 21 1\n"},
      {"through", 8, 11, 3, 21, 0, "DrawLine 0 7 21 7\n"},
      {"below", 12, 11, 3, 21, 0, "DrawLine 0 12 21 12\n"},
      {"other kind at the baseline", 48, 11, 3, 21, 0, "DrawLine 0 11 21 11\n"},
      {"below a raised item", 12, 11, 3, 21, -4, "DrawLine 0 15 21 15\n"},
      {"no height", 12, 0, 0, 21, 0, ""},
      {"no width", 12, 11, 3, 0, 0, ""},
  };
  for (const DecorationRow& row : rows) {
    SCOPED_TRACE(row.name);
    TestMeasures m;
    m.lineKind = row.kind;
    m.ascent = row.ascent;
    m.descent = row.descent;
    m.width = row.width;
    m.shift = row.shift;
    TestMeasures plain;
    // Without width the first item also leaves the decorated one at x 0, where the expected lines
    // begin.
    plain.width = 0;
    // A plain first item keeps the baseline at 11.
    LineBox* line = Line({Add(plain), Add(m)});
    device_.ClearLogs();
    line->Paint(0, 0, 1000);
    EXPECT_EQ(device_.LogText(), row.log);
  }
  TestMeasures barred;
  // One marked item is enough for a bar along the whole line, from 0 to 11 + 3 = 14, even though
  // the first item has none.
  barred.changeBar = 1;
  LineBox* line = Line({Add(TestMeasures()), Add(barred)});
  device_.ClearLogs();
  line->Paint(0, 0, 1000);
  EXPECT_EQ(device_.LogText(), "DrawLine 3 0 3 14\n");
}

TEST_F(LineBoxTest, PaintRangesHandsEachOverlappingItemTheRecord) {
  TestMeasures first;
  first.spaceBefore = 4;
  first.ascent = 15;
  TestBox* a = Add(first);  // [0, 1)
  TestBox* b = Add(TestMeasures());  // [1, 2)
  TestBox* c = Add(TestMeasures());  // [2, 3)
  LineBox* line = Line({a, b, c});
  RangeList ranges;
  RangeListAdd(ranges, 1, 2);
  RangeListAdd(ranges, 2, 9);
  // The line starts at y 100, so the selection's top is 100 + 4 = 104, its height 15 + 3 - 4 = 14
  // and its baseline 100 + 15 = 115. The range from 2 to 9 runs on past the line's text and is
  // returned, so that painting can continue with it on the next line.
  RangeItem* left = line->PaintRanges(0, 100, 1000, ranges.FirstItem());
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Start(), 2);
  EXPECT_TRUE(a->notes.empty());
  // left, top (line top + space before), height (less the space), baseline, range.
  EXPECT_EQ(b->notes, std::vector<std::string>{"sel 10 104 14 115 1"});
  EXPECT_EQ(c->notes, std::vector<std::string>{"sel 20 104 14 115 2"});

  RangeList early;
  RangeListAdd(early, 0, 1);
  // This range ends inside the line, so nothing is left over for the next one.
  EXPECT_EQ(line->PaintRanges(0, 0, 1000, early.FirstItem()), nullptr);
}

TEST_F(LineBoxTest, PlaceItemsTellsEveryItemWhereItStands) {
  TestMeasures first;
  first.spaceBefore = 4;
  first.ascent = 15;
  TestMeasures raised;
  raised.shift = -2;
  TestBox* a = Add(first);
  TestBox* b = Add(raised);
  LineBox* line = Line({a, b});
  // The baseline is 100 + 15 = 115, and the second item, raised by 2, is told 113. The text ascent
  // leaves out the space before: 15 - 4 = 11.
  line->PlaceItems(5, 100, 1000, 7, 99);
  // x, baseline plus shift, kind, argument, then the line's text ascent and descent.
  EXPECT_EQ(a->notes, std::vector<std::string>{"5 115 7 99 line 11 3"});
  EXPECT_EQ(b->notes, std::vector<std::string>{"15 113 7 99 line 11 3"});
}

TEST_F(LineBoxTest, PaintingTheDragItemMovesItsTrack) {
  TestBox* a = Add(TestMeasures());
  TestBox* b = Add(TestMeasures());
  LineBox* line = Line({a, b});
  // This state is shared by the whole program, so the test must reset it at the end or later tests
  // would inherit the drag.
  DragState& drag = TheDragState();
  drag.stage = DragState::kPressed;
  drag.hasTrack = true;
  DragState::SetItem(line->LastItem());
  // The drag item comes after one that is 10 wide, so its track moves to x 30 + 10 = 40 and to the
  // baseline 50 + 11 = 61. The redraw flag tells that the feedback has been painted over.
  line->Paint(30, 50, 1000);
  EXPECT_TRUE(drag.redraw);
  EXPECT_EQ(drag.track.x, 40);
  EXPECT_EQ(drag.track.y, 61);
  line_.reset();
  // Deleting the drag item cleared it.
  EXPECT_EQ(DragState::Item(), nullptr);
  drag.Reset();
  EXPECT_FALSE(drag.hasTrack);
}

}  // namespace
}  // namespace vm
