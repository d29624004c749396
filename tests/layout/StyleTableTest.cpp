// Style-sheet tables: cells gathered from the styles' TABLE values, columns fitted between the
// cells' least and natural widths, the box and the item reaching the boxes inside their cells,
// and the print split into runs of rows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "layout/CalsTableBox.h"
#include "layout/CurrentView.h"
#include "layout/PaintSpan.h"
#include "layout/RecordingDevice.h"
#include "layout/StyleTableBox.h"
#include "layout/StyleTableItem.h"
#include "search/RangeList.h"
#include "style/Format.h"
#include "support/FixedFontGuard.h"
#include "support/TestBox.h"
#include "FormatterFixture.h"
#include "InvertedRows.h"
#include "MarksFrom.h"

namespace vm {
namespace {

// The styles' TABLE values.
constexpr uint8_t kTbl = 1;
constexpr uint8_t kTblNoLines = 2;
constexpr uint8_t kRow = 4;
constexpr uint8_t kCell = 5;
constexpr uint8_t kCell1 = 6;
constexpr uint8_t kPlacedCell = 13;

class StyleTableTest : public test::FormatterFixture {
 protected:
  void SetUp() override {
    FormatterFixture::SetUp();
    current_.emplace(nullptr, &device_);
    AddBlock("T")->SetTableKind(kTbl);
    AddBlock("N")->SetTableKind(kTblNoLines);
    Add("R")->SetTableKind(kRow);
    Add("C")->SetTableKind(kCell);
    Add("C1")->SetTableKind(kCell1);
    Add("SQ")->SetTableKind(kPlacedCell);
    AddBlock("P");
  }
  void TearDown() override {
    current_.reset();
    FormatterFixture::TearDown();
  }

