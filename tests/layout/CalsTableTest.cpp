// CALS tables: column widths read, grids built from TGROUPs, sections, rows and entries, the
// grid laid out on a recording device, hit tests and positions inside cells, copying, the box
// forwarding to the boxes of its cells, and the page split with repeated head and foot rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layout/CalsTableBox.h"
#include "layout/CalsTableBuilder.h"
#include "layout/CalsTableItem.h"
#include "layout/CurrentView.h"
#include "layout/LineBox.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/PaintSpan.h"
#include "layout/RecordingDevice.h"
#include "search/RangeList.h"
#include "style/Format.h"
#include "support/FixedFontGuard.h"
#include "support/TestBox.h"
#include "FormatterFixture.h"
#include "InvertedRows.h"
#include "MarksFrom.h"

namespace vm {
namespace {

TEST(ParseColWidthTest, ReadsFixedAndProportionalParts) {
  struct Case {
    const char* text;
    int32_t fixed;
    int32_t proportional;
  };
  const Case cases[] = {
      {"1.5in", 1080, 0},
      {"2*", 0, 20},
      {"*", 0, 10},
      {"2*+3pt", 30, 20},
      {"2* + 3pt", 30, 20},
      // Not a unit (picas are "pi"): the whole value is one star.
      {"3pc", 0, 10},
      {"3pi", 360, 0},
      // No unit: inches, as existing documents expect.
      {"12", 8640, 0},
      {"", 0, 10},
      {nullptr, 0, 10},
      {"1.25cm", 354, 0},
      {"10MM", 283, 0},
      // Decimals past the second are ignored.
      {"2.999in", 2152, 0},
      {"1.5*", 0, 15},
      {"4pt+x", 0, 10},
  };
  for (const Case& c : cases) {
    int32_t fixed = -1;
    int32_t proportional = -1;
    ParseColWidth(c.text, &fixed, &proportional);
    EXPECT_EQ(fixed, c.fixed) << (c.text ? c.text : "(none)");
    EXPECT_EQ(proportional, c.proportional) << (c.text ? c.text : "(none)");
  }
}

class CalsTableTest : public test::FormatterFixture {
 protected:
  void SetUp() override {
    FormatterFixture::SetUp();
    current_.emplace(nullptr, &device_);
    Style* table = AddBlock("TABLE");
    table->SetTableKind(3);
    entry_ = AddBlock("ENTRY");
    AddBlock("P");
  }
  void TearDown() override {
    current_.reset();
    FormatterFixture::TearDown();
  }

  CalsTableBox* TableOf(DocDisplay* display) {
    for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
      if (auto* table = dynamic_cast<CalsTableBox*>(box)) return table;
    return nullptr;
  }
  CalsTableBox* Formatted(const std::string& description) {
    Build(description);
    display_ = FormatterFixture::Formatted();
    return TableOf(display_);
  }
  // Per grid "grid C x R:" and each cell "column,row+columns+rows/flags/section".
  static std::string Cells(CalsTableBox* table) {
    std::string text;
    for (CalsGrid* grid = table->FirstGrid(); grid; grid = grid->Next()) {
      text += "grid " + std::to_string(grid->columns) + "x" + std::to_string(grid->rows) + ":";
      for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next()) {
        char flags[8];
        std::snprintf(flags, sizeof flags, "%02x", cell->flags);
        text += " " + std::to_string(cell->column) + "," + std::to_string(cell->row) + "+" +
                std::to_string(cell->extraColumns) + "+" + std::to_string(cell->extraRows) + "/" + flags + "/" +
                std::to_string(cell->section);
        if (cell->group != 0) text += "g" + std::to_string(cell->group);
      }
      text += "\n";
    }
    return text;
  }
  std::string CellText(CalsTableBox* table, int index) {
    ScopedLayoutDocument reading(doc_);
    int n = 0;
    for (CalsGrid* grid = table->FirstGrid(); grid; grid = grid->Next()) {
      for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next(), ++n) {
        if (n != index) continue;
        std::string text;
        for (LayoutBox* box = cell->FirstBox(); box; box = box->Next()) {
          int32_t length = box->TextLength();
          if (length <= 0) continue;
          std::string part(static_cast<size_t>(length), '\0');
          box->CopyText(box->Position(), box->Position() + length, part.data());
          text += part;
        }
        return text;
      }
    }
    return "";
  }

  // The texts drawn, each as "x,baseline:text", in the order drawn.
  std::string DrawnTexts() const {
    std::string texts;
    for (const std::string& call : device_.Log()) {
      if (call.rfind("DrawText ", 0) != 0) continue;
      const size_t quote = call.find('"');
      std::string at = call.substr(9, quote - 10);
      at[at.find(' ')] = ',';
      texts += (texts.empty() ? "" : " ") + at + ":" + call.substr(quote + 1, call.find('"', quote + 1) - quote - 1);
    }
    return texts;
  }
  // The first grid's column right edges.
  static std::string RightEdges(const CalsTableItem& item) {
    std::string edges;
    for (int edge : item.Grids().front().right) edges += (edges.empty() ? "" : " ") + std::to_string(edge);
    return edges;
  }

  test::FixedFontGuard fonts_;
  RecordingDevice device_{72, 72, 400, 2000};
  std::optional<ScopedCurrentView> current_;
  DocDisplay* display_ = nullptr;
  Style* entry_ = nullptr;
};

