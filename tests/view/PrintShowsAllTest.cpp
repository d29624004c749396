// Paper shows everything its source holds, where a reader sees it (`vmtool print` with the shipped
// DocBook sheet, read back with pdftotext word by word with their boxes): a table wider than the
// body shrinks to it, its text no smaller than 5 points, and what even that cannot hold is said,
// naming the table and the columns; running heads fit their line; a row taller than a page
// leaves its table one slice a line, the foot only where the page breaks or the table ends, the
// head repeated above every later page of the table; and a service procedure prints whole.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/CommandOutput.h"
#include "support/PrintedWords.h"
#include "support/ScratchDir.h"

namespace vm {
namespace {

const std::string kSource = std::string(VM_FIXTURES_DIR) + "/../../";
const std::string kVmtool = std::string(VM_BIN_DIR) + "/vmtool";
const std::string kSheet = kSource + "data/stylesheets/docbook41.ssh";
const std::string kCatalog = "/usr/share/sgml/docbook/dtd/4.1/catalog";
const std::string kShapes = std::string(VM_FIXTURES_DIR) + "/view/print-words/";
// The sheet's margins, in points.
constexpr test::Margins kSheetMargins{72, 72, 72, 72};

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

struct Printed {
  int status = -1;
  test::PrintedPages pages;
  std::string errors;  // standard error
};

Printed Print(const std::string& document, const std::string& options = "", const std::string& keptPdf = "",
              const std::string& sheet = kSheet) {
  test::ScratchDir scratch;
  const std::string pdf = keptPdf.empty() ? scratch / "out.pdf" : keptPdf;
  Printed printed;
  printed.status = RunCommand("timeout 120 " + kVmtool + " print --catalog '" + kCatalog + "' " + options + " --pdf '" +
                              pdf + "' '" + document + "' '" + sheet + "' > /dev/null 2> '" + (scratch / "err") + "'");
  printed.errors = test::ReadWholeFile(scratch / "err");
  printed.pages = test::ParsePrintedPages(test::CommandOutput("pdftotext -raw -bbox '" + pdf + "' - 2>/dev/null"));
  return printed;
}

std::string Exported(const std::string& document) {
  return test::CommandOutput(kVmtool + " text --catalog '" + kCatalog + "' --stylesheet '" + kSheet + "' '" + document +
                             "' 2>/dev/null");
}

std::string Article(const std::string& title, const std::string& body) {
  return "<!DOCTYPE article PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\">\n<article><articleinfo><title>" + title +
         "</title></articleinfo>\n<sect1><title>Matrix</title>\n" + body + "</sect1></article>\n";
}

std::string Column(int n) { return (n < 10 ? "C0" : "C") + std::to_string(n); }

// A table of `columns` columns headed "C01"...: six rows of "X" and "-", and a title when given.
std::string WideTable(int columns, const std::string& title = "") {
  std::string head;
  for (int c = 1; c <= columns; ++c) head += "<entry>" + Column(c) + "</entry>";
  std::string rows;
  for (int r = 0; r < 6; ++r) {
    rows += "<row>";
    for (int c = 1; c <= columns; ++c) rows += (c + r) % 3 ? "<entry>-</entry>" : "<entry>X</entry>";
    rows += "</row>\n";
  }
  const std::string group = "<tgroup cols=\"" + std::to_string(columns) + "\"><thead><row>" + head +
                            "</row></thead>\n<tbody>\n" + rows + "</tbody></tgroup>";
  return title.empty() ? "<informaltable>" + group + "</informaltable>\n"
                       : "<table><title>" + title + "</title>" + group + "</table>\n";
}

// A two-column table of plain 9-point cells, whose words measure the cells' natural size.
const std::string kReferenceTable =
    "<informaltable><tgroup cols=\"2\"><tbody><row><entry>Reference</entry><entry>Natural</entry></row>"
    "</tbody></tgroup></informaltable>\n";

const test::PrintedWord* FindWord(const test::PrintedPages& print, const std::string& text) {
  for (const test::PrintedWord& word : print.words)
    if (word.text == text) return &word;
  return nullptr;
}

std::vector<const test::PrintedWord*> FindWords(const test::PrintedPages& print, const std::string& text) {
  std::vector<const test::PrintedWord*> found;
  for (const test::PrintedWord& word : print.words)
    if (word.text == text) found.push_back(&word);
  return found;
}

// 26, 30 and 40 columns on A4 and across it: every column's head whole where 5-point text holds it
// (40 heads of three letters need a little less on A4, and wrap inside their cells there), every
// word inside the body, the cells' text shrunk no smaller than 5 points (measured against a cell of
// natural size, 9 points), exit 0 and nothing said.
TEST(PrintShowsAllTest, AWideTableShrinksToTheBody) {
  for (const int columns : {26, 30, 40}) {
    for (const bool landscape : {false, true}) {
      const bool whole = columns < 40 || landscape;
      SCOPED_TRACE(std::to_string(columns) + (landscape ? " columns, landscape" : " columns"));
      test::ScratchDir scratch;
      const std::string document = scratch / "wide.sgml";
      WriteFile(document, Article("Diagnosis matrix", kReferenceTable + WideTable(columns)));
      Printed printed = Print(document, landscape ? "--landscape" : "");
      ASSERT_EQ(printed.status, 0) << printed.errors;
      EXPECT_EQ(printed.errors, "");
      EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, Exported(document),
                                                   whole ? test::BrokenWords::kNone : test::BrokenWords::kAny)),
                "");
      EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
      const test::PrintedWord* natural = FindWord(printed.pages, "Reference");
      ASSERT_NE(natural, nullptr);
      for (int c = 1; whole && c <= columns; ++c) EXPECT_NE(FindWord(printed.pages, Column(c)), nullptr) << Column(c);
      const std::vector<const test::PrintedWord*> marks = FindWords(printed.pages, "X");
      ASSERT_GE(marks.size(), static_cast<size_t>(columns * 6 / 3));
      double size = 9;
      for (const test::PrintedWord* mark : marks)
        size = std::min(size, 9.0 * (mark->bottom - mark->top) / (natural->bottom - natural->top));
      EXPECT_GE(size, 4.95);
      // Shrunk, the table reaches across the body: no smaller than it must be.
      const test::PrintedWord* last = FindWord(printed.pages, Column(columns));
      if (size < 8.9 && last) {
        EXPECT_GT(last->right, printed.pages.width - kSheetMargins.right - 30);
      }
    }
  }
}