  StyleTableBox* Formatted(const std::string& description) {
    Build(description);
    DocDisplay* display = FormatterFixture::Formatted();
    for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
      if (auto* table = dynamic_cast<StyleTableBox*>(box)) return table;
    return nullptr;
  }
  void Drop() {
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
  // Each cell as "row,column+rows+columns".
  static std::string Cells(StyleTableBox* table) {
    std::string text;
    for (StyleTableCell* cell = table->FirstCell(); cell; cell = cell->Next()) {
      if (!text.empty()) text += " ";
      text += std::to_string(cell->row) + "," + std::to_string(cell->column) + "+" +
              std::to_string(cell->extraRows) + "+" + std::to_string(cell->extraColumns);
    }
    return text;
  }
  static std::string Join(const std::vector<int>& values) {
    std::string text;
    for (int value : values) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
  }

  test::FixedFontGuard fonts_;
  RecordingDevice device_{72, 72, 400, 2000};
  std::optional<ScopedCurrentView> current_;
};

TEST_F(StyleTableTest, CellsTakeTheirPlacesFromTheStyles) {
  struct Case {
    const char* what;
    const char* document;
    const char* cells;
  };
  const Case cases[] = {
      // Each ROW starts the next row: the first ROW's cells lie in row 1.
      {"rows of cells; the last CELL of a row reaches the table's last column",
       "<DOC><T><R><C1>a</C1><C1>b</C1><C1>c</C1></R><R><C1>d</C1><C>e</C></R></T></DOC>",
       "1,0+0+0 1,1+0+0 1,2+0+0 2,0+0+0 2,1+0+1"},
      {"text before a cell element joins that cell; text alone makes a cell of its own",
       "<DOC><T>first<R><C1>a</C1></R><R>lead<C1>b</C1></R></T></DOC>",
       "0,0+0+0 1,0+0+0 2,0+0+0"},
      {"placed cells at their rows and columns with spans",
       "<DOC><T><SQ ROWSTART=1 COLSTART=1 ROWSPAN=2>x</SQ><SQ>y</SQ><SQ ROWSTART=2 COLSTART=2>z</SQ></T></DOC>",
       "0,0+1+0 0,1+0+0 1,1+0+0"},
  };
  for (const Case& c : cases) {
    StyleTableBox* table = Formatted(c.document);
    ASSERT_NE(table, nullptr) << c.what;
    EXPECT_EQ(Cells(table), c.cells) << c.what;
    Drop();
  }
}

// A CALS table in a style table, in a cell or between cells, lands in a cell with the break
// before it; nothing but cells joins the table's cell list.
TEST_F(StyleTableTest, CalsTableInsideLandsInACell) {
  AddBlock("TABLE")->SetTableKind(3);
  const std::string cals = "<TABLE><TGROUP COLS=1><TBODY><ROW><ENTRY>x</ENTRY></ROW></TBODY></TGROUP></TABLE>";
  struct Case {
    const char* what;
    std::string document;
    const char* cells;
  };
  const Case cases[] = {
      {"between cells: a cell of its own", "<DOC><T><R><C1>a</C1></R>" + cals + "</T></DOC>",
       "1,0+0+0 1,1+0+0"},
      {"inside a cell after its text", "<DOC><T><R><C1>a" + cals + "</C1></R></T></DOC>", "1,0+0+0"},
  };
  for (const Case& c : cases) {
    StyleTableBox* table = Formatted(c.document);
    ASSERT_NE(table, nullptr) << c.what;
    EXPECT_EQ(Cells(table), c.cells) << c.what;
    int found = 0;
    for (StyleTableCell* cell = table->FirstCell(); cell; cell = cell->Next())
      for (LayoutBox* box = cell->FirstBox(); box; box = box->Next())
        if (dynamic_cast<CalsTableBox*>(box)) ++found;
    EXPECT_EQ(found, 1) << c.what;
    Drop();
  }
}

// Columns grow from their least widths towards their natural ones, each by its share of the
// room between; a table never goes below its least width nor past its natural one. Edges follow
// the cells' lines as broken, so a table fitted between the two may come out narrower.
TEST_F(StyleTableTest, ColumnsShareTheRoomBetweenLeastAndNaturalWidths) {
  StyleTableBox* table = Formatted(
      "<DOC><T><R><C1>alpha beta gamma</C1><C1>x</C1><C1>one two</C1></R></T></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  auto* item = new StyleTableItem(table);
  const int least = item->MinWidth();
  const int natural = item->MaxWidth();
  ASSERT_LT(least, natural);
  struct Case {
    int width;
    int least;
    int most;
  };
  const int between = (least + natural) / 2;
  const Case cases[] = {{natural + 50, natural, natural}, {natural, natural, natural}, {between, least, between},
                        {least, least, least}, {least - 20, least, least}, {0, least, least}};
  for (const Case& c : cases) {
    item->FitWidth(c.width);
    SCOPED_TRACE("width " + std::to_string(c.width) + " edges " + Join(item->ColumnEdges()) + " tops " +
                 Join(item->RowTops()));
    EXPECT_GE(item->Width(), c.least);
    EXPECT_LE(item->Width(), c.most);
    // Every cell's lines fit its column.
    for (const auto& cell : item->Cells()) {
      int l = 0, t = 0, r = 0, b = 0;
      item->RectOf(*cell, &l, &t, &r, &b);
      EXPECT_LE(cell->ContentWidth(), r - l);
      EXPECT_GE(r - l, cell->MinWidth());
      EXPECT_LE(cell->ContentHeight(), b - t);
    }
  }
  // Narrowest, the first column breaks its words onto lines of their own: the row grows.
  item->FitWidth(least);
  const int tall = item->Ascent();
  item->FitWidth(natural);
  EXPECT_GT(tall, item->Ascent());
  item->Release();
}

// Runs of rows as "first-last", the last marked "!".
std::string Runs(NodeList& slices) {
  std::string text;
  for (auto* node = slices.First(); node; node = node->Next()) {
    auto* run = static_cast<StyleTableRowItem*>(node);
    if (!text.empty()) text += " ";
    text += std::to_string(run->First()) + "-" + std::to_string(run->Last()) + (run->IsLastSlice() ? "!" : "");
  }
  return text;
}

TEST_F(StyleTableTest, PagesCutBetweenRowsNoCellSpans) {
  // Six rows 14 high; a placed cell spans rows 1 and 2. A slice that goes on from or to another
  // page has a gap of 8 there.
  const std::string six =
      "<DOC><T><SQ ROWSTART=1 COLSTART=1>a</SQ><SQ ROWSTART=2 COLSTART=1 ROWSPAN=2>b</SQ>"
      "<SQ ROWSTART=2 COLSTART=2>b2</SQ>"
      "<SQ ROWSTART=3 COLSTART=2>c</SQ><SQ ROWSTART=4 COLSTART=1>d</SQ><SQ ROWSTART=5 COLSTART=1>e</SQ>"
      "<SQ ROWSTART=6 COLSTART=1>f</SQ></T></DOC>";
  struct Case {
    const char* what;
    std::string document;
    int spaceLeft;
    int page;
    const char* runs;
  };
  const Case cases[] = {
      {"the whole table fits", six, 500, 500, "0-5!"},
      {"one row a page with its gaps; rows 1 and 2 stay together", six, 30, 30, "0-0 1-2 3-3 4-4 5-5!"},
      {"two rows a page, never cut between rows 1 and 2", six, 44, 44, "0-0 1-2 3-4 5-5!"},
      {"more room on the first page", six, 60, 30, "0-2 3-3 4-4 5-5!"},
      {"no room at all on the first page still takes a row", six, 0, 30, "0-0 1-2 3-3 4-4 5-5!"},
      {"a span taller than the page is one run however tall",
       "<DOC><T><SQ ROWSTART=1 COLSTART=1 ROWSPAN=5>a</SQ><SQ ROWSTART=6 COLSTART=1>b</SQ></T></DOC>", 15, 15,
       "0-4 5-5!"},
      {"rows far apart keep the document's numbers; the empty rows between are one run",
       "<DOC><T><SQ ROWSTART=1 COLSTART=1>a</SQ><SQ ROWSTART=900000 COLSTART=1>b</SQ></T></DOC>", 15, 15,
       "0-0 1-899998 899999-899999!"},
  };
  for (const Case& c : cases) {
    StyleTableBox* table = Formatted(c.document);
    ASSERT_NE(table, nullptr) << c.what;
    {
      ScopedLayoutDocument reading(doc_);
      auto* item = new StyleTableItem(table);
      NodeList slices;
      item->SplitToWidth(c.spaceLeft, c.page, slices);
      EXPECT_EQ(Runs(slices), c.runs) << c.what << " tops " << Join(item->RowTops());
      // Together the runs paint the table once.
      int height = 0;
      for (auto* node = slices.First(); node; node = node->Next())
        height += static_cast<StyleTableRowItem*>(node)->Ascent() + static_cast<StyleTableRowItem*>(node)->Descent();
      EXPECT_GE(height, item->Ascent()) << c.what;
      slices.DeleteAll();
    }
    Drop();
  }
}

// Columns and rows that no cell starts or ends in take no room, so a cell placed a million
// columns and rows away makes a grid of a few columns and rows, laid out as if it were adjacent.
TEST_F(StyleTableTest, FarPlacedCellsMakeASmallGrid) {
  StyleTableBox* near =
      Formatted("<DOC><T><SQ ROWSTART=1 COLSTART=1>a</SQ><SQ ROWSTART=2 COLSTART=2>far</SQ></T></DOC>");
  ASSERT_NE(near, nullptr);
  int nearWidth = 0;
  int nearHeight = 0;
  {
    ScopedLayoutDocument reading(doc_);
    auto* item = new StyleTableItem(near);
    nearWidth = item->Width();
    nearHeight = item->Ascent();
    item->Release();
  }
  Drop();
  StyleTableBox* far = Formatted(
      "<DOC><T><SQ ROWSTART=1 COLSTART=1>a</SQ>"
      "<SQ ROWSTART=1000000 COLSTART=1000000 COLSPAN=1048576 ROWSPAN=1048576>far</SQ></T></DOC>");
  ASSERT_NE(far, nullptr);
  {
    ScopedLayoutDocument reading(doc_);
    auto* item = new StyleTableItem(far);
    EXPECT_LE(item->Columns(), 3);
    EXPECT_LE(item->Rows(), 3);
    EXPECT_EQ(item->Width(), nearWidth);
    EXPECT_EQ(item->Ascent(), nearHeight);
    item->Release();
  }
  Drop();
}

// A graphic replaced (notice 15) reaches the boxes inside the cells; the item's notices and
// marked ranges reach each cell's items at the cell's place.
TEST_F(StyleTableTest, NoticesReachTheBoxesInsideCells) {
  Build("<DOC><T><R><C1>x</C1><C1>y</C1></R></T></DOC>");
  Arena arena;
  auto* table = new (arena) StyleTableBox(Find("T"), 0, nullptr, 0);
  test::TestMeasures measures;
  measures.width = 30;
  auto* left = new (arena) test::TestBox(0, measures, "left");
  auto* right = new (arena) test::TestBox(1, measures, "right");
  auto* first = new StyleTableCell(Find("C1"), 0, 0, 0, 0, 0);
  first->boxes.Append(left);
  auto* second = new StyleTableCell(Find("C1"), 0, 0, 1, 0, 0);
  second->boxes.Append(right);
  table->Cells().Append(first);
  table->Cells().Append(second);
  EXPECT_EQ(table->Notify(0, 0, 15, 7), 0);
  EXPECT_EQ(left->notes.size(), 1u);
  EXPECT_EQ(right->notes.size(), 1u);
  table->Notify(0, 0, 5, 0);
  EXPECT_EQ(left->notes.size(), 1u);

  left->notes.clear();
  right->notes.clear();
  {
    ScopedLayoutDocument reading(doc_);
    auto* item = new StyleTableItem(table);
    // The item's baseline is its bottom: the row's top is at y - height.
    item->Notify(100, 200, item->Ascent(), 0, 17, 42);
    ASSERT_EQ(left->notes.size(), 1u);
    ASSERT_EQ(right->notes.size(), 1u);
    EXPECT_EQ(left->notes[0].substr(0, 4), "100 ");
    EXPECT_EQ(right->notes[0].substr(0, 4), std::to_string(100 + item->ColumnEdges()[1]) + " ");
    EXPECT_NE(left->notes[0].find(" 17 42"), std::string::npos) << left->notes[0];

    // A marked range over the second cell's text (a search hit) is painted in that cell only,
    // at the cell's left edge.
    left->notes.clear();
    right->notes.clear();
    RangeList marks;
    RangeListAdd(marks, 1, 2);
    PaintSpan span;
    span.left = 100;
    span.baseline = 200;
    span.range = marks.FirstItem();
    item->PaintSelection(&span);
    EXPECT_TRUE(left->notes.empty());
    ASSERT_EQ(right->notes.size(), 1u);
    EXPECT_EQ(right->notes[0].substr(0, 8), "sel " + std::to_string(100 + item->ColumnEdges()[1]) + " ")
        << right->notes[0];
    item->Release();
  }
  table->~StyleTableBox();
}

// On screen a style table paints and marks the cells of the rows the device shows: exactly what
// painting every row draws there, and the marks a walk over every cell from the first mark shows
// (the whole table on a tall device), wherever the table lies across the device's edges. Cells
// join up to seven rows from above the top edge, some rows are two lines high, and the second
// column's cells come in the document from the last row up, so cell order is not row order.
TEST_F(StyleTableTest, TheScreenPaintsAndMarksTheRowsItShowsAsEveryRowWould) {
  std::string first, second;
  for (int r = 1; r <= 60; ++r) {
    if (r % 17 == 3)
      first += "<SQ ROWSTART=" + std::to_string(r) + " COLSTART=1 ROWSPAN=7>r" + std::to_string(r) + "</SQ>";
    else if (r % 17 < 3 || r % 17 > 9)
      first += "<SQ ROWSTART=" + std::to_string(r) + " COLSTART=1>r" + std::to_string(r) + "</SQ>";
    second = "<SQ ROWSTART=" + std::to_string(r) + " COLSTART=2>" + (r % 5 == 0 ? "<P>x y</P><P>z</P>" : "w v") +
             "</SQ>" + second;
  }
  StyleTableBox* table = Formatted("<DOC><T>" + first + second + "</T><P>after the table</P></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  auto* item = new StyleTableItem(table);
  ASSERT_EQ(item->Rows(), 60);
  const int height = item->Ascent();
  ASSERT_GT(height, 600);
  const int32_t end = item->EndPos();
  RangeList marks;
  test::SpreadMarks(marks, static_cast<int32_t>(doc_->TextLength()));
  const int below = height + 200;
  RecordingDevice window(72, 72, 400, 60);
  RecordingDevice whole(72, 72, 400, below + height + 200);
  auto use = [&](RecordingDevice& device) {
    current_.reset();
    current_.emplace(nullptr, &device);
    device.ClearLogs();
  };
  auto mark = [&](RecordingDevice& device, int y, const RangeList* list) {
    use(device);
    return test::PaintMarksFrom(*item, marks.FirstItem(), y, list, end);
  };
  int painted = 0;
  int marked = 0;
  for (int y = -10; y < height + 80; y += 3) {
    SCOPED_TRACE(y);
    use(window);
    item->Paint(0, y);
    const std::vector<std::string> shown = window.Log();
    window.ClearLogs();
    item->PaintRows(0, y - height, 0, INT32_MAX);
    const std::vector<std::string> rows = window.Log();
    // Then only the table's own rules.
    ASSERT_GE(shown.size(), rows.size());
    ASSERT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(rows.size())), rows);
    ASSERT_LE(shown.size() - rows.size(), 4u);
    for (size_t i = rows.size(); i < shown.size(); ++i) EXPECT_EQ(shown[i].rfind("DrawLine ", 0), 0u) << shown[i];
    painted += rows.empty() ? 0 : 1;
    // In the table's cell order: the first column's cells, then the second's from the last row up.
    bool second = false;
    int above = INT_MAX;
    for (const std::string& line : rows) {
      int x = 0, baseline = 0;
      char word[8] = "";
      if (std::sscanf(line.c_str(), "DrawText %d %d \"%7[^\"]", &x, &baseline, word) != 3) continue;
      if (x < item->ColumnEdges()[1]) {
        ASSERT_FALSE(second) << line;
      } else {
        second = true;
        if (word[0] != 'w') continue;
        ASSERT_LT(baseline, above) << line;
        above = baseline;
      }
    }

    RangeItem* next = mark(window, y, &marks);
    const std::vector<std::string> inverted = test::InvertedRows(window.Log(), 0, 60);
    ASSERT_EQ(next, mark(whole, below + y, nullptr));
    ASSERT_EQ(inverted, test::InvertedRows(whole.Log(), below, below + 60));
    marked += inverted.empty() ? 0 : 1;
  }
  EXPECT_GT(painted, 100);
  EXPECT_GT(marked, 100);
  item->Release();
  current_.reset();
  current_.emplace(nullptr, &device_);
}

}  // namespace
}  // namespace vm