// Flags: 0x10 left, 0x20 right, 0x40 top, 0x80 bottom rule; 1 left, 2 right, 3 centre; 4 middle.
TEST_F(CalsTableTest, EntriesTakeTheirPlacesSpansAndRules) {
  struct Case {
    const char* what;
    const char* document;
    const char* cells;
  };
  const Case cases[] = {
      {"three columns, one COLSPEC, a short row and a span past the last row",
       "<DOC><TABLE><TGROUP COLS=3><COLSPEC COLNAME=a COLWIDTH=1in></COLSPEC>"
       "<TBODY><ROW><ENTRY>x</ENTRY><ENTRY MOREROWS=5>y</ENTRY><ENTRY>z</ENTRY></ROW>"
       "<ROW><ENTRY>u</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       "grid 3x2: 0,0+0+0/f0/1 1,0+0+1/e0/1 2,0+0+0/e0/1 0,1+0+0/b0/1 2,1+0+0/a0/1\n"},
      {"a head with its own columns, and a foot written before the body",
       "<DOC><TABLE><TGROUP COLS=2><THEAD><COLSPEC COLWIDTH=2in></COLSPEC><ROW><ENTRY>h</ENTRY><ENTRY>i</ENTRY>"
       "</ROW></THEAD><TFOOT><ROW><ENTRY>f</ENTRY><ENTRY>g</ENTRY></ROW></TFOOT>"
       "<TBODY><ROW><ENTRY>b</ENTRY><ENTRY>c</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       "grid 2x1: 0,0+0+0/f0/0 1,0+0+0/e0/0\n"
       "grid 2x2: 0,0+0+0/b0/1 1,0+0+0/a0/1 0,1+0+0/b0/2 1,1+0+0/a0/2\n"},
      {"sides only, no column rules, named spans",
       "<DOC><TABLE FRAME=SIDES COLSEP=0><TGROUP COLS=3><COLSPEC COLNAME=a></COLSPEC><COLSPEC COLNAME=b>"
       "</COLSPEC><COLSPEC COLNAME=c></COLSPEC><SPANSPEC SPANNAME=bc NAMEST=b NAMEEND=c ALIGN=CENTER></SPANSPEC>"
       "<TBODY><ROW><ENTRY NAMEST=a NAMEEND=b>ab</ENTRY><ENTRY>c</ENTRY></ROW>"
       "<ROW><ENTRY>a</ENTRY><ENTRY SPANNAME=bc>bc</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       "grid 3x2: 0,0+1+0/90/1 2,0+0+0/a0/1 0,1+0+0/10/1 1,1+1+0/23/1\n"},
      {"a NAMEEND left of NAMEST, a negative and an unreadable MOREROWS, an unknown FRAME",
       "<DOC><TABLE FRAME=BOX><TGROUP COLS=2><COLSPEC COLNAME=a></COLSPEC><COLSPEC COLNAME=b></COLSPEC>"
       "<TBODY><ROW><ENTRY NAMEST=b NAMEEND=a MOREROWS=-2>x</ENTRY></ROW>"
       "<ROW><ENTRY MOREROWS=two>y</ENTRY><ENTRY>z</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       "grid 2x2: 0,0+0+0/f0/1 1,0+0+0/e0/1 0,1+0+0/b0/1 1,1+0+0/a0/1\n"},
      {"a hidden row, alignment and vertical alignment inherited, an ENTRYTBL formatted as an entry",
       "<DOC><TABLE><TGROUP COLS=2 ALIGN=RIGHT><TBODY VALIGN=MIDDLE><ROW><ENTRY>a</ENTRY><ENTRYTBL>b</ENTRYTBL>"
       "</ROW><ROW><ENTRY>gone</ENTRY></ROW><ROW><ENTRY ALIGN=JUSTIFY VALIGN=TOP>c</ENTRY><ENTRY>d</ENTRY></ROW>"
       "</TBODY></TGROUP></TABLE></DOC>",
       "grid 2x2: 0,0+0+0/f6/1 1,0+0+0/e6/1 0,1+0+0/b1/1 1,1+0+0/a6/1\n"},
      {"COLS absent: the leading COLSPECs count, a second TGROUP",
       "<DOC><TABLE><TGROUP><COLSPEC></COLSPEC><COLSPEC></COLSPEC><TBODY><ROW><ENTRY>a</ENTRY></ROW></TBODY>"
       "</TGROUP><TGROUP COLS=1><TBODY><ROW><ENTRY>b</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       "grid 2x1: 0,0+0+0/f0/1 1,0+0+0/e0/1\ngrid 1x1: 0,0+0+0/b0/1g1\n"},
  };
  // A row between the first and the last of its section is hidden.
  sheet_->AddStyle(new Style("ROW", kOccurMiddle))->SetVisible(Format::kVisibleHide);
  for (const Case& c : cases) {
    CalsTableBox* table = Formatted(c.document);
    ASSERT_NE(table, nullptr) << c.what;
    EXPECT_EQ(Cells(table), c.cells) << c.what;
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
}


TEST_F(CalsTableTest, SurplusEntriesJoinTheRowsLastCellAndCoverNothing) {
  // Two rows of three entries in two columns: the third entry's text follows the second's in the
  // second cell (after a blank on paper and screen; copied text joins cells without one); the
  // next row still has both its cells and their rules (no hole, nothing stacked).
  CalsTableBox* table = Formatted(
      "<DOC><TABLE><TGROUP COLS=2><TBODY><ROW><ENTRY>a</ENTRY><ENTRY>Driver</ENTRY><ENTRY>Notes</ENTRY></ROW>"
      "<ROW><ENTRY>c</ENTRY><ENTRY>d</ENTRY><ENTRY MOREROWS=1>e</ENTRY></ROW>"
      "<ROW><ENTRY>f</ENTRY><ENTRY>g</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Cells(table), "grid 2x3: 0,0+0+0/f0/1 1,0+0+0/e0/1 0,1+0+0/b0/1 1,1+0+0/a0/1 0,2+0+0/b0/1 1,2+0+0/a0/1\n");
  EXPECT_EQ(CellText(table, 1), "DriverNotes");
  EXPECT_EQ(CellText(table, 3), "de");
  EXPECT_EQ(CellText(table, 5), "g");
}

// Where the surplus entry's words are drawn, entries running on as the DocBook sheet has them:
// one blank after the cell's own text, never glued to it.
TEST_F(CalsTableTest, ASurplusEntryIsDrawnOneBlankAfterTheCellsText) {
  entry_->SetBreakBefore(0);
  entry_->SetBreakAfter(0);
  struct Case {
    const char* what;
    const char* row;
    const char* drawn;
  };
  const Case cases[] = {
      {"after the cell's text", "<ENTRY>a</ENTRY><ENTRY>Driver</ENTRY><ENTRY>Notes</ENTRY>",
       "0,-3:a 100,-3:Driver 133,-3:  136,-3:Notes"},
      {"in an empty last cell", "<ENTRY>a</ENTRY><ENTRY></ENTRY><ENTRY>Notes</ENTRY>", "0,-3:a 100,-3:Notes"},
  };
  for (const Case& c : cases) {
    CalsTableBox* table = Formatted(std::string("<DOC><TABLE><TGROUP COLS=2><COLSPEC COLWIDTH=100pt></COLSPEC>"
                                                "<COLSPEC COLWIDTH=100pt></COLSPEC><TBODY><ROW>") +
                                    c.row + "</ROW></TBODY></TGROUP></TABLE></DOC>");
    ASSERT_NE(table, nullptr) << c.what;
    {
      ScopedLayoutDocument reading(doc_);
      auto* item = new CalsTableItem(table);
      device_.ClearLogs();
      item->Paint(0, 0);
      EXPECT_EQ(DrawnTexts(), c.drawn) << c.what;
      item->Release();
    }
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
}

// The grid of the table's one item at a line width: column right edges, row bottoms, width.
struct GridFigures {
  std::string right;
  std::string bottom;
  int width;
};

TEST_F(CalsTableTest, ColumnsShareTheWidthByTheirColumnWidths) {
  // The fixed-metric font at 72 dpi: lines 14 high; every cell at least 12.
  struct Case {
    const char* what;
    const char* document;
    int width;
    GridFigures expected;
  };
  const Case cases[] = {
      {"a fixed column keeps its width whatever its words",
       "<DOC><TABLE><TGROUP COLS=2><COLSPEC COLWIDTH=30pt></COLSPEC><COLSPEC COLWIDTH=50pt></COLSPEC><TBODY><ROW>"
       "<ENTRY>Extraordinarily</ENTRY><ENTRY>b</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       400, {"30 80", "14", 80}},
      {"2* beside 1* share what the fixed column leaves",
       "<DOC><TABLE><TGROUP COLS=3><COLSPEC COLWIDTH=100pt></COLSPEC><COLSPEC COLWIDTH=2*></COLSPEC>"
       "<COLSPEC COLWIDTH=1*></COLSPEC><TBODY><ROW><ENTRY>a</ENTRY><ENTRY>b</ENTRY><ENTRY>c</ENTRY></ROW>"
       "</TBODY></TGROUP></TABLE></DOC>",
       400, {"100 300 400", "14", 400}},
      {"no room left: proportional columns get none, the table overflows to its least width",
       "<DOC><TABLE><TGROUP COLS=2><COLSPEC COLWIDTH=300pt></COLSPEC><COLSPEC COLWIDTH=*></COLSPEC><TBODY><ROW>"
       "<ENTRY>a</ENTRY><ENTRY></ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       200, {"300 300", "14", 300}},
      {"a table narrower than its content keeps its least width",
       "<DOC><TABLE><TGROUP COLS=2><TBODY><ROW><ENTRY>Twelve chars</ENTRY><ENTRY>Elevenchars</ENTRY></ROW>"
       "</TBODY></TGROUP></TABLE></DOC>",
       60, {"63 126", "28", 126}},
      {"a cell in the middle of a row made tall by its neighbour; every row 12 high at least",
       "<DOC><TABLE><TGROUP COLS=2><COLSPEC COLWIDTH=40pt></COLSPEC><COLSPEC COLWIDTH=40pt></COLSPEC><TBODY>"
       "<ROW><ENTRY VALIGN=MIDDLE>a</ENTRY><ENTRY>one two three four</ENTRY></ROW><ROW><ENTRY></ENTRY></ROW>"
       "</TBODY></TGROUP></TABLE></DOC>",
       400, {"40 80", "56 68", 80}},
      {"a table with short cells fitted to less room keeps its natural width",
       "<DOC><TABLE><TGROUP COLS=2><TBODY><ROW><ENTRY>ab</ENTRY><ENTRY>cd</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       300, {"12 24", "14", 24}},
      {"a page-wide table takes all the room it is fitted to",
       "<DOC><TABLE PGWIDE=1><TGROUP COLS=2><TBODY><ROW><ENTRY>ab</ENTRY><ENTRY>cd</ENTRY></ROW></TBODY></TGROUP>"
       "</TABLE></DOC>",
       300, {"150 300", "14", 300}},
  };
  for (const Case& c : cases) {
    CalsTableBox* table = Formatted(c.document);
    ASSERT_NE(table, nullptr) << c.what;
    {
      ScopedLayoutDocument reading(doc_);
      // Laid out at the device's width; a line fits it only when it is wider than the room.
      auto* item = new CalsTableItem(table);
      if (item->Width() > c.width) item->FitWidth(c.width);
      const CalsGridLayout& grid = item->Grids().front();
      std::string bottom;
      for (int edge : grid.bottom) bottom += (bottom.empty() ? "" : " ") + std::to_string(edge);
      EXPECT_EQ(RightEdges(*item), c.expected.right) << c.what;
      EXPECT_EQ(bottom, c.expected.bottom) << c.what;
      EXPECT_EQ(item->Width(), c.expected.width) << c.what;
      if (std::string(c.what).rfind("a cell in the middle", 0) == 0) {
        // The centred cell's single line stands half-way down its 56-unit row.
        EXPECT_EQ(grid.blocks.front()->ContentTop(56), 21);
      }
      item->Release();
    }
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
}

// Paper cannot scroll: a table whose least width is wider than the body is fitted to it, each
// column from its floor (room for a character) up to its least width, by the stars where they
// differ, else by the content, and words wider than their column wrap onto continuation lines
// (paper: right edges / table height). The screen lays the same table out by its stars.
TEST_F(CalsTableTest, PaperFitsAWideTableToTheBodyTheScreenKeepsItsStars) {
  const std::string x60(60, 'x');
  const std::string x70(70, 'x');
  struct Case {
    const char* what;
    int columns;
    std::string colspecs;
    std::string row;
    int paperWidth;
    const char* screen;
    const char* paper;
  };
  // Paper: the laid-out column edges / the row's height, shown at num/den. Text of 10 points may
  // shrink to half.
  const Case cases[] = {
      {"shrunk until both longest words fit: each column its least width", 2,
       "<COLSPEC COLWIDTH=1*></COLSPEC><COLSPEC COLWIDTH=3*></COLSPEC>",
       "<ENTRY>" + x60 + "</ENTRY><ENTRY>" + x60 + "</ENTRY>", 400, "100 400", "360 720 / 14 at 400/720"},
      {"equal stars share by content; a column at its least width takes no more", 3, "",
       "<ENTRY>" + x60 + "</ENTRY><ENTRY>a b c</ENTRY><ENTRY>" + std::string(20, 'y') + "</ENTRY>", 400,
       "133 266 400", "360 372 492 / 42 at 400/492"},
      {"a column whose least width is under a character's room is raised to that floor", 2, "",
       "<ENTRY>" + x70 + "</ENTRY><ENTRY>a</ENTRY>", 426, "200 400", "420 432 / 14 at 426/432"},
      {"a fixed column narrower than its floor", 2, "<COLSPEC COLWIDTH=2pt></COLSPEC><COLSPEC></COLSPEC>",
       "<ENTRY>a</ENTRY><ENTRY>" + x70 + "</ENTRY>", 400, "2 400", "12 432 / 14 at 400/432"},
      {"shrunk to half, the longest words still do not fit: the columns share the room above their floors "
       "(764 among three, what division leaves to the last)", 3, "",
       "<ENTRY>" + x60 + "</ENTRY><ENTRY>" + x60 + "</ENTRY><ENTRY>" + x60 + "</ENTRY>", 400, "133 266 400",
       "266 532 800 / 28 at 400/800"},
      {"a body narrower than the floors even at half: every column keeps its floor, the last not shown", 3, "",
       "<ENTRY>" + x60 + "</ENTRY><ENTRY>" + x60 + "</ENTRY><ENTRY>" + x60 + "</ENTRY>", 15,
       "133 266 400", "12 24 36 / 826 at 15/30 showing 24"},
  };
  for (const Case& c : cases) {
    CalsTableBox* table = Formatted("<DOC><TABLE><TGROUP COLS=" + std::to_string(c.columns) + ">" + c.colspecs +
                                    "<TBODY><ROW>" + c.row + "</ROW></TBODY></TGROUP></TABLE></DOC>");
    ASSERT_NE(table, nullptr) << c.what;
    {
      ScopedLayoutDocument reading(doc_);
      auto* screen = new CalsTableItem(table);
      EXPECT_EQ(RightEdges(*screen), c.screen) << c.what;
      screen->Release();
      ScopedPrintLayout printing;
      auto* paper = new CalsTableItem(table);
      if (c.paperWidth != device_.Width()) paper->FitWidth(c.paperWidth);
      std::string shown = RightEdges(*paper) + " / " + std::to_string(paper->Grids().front().bottom.back()) + " at " +
                          std::to_string(paper->ScaleNum()) + "/" + std::to_string(paper->ScaleDen());
      if (paper->Grids().front().kept != INT_MAX) shown += " showing " + std::to_string(paper->Grids().front().kept);
      EXPECT_EQ(shown, c.paper) << c.what;
      // A fitted table is shown exactly as wide as the body, unless its floors are wider.
      if (paper->Grids().front().kept == INT_MAX) {
        EXPECT_EQ(paper->Width(), c.paperWidth) << c.what;
      } else {
        EXPECT_LE(paper->Width(), c.paperWidth) << c.what;
      }
      for (const auto& block : paper->Grids().front().blocks)
        for (LineBox* line = block->FirstLine(); line; line = line->Next())
          EXPECT_LE(CalsCellBlock::LineLeft(line) + line->Width(), block->Width()) << c.what << ": past the cell's edge";
      paper->Release();
    }
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
}

TEST_F(CalsTableTest, PositionsAndPointsMeetInEveryCell) {
  CalsTableBox* table = Formatted(
      "<DOC><TABLE><TGROUP COLS=2><COLSPEC COLWIDTH=80pt></COLSPEC><COLSPEC COLWIDTH=80pt></COLSPEC><TBODY>"
      "<ROW><ENTRY>alpha beta</ENTRY><ENTRY ALIGN=RIGHT>gamma</ENTRY></ROW>"
      "<ROW><ENTRY NAMEST=x>delta</ENTRY><ENTRY VALIGN=BOTTOM>eps</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  auto* item = new CalsTableItem(table);
  for (const CalsGridLayout& grid : item->Grids()) {
    for (const auto& block : grid.blocks) {
      CalsCell* cell = block->Cell();
      LineBox* line = block->FirstLine();
      ASSERT_NE(line, nullptr);
      // Each word's point leads back to it.
      for (DisplayItem* word = line->FirstItem(); word; word = word->Next()) {
        if (word->Length() == 0) continue;
        int32_t position = word->StartPos();
        int x = 0;
        int y = 0;
        item->PointAt(position, &x, &y);
        EXPECT_EQ(item->PositionAt(x, y), position) << "cell " << cell->column << "," << cell->row;
        int px = 0;
        int py = 0;
        DisplayItem* under = item->ItemAt(x, y, &px, &py);
        EXPECT_NE(under, item);
        EXPECT_LE(under->StartPos(), position);
        EXPECT_GT(under->EndPos(), position);
      }
      // The corners of the cell answer positions of the cell.
      CalsCellRect rect = item->RectOf(grid, cell);
      for (auto [x, y] : {std::pair{rect.left, rect.top}, {rect.right - 1, rect.top}, {rect.left, rect.bottom - 1},
                          {rect.right - 1, rect.bottom - 1}}) {
        int32_t position = item->PositionAt(x, y);
        EXPECT_GE(position, line->StartPos()) << x << "," << y;
        EXPECT_LE(position, line->EndPos()) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(item->PositionAt(5, -1), item->StartPos());
  EXPECT_EQ(item->PositionAt(item->Width() + 5, 3), item->EndPos());
  int px = 0;
  int py = 0;
  EXPECT_EQ(item->ItemAt(item->Width() + 5, 3, &px, &py), item);
  item->Release();
}

TEST_F(CalsTableTest, CopyingGivesTheCellTextsInTheirOrder) {
  CalsTableBox* table = Formatted(
      "<DOC><P>before</P><TABLE><TGROUP COLS=2><TBODY><ROW><ENTRY>one</ENTRY><ENTRY>two</ENTRY></ROW>"
      "<ROW><ENTRY>three</ENTRY><ENTRY>four</ENTRY></ROW></TBODY></TGROUP></TABLE><P>after</P></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  auto copy = [&](int32_t from, int32_t to) {
    std::string text(static_cast<size_t>(table->TextLengthIn(from, to)), '\0');
    table->CopyText(from, to, text.data());
    return text;
  };
  std::string all = copy(0, static_cast<int32_t>(doc_->TextLength()));
  std::string words;
  for (char c : all) words += c == '\r' || c == '\n' ? '|' : c;
  // Each cell copies its own breaks.
  EXPECT_EQ(words, "||one||||two||||three||||four||");
  // A range inside one cell copies that cell's part only.
  EXPECT_EQ(copy(table->Position() + 1, table->Position() + 3), "ne");
  EXPECT_EQ(table->TextLength(), static_cast<int32_t>(Find("TABLE")->End()) - table->Position());
}

// A note after the grids is content after the table, not lost: the table box stands for the
// text up to it.
TEST_F(CalsTableTest, ContentAfterTheGridsFollowsTheTable) {
  CalsTableBox* table = Formatted(
      "<DOC><TABLE><P>title</P><TGROUP COLS=1><TBODY><ROW><ENTRY>cell</ENTRY></ROW></TBODY></TGROUP>"
      "<P>note</P></TABLE><P>after</P></DOC>");
  ASSERT_NE(table, nullptr);
  const std::string boxes = Only(display_, "TextRunBox");
  EXPECT_NE(boxes.find("'title' | "), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("'note' | "), std::string::npos) << boxes;
  ElemNode* note = Find("TGROUP")->NextSibling();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(table->Position() + table->TextLength(), static_cast<int32_t>(note->Start()));
  bool noteAfterTable = false;
  for (LayoutBox* box = table->Next(); box; box = box->Next())
    noteAfterTable = noteAfterTable || (box->Position() == static_cast<int32_t>(note->Start()) && box->TextLength() > 0);
  EXPECT_TRUE(noteAfterTable);
}

TEST_F(CalsTableTest, TheBoxAsksTheBoxesInsideItsCells) {
  Build("<DOC><TABLE><TGROUP COLS=1><TBODY><ROW><ENTRY>x</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>");
  Arena arena;
  auto* table = new (arena) CalsTableBox(Find("TABLE"), 0, nullptr, false);
  auto* grid = new CalsGrid(1);
  auto* cell = new CalsCell(0, 0, 0, 0, 0, 0, 0, CalsCell::kBody);
  test::TestMeasures measures;
  auto* inner = new (arena) test::TestBox(0, measures);
  cell->boxes.Append(inner);
  grid->cells.Append(cell);
  table->AppendGrid(grid);
  struct Owner : test::TestBox {
    Owner(ElemNode* owned) : TestBox(0, test::TestMeasures{}), owned(owned) {}
    LayoutBox* OwnerOf(ElemNode* element) override { return element == owned ? this : nullptr; }
    ElemNode* owned;
  };
  ElemNode* entry = Find("ENTRY");
  auto* owner = new (arena) Owner(entry);
  cell->boxes.Append(owner);
  EXPECT_EQ(table->OwnerOf(entry), owner);
  EXPECT_EQ(table->OwnerOf(Find("ROW")), nullptr);
  // A graphic replaced reaches every box of every cell; other notices stay with the table.
  EXPECT_EQ(table->Notify(0, 0, 15, 7), 0);
  EXPECT_EQ(inner->notes.size(), 1u);
  table->Notify(0, 0, 5, 0);
  EXPECT_EQ(inner->notes.size(), 1u);
  table->~CalsTableBox();
}

// Slices as "head-rows/body-rows/foot-rows" (first-last, "-" for none).
std::string Slices(NodeList& slices) {
  std::string text;
  auto range = [](const CalsSliceItem::Range& r) {
    return r.first < 0 ? std::string("-") : std::to_string(r.first) + "-" + std::to_string(r.last);
  };
  for (auto* node = slices.First(); node; node = node->Next()) {
    auto* slice = static_cast<CalsSliceItem*>(node);
    if (!text.empty()) text += " ";
    text += range(slice->Head()) + "/" + range(slice->Body()) + "/" + range(slice->Foot());
  }
  return text;
}

TEST_F(CalsTableTest, PagesCutTablesBetweenRowsAndRepeatHeadAndFoot) {
  // Rows 14 high: head row 0, body rows 1-6 (rows 2 and 3 joined by a span), foot row 7.
  const std::string rows6 =
      "<ROW><ENTRY>1</ENTRY><ENTRY>x</ENTRY></ROW><ROW><ENTRY MOREROWS=1>2</ENTRY><ENTRY>x</ENTRY></ROW>"
      "<ROW><ENTRY>3</ENTRY></ROW><ROW><ENTRY>4</ENTRY></ROW><ROW><ENTRY>5</ENTRY></ROW><ROW><ENTRY>6</ENTRY></ROW>";
  const std::string headed = "<DOC><TABLE><TGROUP COLS=2><THEAD><ROW><ENTRY>h</ENTRY></ROW></THEAD>"
                             "<TFOOT><ROW><ENTRY>f</ENTRY></ROW></TFOOT><TBODY>" + rows6 +
                             "</TBODY></TGROUP></TABLE></DOC>";
  struct Case {
    const char* what;
    std::string document;
    int spaceLeft;
    int page;
    const char* slices;
  };
  const Case cases[] = {
      {"the whole table fits", headed, 200, 200, "-/0-7/-"},
      {"head and foot repeat; rows 2 and 3 stay together", headed, 60, 60,
       "-/0-1/7-7 0-0/2-3/7-7 0-0/4-5/7-7 0-0/6-7/-"},
      {"more room on the first page", headed, 100, 60, "-/0-5/7-7 0-0/6-7/-"},
      {"two TGROUPs, the second moves to a new page",
       "<DOC><TABLE><TGROUP COLS=1><TBODY><ROW><ENTRY>a</ENTRY></ROW><ROW><ENTRY>b</ENTRY></ROW></TBODY></TGROUP>"
       "<TGROUP COLS=1><TBODY><ROW><ENTRY>c</ENTRY></ROW><ROW><ENTRY>d</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       30, 30, "-/0-1/- -/2-3/-"},
      {"one block (a span over eight rows, the other entries joining it) three pages tall is cut between its "
       "lines, a band a page",
       "<DOC><TABLE><TGROUP COLS=1><TBODY><ROW><ENTRY MOREROWS=8>a</ENTRY></ROW>"
       "<ROW><ENTRY>b</ENTRY></ROW><ROW><ENTRY>c</ENTRY></ROW><ROW><ENTRY>d</ENTRY></ROW><ROW><ENTRY>e</ENTRY>"
       "</ROW><ROW><ENTRY>f</ENTRY></ROW><ROW><ENTRY>g</ENTRY></ROW><ROW><ENTRY>h</ENTRY></ROW><ROW><ENTRY>i"
       "</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       36, 36, "-/0-8/- -/0-8/- -/0-8/- -/0-8/- -/0-8/-"},
      {"a row that fits a page but not beside the head and foot is cut between its lines: the rows before it "
       "go on into its first band without a foot, the band the page breaks after ends with it, and the head "
       "stands above its part on the next page",
       "<DOC><TABLE><TGROUP COLS=1><THEAD><ROW><ENTRY>h</ENTRY></ROW></THEAD><TFOOT><ROW><ENTRY>f</ENTRY></ROW>"
       "</TFOOT><TBODY><ROW><ENTRY>1</ENTRY></ROW><ROW><ENTRY><P>a</P><P>b</P><P>c</P></ENTRY></ROW></TBODY>"
       "</TGROUP></TABLE></DOC>",
       60, 60, "-/0-1/- -/2-2/3-3 0-0/2-2/- -/3-3/-"},
      {"no band repeats a head that takes more than half a page",
       "<DOC><TABLE><TGROUP COLS=1><THEAD><ROW><ENTRY>h1</ENTRY></ROW><ROW><ENTRY>h2</ENTRY></ROW></THEAD>"
       "<TBODY><ROW><ENTRY><P>a</P><P>b</P><P>c</P><P>d</P><P>e</P></ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>",
       50, 50, "-/0-1/- -/2-2/- -/2-2/- -/2-2/-"},
      {"a tall row not a line of which fits below the rows before it begins the next page, under the head",
       "<DOC><TABLE><TGROUP COLS=1><THEAD><ROW><ENTRY>h</ENTRY></ROW></THEAD><TBODY><ROW><ENTRY>1</ENTRY></ROW>"
       "<ROW><ENTRY>2</ENTRY></ROW><ROW><ENTRY><P>a</P><P>b</P><P>c</P><P>d</P></ENTRY></ROW></TBODY></TGROUP>"
       "</TABLE></DOC>",
       46, 60, "-/0-2/- 0-0/3-3/- 0-0/3-3/-"},
      {"a head taller than the page still ends; no page holds a body row beside it, so each is cut as rows "
       "taller than a page are",
       "<DOC><TABLE><TGROUP COLS=1><THEAD><ROW><ENTRY>h1</ENTRY></ROW><ROW><ENTRY>h2</ENTRY></ROW>"
       "<ROW><ENTRY>h3</ENTRY></ROW></THEAD><TBODY><ROW><ENTRY>a</ENTRY></ROW><ROW><ENTRY>b</ENTRY></ROW>"
       "</TBODY></TGROUP></TABLE></DOC>",
       24, 24, "-/0-2/- -/3-3/- -/4-4/-"},
  };
  for (const Case& c : cases) {
    CalsTableBox* table = Formatted(c.document);
    ASSERT_NE(table, nullptr) << c.what;
    {
      ScopedLayoutDocument reading(doc_);
      NodeList slices;
      (new CalsTableItem(table))->SplitToWidth(c.spaceLeft, c.page, slices);
      std::string bottoms;
      if (!slices.IsEmpty()) {
        CalsTableItem* t = static_cast<CalsSliceItem*>(slices.First())->Table();
        for (int32_t r = 0; r < t->RowCount(); ++r) bottoms += " " + std::to_string(t->RowBottom(r));
      }
      EXPECT_EQ(Slices(slices), c.slices) << c.what << bottoms;
      // Each slice begins in the text where its first body row's first cell does.
      for (auto* node = slices.First(); node; node = node->Next()) {
        auto* slice = static_cast<CalsSliceItem*>(node);
        if (slice->Body().first < 0) continue;
        int32_t start = -1;
        int32_t column = INT32_MAX;
        int32_t firstRow = 0;
        for (CalsGrid* grid = table->FirstGrid(); grid; firstRow += grid->rows, grid = grid->Next())
          for (CalsCell* cell = grid->FirstCell(); cell; cell = cell->Next())
            if (firstRow + cell->row == slice->Body().first && cell->column < column) {
              column = cell->column;
              start = cell->start;
            }
        EXPECT_EQ(slice->StartPos(), start) << c.what << ": row " << slice->Body().first;
      }
      // The slices' body parts make up the table.
      int height = 0;
      for (auto* node = slices.First(); node; node = node->Next()) {
        auto* slice = static_cast<CalsSliceItem*>(node);
        height += slice->Ascent() - slice->Head().Height() - slice->Foot().Height();
      }
      if (!slices.IsEmpty()) {
        EXPECT_EQ(height, static_cast<CalsSliceItem*>(slices.First())->Table()->Ascent()) << c.what;
      }
    }
    held_.clear();
    doc_->Release();
    doc_ = nullptr;
  }
}

// Rows a span joins that together pass a page are cut between lines, every cell in its place.
// Lines 14 high; the empty first row is 12, so the second row's lines stand 2 above the span's
// line ends, and a cut between the span's lines passes through one of them: that line goes on the
// next band, which begins where it does.
TEST_F(CalsTableTest, RowsASpanJoinsAreCutBetweenTheirLines) {
  CalsTableBox* table = Formatted(
      "<DOC><TABLE><TGROUP COLS=2><TBODY><ROW><ENTRY MOREROWS=1><P>a1</P><P>a2</P><P>a3</P><P>a4</P></ENTRY>"
      "<ENTRY></ENTRY></ROW><ROW><ENTRY><P>b1</P><P>b2</P><P>b3</P></ENTRY></ROW>"
      "<ROW><ENTRY>c</ENTRY><ENTRY>d</ENTRY></ROW></TBODY></TGROUP></TABLE></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  NodeList slices;
  (new CalsTableItem(table))->SplitToWidth(30, 30, slices);
  EXPECT_EQ(Slices(slices), "-/0-1/- -/0-1/- -/2-2/-");
  // Each slice painted with its top at 0: its texts, each once and inside the slice.
  std::string drawn;
  for (auto* node = slices.First(); node; node = node->Next()) {
    auto* slice = static_cast<CalsSliceItem*>(node);
    EXPECT_LE(slice->Ascent(), 30);
    device_.ClearLogs();
    slice->Paint(0, slice->Ascent());
    drawn += drawn.empty() ? "" : " |";
    for (const std::string& call : device_.Log()) {
      int x = 0;
      int baseline = 0;
      char text[8] = {};
      if (std::sscanf(call.c_str(), "DrawText %d %d \"%7[^\"]\"", &x, &baseline, text) != 3) continue;
      drawn += std::string(" ") + text;
      EXPECT_GT(baseline, 0) << text;
      EXPECT_LE(baseline, slice->Ascent()) << text;
    }
  }
  EXPECT_EQ(drawn, " a1 a2 b1 | a3 a4 b2 b3 | c d");
  slices.DeleteAll();
}

// The page each slice lands on as the page view places them: on the page in hand where it fits
// the room left there, else at the top of the next (the first page has `spaceLeft` left).
std::string PagesOf(NodeList& slices, int spaceLeft, int page) {
  std::string pages;
  int number = 1;
  int room = spaceLeft;
  for (auto* node = slices.First(); node; node = node->Next()) {
    const int height = static_cast<CalsSliceItem*>(node)->Ascent();
    if (height > room) {
      ++number;
      room = page;
    }
    room -= height;
    pages += (pages.empty() ? "" : " ") + std::to_string(number);
  }
  return pages;
}

// A row cut into bands whose part on a page ends mid-page leaves the rest of that page to what
// follows: the next tall row's first band is cut to that rest and goes on there, rather than cut
// for the room the whole page would have and pushed on to the next. Lines 14 high on a page of
// 120: a head of five lines (more than half the page: not repeated); rows of 4, 5 and 4 lines,
// each too tall to stand beside the head; the second ends in its first band.
TEST_F(CalsTableTest, ABandEndingMidPageLeavesTheRestOfThePageToWhatFollows) {
  auto row = [](const char* name, int lines) {
    std::string cell;
    for (int n = 1; n <= lines; ++n) cell += "<P>" + std::string(name) + std::to_string(n) + "</P>";
    return "<ROW><ENTRY>" + cell + "</ENTRY></ROW>";
  };
  CalsTableBox* table = Formatted("<DOC><TABLE><TGROUP COLS=1><THEAD>" + row("h", 5) + "</THEAD><TBODY>" +
                                  row("a", 4) + row("b", 5) + row("d", 4) + "</TBODY></TGROUP></TABLE></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  NodeList slices;
  (new CalsTableItem(table))->SplitToWidth(100, 120, slices);
  std::string heights;
  for (auto* node = slices.First(); node; node = node->Next())
    heights += " " + std::to_string(static_cast<CalsSliceItem*>(node)->Ascent());
  EXPECT_EQ(Slices(slices), "-/0-0/- -/1-1/- -/1-1/- -/2-2/- -/3-3/- -/3-3/-");
  EXPECT_EQ(heights, " 70 28 28 70 14 42");
  EXPECT_EQ(PagesOf(slices, 100, 120), "1 1 2 2 2 3");
  slices.DeleteAll();
}

// The item lives as long as the line or the last slice that holds it.
TEST_F(CalsTableTest, SlicesShareTheItemTheLineHandedOn) {
  CalsTableBox* table = Formatted(
      "<DOC><TABLE><TGROUP COLS=1><TBODY><ROW><ENTRY>a</ENTRY></ROW><ROW><ENTRY>b</ENTRY></ROW></TBODY></TGROUP>"
      "</TABLE></DOC>");
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  NodeList line;
  table->EmitItems(line);
  auto* item = static_cast<CalsTableItem*>(line.PopFirst());
  NodeList slices;
  // A page a row and a half high.
  item->SplitToWidth(24, 24, slices);
  ASSERT_EQ(Slices(slices), "-/0-0/- -/1-1/-");
  EXPECT_EQ(item->UseCount(), 2u);
  device_.ClearLogs();
  static_cast<DisplayItem*>(slices.Last())->Paint(0, 12);
  EXPECT_FALSE(device_.Log().empty());
  delete slices.PopFirst();
  EXPECT_EQ(item->UseCount(), 1u);
  // A relayout after the split: the remaining slice still paints.
  item->FitWidth(100);
  static_cast<DisplayItem*>(slices.First())->Paint(0, 12);
  slices.DeleteAll();
  // A line's item without a split is deleted with the line.
  table->EmitItems(line);
  line.DeleteAll();
}

// Two grids of 60 rows, every fifth cell two lines high, a cell joining eight rows every 17,
// and a paragraph after the table.
std::string LongTable() {
  std::string body;
  for (int r = 0; r < 60; ++r)
    body += "<ROW><ENTRY>r" + std::to_string(r) + "</ENTRY><ENTRY" + (r % 17 == 3 ? " MOREROWS=7" : "") + ">" +
            (r % 5 == 0 ? "<P>x</P><P>y</P>" : "z") + "</ENTRY></ROW>";
  return "<DOC><TABLE><TGROUP COLS=2><THEAD><ROW><ENTRY>h</ENTRY><ENTRY>i</ENTRY></ROW></THEAD><TBODY>" + body +
         "</TBODY></TGROUP><TGROUP COLS=1><TBODY>" + body + "</TBODY></TGROUP></TABLE><P>after the table</P></DOC>";
}

// On screen a table paints the cells of the rows the device shows: exactly what painting every
// row draws there, wherever the table lies across the device's edges, a cell joining rows from
// above the top edge included.
TEST_F(CalsTableTest, TheScreenPaintsTheRowsItShowsAsEveryRowWould) {
  CalsTableBox* table = Formatted(LongTable());
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  auto* item = new CalsTableItem(table);
  RecordingDevice window(72, 72, 400, 60);
  current_.reset();
  current_.emplace(nullptr, &window);
  const int height = item->Ascent();
  ASSERT_GT(height, 600);
  int painted = 0;
  for (int y = -10; y < height + 80; y += 3) {
    SCOPED_TRACE(y);
    window.ClearLogs();
    item->Paint(0, y);
    const std::vector<std::string> shown = window.Log();
    window.ClearLogs();
    item->PaintRows(0, y - height, 0, INT32_MAX, 0);
    ASSERT_EQ(shown, window.Log());
    painted += shown.empty() ? 0 : 1;
  }
  EXPECT_GT(painted, 100);
  item->Release();
  // The fixture's device is current again before the window goes.
  current_.reset();
  current_.emplace(nullptr, &device_);
}

// Marks on screen are painted over the rows the device shows, each cell's first mark looked up
// in the list: the window shows the same marks as a walk over every row from the first mark (the
// whole table on a tall device), wherever the table lies across the window's edges, and what
// follows the table goes on from a mark no further than the walk's.
TEST_F(CalsTableTest, TheScreenMarksTheRowsItShowsAsEveryRowWould) {
  CalsTableBox* table = Formatted(LongTable());
  ASSERT_NE(table, nullptr);
  ScopedLayoutDocument reading(doc_);
  auto* item = new CalsTableItem(table);
  const int height = item->Ascent();
  const int32_t end = item->EndPos();
  RangeList marks;
  test::SpreadMarks(marks, static_cast<int32_t>(doc_->TextLength()));
  ASSERT_GT(marks.LastItem()->End(), end);
  const int below = height + 200;
  RecordingDevice window(72, 72, 400, 60);
  RecordingDevice whole(72, 72, 400, below + height + 200);
  auto paint = [&](RecordingDevice& device, int y, const RangeList* list) {
    current_.reset();
    current_.emplace(nullptr, &device);
    device.ClearLogs();
    return test::PaintMarksFrom(*item, marks.FirstItem(), y, list, end);
  };
  int marked = 0;
  for (int y = -10; y < height + 80; y += 3) {
    SCOPED_TRACE(y);
    RangeItem* next = paint(window, y, &marks);
    const std::vector<std::string> shown = test::InvertedRows(window.Log(), 0, 60);
    ASSERT_EQ(next, paint(whole, below + y, nullptr));
    ASSERT_EQ(shown, test::InvertedRows(whole.Log(), below, below + 60));
    marked += shown.empty() ? 0 : 1;
  }
  EXPECT_GT(marked, 100);
  item->Release();
  current_.reset();
  current_.emplace(nullptr, &device_);
}

}  // namespace
}  // namespace vm