// A table whose columns need more than the body even with 5-point text keeps the columns that fit,
// each whole, and says which it lost, naming the table by its title, else by its page and first
// cell: exit 6 with engine message 69, once a table.
TEST(PrintShowsAllTest, WhatNoShrinkingSavesIsSaid) {
  struct Case {
    const char* what;
    std::string title;
    const char* named;
  } cases[] = {
      {"titled", "Module matrix", "The table \"Module matrix\" is too wide"},
      {"untitled", "", "The table on page 1 beginning \"C01\" is too wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir scratch;
    const std::string document = scratch / "wider.sgml";
    WriteFile(document, Article("Diagnosis matrix", WideTable(90, c.title)));
    Printed printed = Print(document);
    EXPECT_EQ(printed.status, 6) << printed.errors;
    EXPECT_NE(printed.errors.find(std::string("engine message 69: ") + c.named), std::string::npos) << printed.errors;
    EXPECT_NE(printed.errors.find(" to 90 of 90 not printed"), std::string::npos) << printed.errors;
    EXPECT_EQ(printed.errors.find("engine message 69", printed.errors.find("engine message 69") + 1), std::string::npos);
    EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
    // The columns shown come first, their heads wrapped inside their cells; the last is lost.
    std::string shown;
    for (int c = 1; c <= 20; ++c) shown += Column(c) + " ";
    EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, shown, test::BrokenWords::kWiderThanColumn)), "");
    EXPECT_NE(Joined(test::WordsMissingFromPrint(printed.pages, "C90", test::BrokenWords::kWiderThanColumn)), "");
  }
}

// A table the style sheet makes of its own elements (TABLE values TBL, ROW, CELL-1) fits paper as a
// CALS table does: 40 columns of 10-point text shrink into the body, every column's head whole on
// every row, also on the pages a 300-row table goes on to; 120 columns keep those that fit and say
// which they lost.
TEST(PrintShowsAllTest, AStyleSheetTableShrinksToTheBodyToo) {
  const std::string sheet =
      "<STYLESHEET NAME='grid'>\n<SHEET>\n<MARGINS TOP=\"72\" LEFT=\"72\" RIGHT=\"72\" BOTTOM=\"72\">\n</SHEET>\n"
      "<STYLE TAG=\"DOC\"><FONT-FAMILY V=\"Arial\"><FONT-SIZE V=10></STYLE>\n"
      "<STYLE TAG=\"P\"><BREAK-BEFORE><BREAK-AFTER></STYLE>\n"
      "<STYLE TAG=\"T\"><TABLE V=TBL><BREAK-BEFORE><BREAK-AFTER></STYLE>\n"
      "<STYLE TAG=\"R\"><TABLE V=ROW></STYLE>\n"
      "<STYLE TAG=\"C\"><TABLE V=CELL-1><SPC-LEFT V=\"2\"><SPC-RIGHT V=\"2\"></STYLE>\n</STYLESHEET>\n";
  auto grid = [](int columns, int rows) {
    std::string text =
        "<!DOCTYPE DOC [<!ELEMENT DOC - - (P|T)*><!ELEMENT P - - (#PCDATA)><!ELEMENT T - - (R)*>"
        "<!ELEMENT R - - (C)*><!ELEMENT C - - (#PCDATA)>]>\n<DOC><P>Module matrix</P>\n<T>\n";
    for (int r = 0; r < rows; ++r) {
      text += "<R>";
      for (int c = 1; c <= columns; ++c) text += "<C>" + Column(c) + "</C>";
      text += "</R>\n";
    }
    return text + "</T>\n<P>After the matrix</P></DOC>\n";
  };
  struct Case {
    int columns;
    int rows;
    int status;
    int shown;  // the columns every row shows whole
  } cases[] = {{40, 4, 0, 40}, {40, 300, 0, 40}, {120, 4, 6, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.rows) + " rows");
    test::ScratchDir scratch;
    WriteFile(scratch / "grid.ssh", sheet);
    WriteFile(scratch / "grid.sgm", grid(c.columns, c.rows));
    Printed printed = Print(scratch / "grid.sgm", "", "", scratch / "grid.ssh");
    EXPECT_EQ(printed.status, c.status) << printed.errors;
    EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
    for (int column = 1; column <= c.shown; ++column)
      EXPECT_EQ(FindWords(printed.pages, Column(column)).size(), static_cast<size_t>(c.rows)) << Column(column);
    EXPECT_NE(FindWord(printed.pages, "After"), nullptr);
    if (c.status == 0) {
      EXPECT_EQ(printed.errors, "");
    } else {
      EXPECT_NE(printed.errors.find("engine message 69: The table on page 1 beginning \"C01\" is too wide"),
                std::string::npos)
          << printed.errors;
      EXPECT_NE(printed.errors.find(" to 120 of 120 not printed"), std::string::npos) << printed.errors;
      EXPECT_TRUE(FindWords(printed.pages, Column(120)).empty());
    }
  }
}

// A title of 289 characters: the running head shows its start up to a whole word, "...", inside the
// margins, on every page.
TEST(PrintShowsAllTest, ARunningHeadFitsItsLine) {
  const std::string title =
      "Removal and installation of the front brake caliper, the caliper guide pins and their boots, the "
      "brake pads and the antirattle springs, with the inspection of the brake disc for runout and "
      "thickness variation and the bleeding of the hydraulic system after the guide pin bolts are "
      "tightened";
  ASSERT_EQ(title.size(), 289u);
  test::ScratchDir scratch;
  const std::string document = scratch / "long-title.sgml";
  std::string body;
  for (int n = 0; n < 120; ++n) body += "<para>Step " + std::to_string(n) + " of the caliper work.</para>\n";
  WriteFile(document, Article(title, body));
  Printed printed = Print(document);
  ASSERT_EQ(printed.status, 0) << printed.errors;
  std::set<std::string> titleWords;
  for (size_t at = 0; at < title.size();) {
    const size_t end = std::min(title.find(' ', at), title.size());
    titleWords.insert(title.substr(at, end - at));
    at = end + 1;
  }
  std::map<int, std::vector<const test::PrintedWord*>> heads;
  for (const test::PrintedWord& word : printed.pages.words)
    if (word.top < kSheetMargins.top + 10 && word.page > 1) heads[word.page].push_back(&word);
  ASSERT_GE(heads.size(), 2u);
  for (const auto& [page, words] : heads) {
    SCOPED_TRACE("page " + std::to_string(page));
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front()->text, "Removal");
    EXPECT_EQ(words.back()->text.substr(std::max<size_t>(words.back()->text.size(), 3) - 3), "...");
    for (const test::PrintedWord* word : words) {
      EXPECT_GE(word->left, kSheetMargins.left - 0.5) << word->text;
      EXPECT_LE(word->right, printed.pages.width - kSheetMargins.right + 0.5) << word->text;
      std::string whole = word->text;
      if (whole.size() > 3 && whole.ends_with("...")) whole.resize(whole.size() - 3);
      EXPECT_TRUE(titleWords.count(whole) || titleWords.count(whole + ",")) << word->text;
    }
  }
}

// A table with a head, a foot and a row taller than a page, narrow (two columns of an inch) and
// as wide as the body: every slice is a line of its own, so the narrow one's pages never stand
// side by side and no page before it is left blank; the foot closes only a page the table breaks
// or ends on, never standing between rows of one page; every page of the table after its first
// begins with the head. Every word whole and inside the body.
TEST(PrintShowsAllTest, ARowTallerThanAPageKeepsItsTableInOrder) {
  struct Case {
    const char* what;
    const char* columns;
    std::string tall;  // the tall row's second cell
  } cases[] = {
      {"narrow", "<colspec colwidth=\"72pt\"><colspec colwidth=\"72pt\">", ""},
      {"as wide as the body", "<colspec colwidth=\"1*\"><colspec colwidth=\"4*\">", ""},
  };
  for (int n = 1; n <= 90; ++n) cases[0].tall += "<para>Line " + std::to_string(n) + "</para>";
  for (int n = 1; n <= 24; ++n)
    cases[1].tall += "<para>Bulletin " + std::to_string(n) +
                     " revises the caliper inspection: measure the piston seal groove for corrosion, replace the "
                     "guide pin boots whenever they are torn or hardened, and record the pad thickness.</para>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir scratch;
    const std::string document = scratch / "tall.sgml";
    WriteFile(document,
              Article("Tall rows", "<para>The bulletins follow.</para>\n<informaltable><tgroup cols=\"2\">" +
                                       std::string(c.columns) +
                                       "<thead><row><entry>Topic</entry><entry>Heading</entry></row></thead>"
                                       "<tfoot><row><entry>Source</entry><entry>Chassis</entry></row></tfoot>"
                                       "<tbody><row><entry>Opening</entry><entry>Inspection</entry></row>"
                                       "<row><entry>Revisions</entry><entry>" +
                                       c.tall +
                                       "</entry></row><row><entry>Closing</entry><entry>Superseded</entry></row>"
                                       "</tbody></tgroup></informaltable>\n<para>After the table.</para>\n"));
    Printed printed = Print(document);
    ASSERT_EQ(printed.status, 0) << printed.errors;
    EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, Exported(document), test::BrokenWords::kNone)), "");
    EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
    // Per page: the head's, the foot's and the table's other words.
    struct Page {
      std::vector<const test::PrintedWord*> heads, feet, rows;
      bool body = false;
    };
    std::map<int, Page> pages;
    const std::set<std::string> rowWords{"Opening", "Inspection", "Revisions", "Line", "Bulletin", "Closing", "Superseded"};
    for (const test::PrintedWord& word : printed.pages.words) {
      Page& page = pages[word.page];
      if (word.top >= kSheetMargins.top) page.body = true;
      if (word.text == "Topic") page.heads.push_back(&word);
      if (word.text == "Source") page.feet.push_back(&word);
      if (rowWords.count(word.text)) page.rows.push_back(&word);
    }
    const int last = printed.pages.words.back().page;
    int firstTablePage = 0;
    for (int number = 1; number <= last; ++number) {
      SCOPED_TRACE("page " + std::to_string(number));
      const Page& page = pages[number];
      EXPECT_TRUE(page.body) << "a page with nothing in its body";
      if (page.rows.empty()) continue;
      if (!firstTablePage) firstTablePage = number;
      EXPECT_LE(page.heads.size(), 1u) << "slices side by side";
      EXPECT_LE(page.feet.size(), 1u) << "slices side by side";
      std::set<int> lefts;
      for (const test::PrintedWord* word : page.rows)
        if (word->text == "Line") lefts.insert(static_cast<int>(word->left));
      EXPECT_LE(lefts.size(), 1u) << "the tall row's bands side by side";
      if (number > firstTablePage) {
        ASSERT_EQ(page.heads.size(), 1u) << "the head repeats";
        for (const test::PrintedWord* word : page.rows) EXPECT_GT(word->top, page.heads[0]->bottom - 1) << word->text;
      }
      for (const test::PrintedWord* foot : page.feet)
        for (const test::PrintedWord* word : page.rows)
          EXPECT_LT(word->top, foot->top) << word->text << " below the foot";
    }
    // The first page of the table holds the row before the tall one and the tall row's start, with
    // no foot between them.
    const test::PrintedWord* opening = FindWord(printed.pages, "Inspection");
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->page, firstTablePage);
    for (const test::PrintedWord* foot : pages[firstTablePage].feet) EXPECT_LT(opening->top, foot->top);
  }
}

// A service procedure as a technician reads it: steps opening with a warning, a caution and a
// table of limits, a two-stage torque sequence in an ENTRYTBL, a diagnostic trouble code matrix of
// 30 columns and a table with a row taller than a page, each word whole and inside the body, exit 0.
TEST(PrintShowsAllTest, AServiceProcedurePrintsWhole) {
  const std::string document = kShapes + "service-procedure.sgml";
  Printed printed = Print(document);
  ASSERT_EQ(printed.status, 0) << printed.errors;
  EXPECT_EQ(printed.errors, "");
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, Exported(document), test::BrokenWords::kNone)), "");
  EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
  // The matrix's heads in their order along one line.
  const test::PrintedWord* first = FindWord(printed.pages, "ECM");
  const test::PrintedWord* last = FindWord(printed.pages, "OBD");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->page, last->page);
  EXPECT_LT(first->right, last->left);
  EXPECT_LT(std::abs(first->top - last->top), 1.0);
  // The step that opens with its limits table: the number on the line of the table's head row,
  // left of the table, the rows below it.
  const test::PrintedWord* check = FindWord(printed.pages, "Check");
  const test::PrintedWord* pad = FindWord(printed.pages, "Pad");
  ASSERT_TRUE(check && pad);
  const test::PrintedWord* number = nullptr;
  for (const test::PrintedWord& word : printed.pages.words) {
    if (&word == check) break;
    if (word.text == "4.") number = &word;
  }
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->page, check->page);
  auto baseline = [](const test::PrintedWord* word) { return word->top + (word->bottom - word->top) * 0.8; };
  EXPECT_NEAR(baseline(check), baseline(number), 1.0) << "the step's number stands alone";
  EXPECT_GT(check->left, number->right);
  EXPECT_GT(pad->left, number->right);
  EXPECT_GT(pad->top, check->bottom - 1);
}

// A table of 150 rows under a head: every later page begins with the head, its words clear above
// the first row's.
TEST(PrintShowsAllTest, AHeadRepeatedOnALaterPageStandsAboveItsRows) {
  test::ScratchDir scratch;
  const std::string document = scratch / "long-table.sgml";
  std::string rows;
  for (int n = 1; n <= 150; ++n)
    rows += "<row><entry>Part" + std::to_string(n) + "</entry><entry>Torque" + std::to_string(n) + "</entry></row>\n";
  WriteFile(document, Article("Parts", "<informaltable><tgroup cols=\"2\"><thead><row><entry>HeadA</entry>"
                                       "<entry>HeadB</entry></row></thead><tbody>\n" + rows +
                                       "</tbody></tgroup></informaltable>\n"));
  Printed printed = Print(document);
  ASSERT_EQ(printed.status, 0) << printed.errors;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, Exported(document), test::BrokenWords::kNone)), "");
  const std::vector<const test::PrintedWord*> heads = FindWords(printed.pages, "HeadA");
  ASSERT_GE(heads.size(), 3u);
  for (const test::PrintedWord* head : heads) {
    SCOPED_TRACE("page " + std::to_string(head->page));
    int rowsOnPage = 0;
    for (const test::PrintedWord& word : printed.pages.words) {
      if (word.page != head->page || word.text.size() < 5 || !word.text.starts_with("Part") || !std::isdigit(word.text[4])) continue;
      ++rowsOnPage;
      EXPECT_GE(word.top, head->bottom - 0.5) << word.text;
    }
    EXPECT_GT(rowsOnPage, 0);
  }
}

// A cell whose content is a paragraph starts level with the plain text beside it, in the head and
// the body.
TEST(PrintShowsAllTest, AParagraphInACellStartsLevelWithItsNeighbours) {
  test::ScratchDir scratch;
  const std::string document = scratch / "cells.sgml";
  WriteFile(document, Article("Cells", "<informaltable><tgroup cols=\"3\"><thead><row><entry>Plainhead</entry>"
                                       "<entry><para>Parahead</para></entry><entry>Otherhead</entry></row></thead>"
                                       "<tbody><row><entry>Plainbody</entry><entry><para>Parabody</para><para>More"
                                       "</para></entry><entry>Otherbody</entry></row></tbody></tgroup></informaltable>\n"));
  Printed printed = Print(document);
  ASSERT_EQ(printed.status, 0) << printed.errors;
  for (const auto& [plain, paragraph] : {std::pair{"Plainhead", "Parahead"}, {"Plainbody", "Parabody"}}) {
    const test::PrintedWord* left = FindWord(printed.pages, plain);
    const test::PrintedWord* right = FindWord(printed.pages, paragraph);
    ASSERT_TRUE(left && right) << plain;
    EXPECT_NEAR(right->top, left->top, 0.5) << paragraph;
  }
}

}  // namespace
}  // namespace vm
