// What is printed holds what the document holds: real manuals and documents of their shape (a CALS
// table with a column of addresses and more entries than columns, one with five columns of SCREEN
// listings, a verbatim line of 100 characters, tables of 8 to 13 columns, notes called from lists
// and NOTEs, listings of 80 columns, a row taller than a page, rows a span joins taller than a
// page, a row that fits a page but not beside its table's head) printed by `vmtool print` with the
// shipped DocBook sheet, read back with pdftotext word by word with their boxes and held against
// `vmtool text` with the same sheet: every word whole (or broken at line ends where its column
// cannot hold it, or inside a listing line) and inside the body.
// Listings wrap at a blank near the line's end and mark a wrap inside a cell. Also what a print
// does with margins too large for the paper and with a sheet it cannot read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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
const std::string kDocBookCatalog = "/usr/share/sgml/docbook/dtd/4.1/catalog";
const std::string kShapes = std::string(VM_FIXTURES_DIR) + "/view/print-words/";
// Written manuals of the conformance corpus, of DocBook versions other than 4.1, and the catalog
// the project ships, which resolves every DocBook version.
const std::string kManuals = kSource + "tests/conformance/fixtures/";
const std::string kProjectCatalog = kSource + "data/catalog/catalog";

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

struct Printed {
  int status = -1;
  test::PrintedPages pages;  // the PDF's words in drawing order, with their boxes
  std::string listed;        // vmtool's page listing and messages
};

// The PDF goes to `keptPdf` when one is named.
Printed PrintToText(const std::string& catalog, const std::string& document, const std::string& sheet,
                    const std::string& options = "", const std::string& keptPdf = "") {
  test::ScratchDir scratch;
  const std::string pdf = keptPdf.empty() ? scratch / "out.pdf" : keptPdf;
  const std::string listing = scratch / "listing.txt";
  Printed printed;
  printed.status = RunCommand("timeout 120 " + kVmtool + " print --catalog '" + catalog + "' " + options + " --pdf '" +
                              pdf + "' '" + document + "' '" + sheet + "' > '" + listing + "' 2>&1");
  printed.listed = test::ReadWholeFile(listing);
  printed.pages = test::ParsePrintedPages(test::CommandOutput("pdftotext -raw -bbox '" + pdf + "' - 2>/dev/null"));
  return printed;
}

std::string ExportedText(const std::string& catalog, const std::string& document) {
  return test::CommandOutput(kVmtool + " text --catalog '" + catalog + "' --stylesheet '" + kSheet + "' '" + document +
                             "' 2>/dev/null");
}

// The sheet's margins, in points (its running head stands inside them).
constexpr test::Margins kSheetMargins{72, 72, 72, 72};

// Three HOWTOs of the conformance corpus, normalised as its tests do (tests/view/CMakeLists.txt
// prepares them), two written manuals of DocBook 3.1 and 4.2 (the second with the tables of a
// service manual: torques of eight columns, a schedule of twelve, a diagnosis matrix of sixteen,
// computers of ten) and the shapes that lost words or passed the margin before: each prints every
// word it exports, whole wherever its column could hold it, and nothing outside the body.
TEST(PrintKeepsWordsTest, EveryExportedWordIsPrinted) {
  const char* howtos = std::getenv("VM_PRINT_HOWTO_DIR");
  ASSERT_NE(howtos, nullptr);
  const std::string howtoCatalog = std::string(howtos) + "/catalog";
  // Listings wider than their column go on inside a word where no blank lies in the line's last
  // quarter; elsewhere only a word wider than its column may be broken.
  constexpr auto kListingCuts = test::BrokenWords::kAny;
  struct Case {
    std::string catalog;
    std::string document;
    test::BrokenWords broken = test::BrokenWords::kWiderThanColumn;
  };
  const Case cases[] = {
      {howtoCatalog, std::string(howtos) + "/DocBook-Install.sgml", kListingCuts},
      {howtoCatalog, std::string(howtos) + "/IP-Alias.sgml"},
      {howtoCatalog, std::string(howtos) + "/LinuxGL-QuakeWorld-mini-HOWTO.sgml", kListingCuts},
      {kDocBookCatalog, kShapes + "wide-url-table.sgml"},
      {kDocBookCatalog, kShapes + "screen-columns.sgml", kListingCuts},
      {kDocBookCatalog, kShapes + "long-verbatim.sgml"},
      {kDocBookCatalog, kShapes + "many-columns.sgml"},
      {kDocBookCatalog, kShapes + "notes-in-lists.sgml"},
      {kDocBookCatalog, kShapes + "eighty-column-listings.sgml"},
      {kDocBookCatalog, kShapes + "tall-row.sgml"},
      {kDocBookCatalog, kShapes + "spanned-rows.sgml"},
      {kDocBookCatalog, kShapes + "row-under-tall-head.sgml"},
      {kDocBookCatalog, kShapes + "ten-cells.sgml"},
      {kProjectCatalog, kManuals + "docbook31-manual.sgml"},
      {kProjectCatalog, kManuals + "docbook42-manual.sgml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const std::string exported = ExportedText(c.catalog, c.document);
    ASSERT_GT(exported.size(), 100u);
    Printed printed = PrintToText(c.catalog, c.document, kSheet);
    ASSERT_EQ(printed.status, 0) << printed.listed;
    EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, exported, c.broken)), "");
    EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
  }
}

const test::PrintedWord* FindWord(const test::PrintedPages& print, const std::string& text) {
  for (const test::PrintedWord& word : print.words)
    if (word.text == text) return &word;
  return nullptr;
}

// How many pixels of a page's rectangle (points from its top left) print darker than mid grey.
int DarkPixels(const std::string& pdf, int page, double left, double top, double right, double bottom) {
  constexpr int kScale = 2;  // pixels a point
  test::ScratchDir scratch;
  const auto at = [](double points) { return std::to_string(static_cast<int>(points * kScale)); };
  if (RunCommand("pdftoppm -gray -r " + std::to_string(72 * kScale) + " -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " -x " + at(left) + " -y " + at(top) + " -W " + at(right - left) + " -H " +
                 at(bottom - top) + " -singlefile '" + pdf + "' '" + (scratch / "part") + "'") != 0)
    return -1;
  std::istringstream pgm(test::ReadWholeFile(scratch / "part.pgm"));
  std::string magic;
  int width = 0;
  int height = 0;
  int most = 0;
  pgm >> magic >> width >> height >> most;
  pgm.get();
  if (magic != "P5" || most != 255) return -1;
  int dark = 0;
  for (int i = 0; i < width * height; ++i)
    if (pgm.get() < 128) ++dark;
  return dark;
}

// A listing line wider than the body wraps after its last blank when that lies in the line's last
// quarter, so each of its words prints whole; in a table the cells shrink until a listing line
// fits (text no smaller than 5 points), and one wider than its cell even so wraps there too, its
// next line indented behind the hooked arrow as in the body.
TEST(PrintKeepsWordsTest, ListingsWrapAtABlankAndMarkTheirWrapsInCells) {
  test::ScratchDir scratch;
  const std::string document = kShapes + "listing-wraps.sgml";
  const std::string pdf = scratch / "wraps.pdf";
  Printed printed = PrintToText(kDocBookCatalog, document, kSheet, "", pdf);
  ASSERT_EQ(printed.status, 0) << printed.listed;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, ExportedText(kDocBookCatalog, document), test::BrokenWords::kNone)), "");
  // The licence line: "modify" passes the body's edge and begins the next line.
  const test::PrintedWord* before = FindWord(printed.pages, "and/or");
  const test::PrintedWord* after = FindWord(printed.pages, "modify");
  ASSERT_TRUE(before && after);
  EXPECT_GT(after->top, before->bottom - 1);
  // The first cell's command prints whole on its line in the shrunk table.
  const test::PrintedWord* whole = FindWord(printed.pages, "apt-get");
  const test::PrintedWord* end = FindWord(printed.pages, "kernel-package");
  ASSERT_TRUE(whole && end);
  EXPECT_LT(std::abs(end->top - whole->top), 1);
  // The second's, of 200 characters, goes on in the cell's next line.
  const test::PrintedWord* first = FindWord(printed.pages, "make-kpkg");
  const test::PrintedWord* next = nullptr;
  for (const test::PrintedWord& word : printed.pages.words)
    if (!next && first && &word > first && word.top > first->bottom - 1) next = &word;
  ASSERT_TRUE(first && next);
  ASSERT_GT(next->left - first->left, 3) << "the wrapped line is indented";
  EXPECT_GT(DarkPixels(pdf, next->page, first->left, next->top, next->left - 1, next->bottom), 0)
      << "the arrow stands in the indent";
}

// A word its column can hold prints whole on a line of its own, though the blank after it does not
// fit: ten cells "Analog Device 1816" in a list item, with the cells in the body's face (the
// shipped sheet's smaller face for cells on paper taken out), where "Analog" is wider than its
// column and "Device" fits it only without its blank.
TEST(PrintKeepsWordsTest, AWordItsColumnHoldsPrintsWhole) {
  test::ScratchDir scratch;
  const std::string sheet = scratch / "body-face-cells.ssh";
  std::string text = test::ReadWholeFile(kSheet);
  const std::string smaller = "<QUAL-STYLE QUAL=\"\\outmode(print)\">\n<FONT-SIZE V=9>\n</QUAL-STYLE>\n";
  size_t removed = 0;
  for (size_t at = text.find(smaller); at != std::string::npos; at = text.find(smaller, at), ++removed)
    text.erase(at, smaller.size());
  ASSERT_EQ(removed, 4u);
  WriteFile(sheet, text);
  const std::string document = kShapes + "ten-cells.sgml";
  Printed printed = PrintToText(kDocBookCatalog, document, sheet);
  ASSERT_EQ(printed.status, 0) << printed.listed;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, ExportedText(kDocBookCatalog, document))), "");
  int whole = 0;
  for (const test::PrintedWord& word : printed.pages.words) whole += word.text == "Device";
  EXPECT_EQ(whole, 10);
}

// Manuals of DocBook 3.1 and 4.2 read through the project's catalog get the sheet and their
// verbatim elements from the shipped ENTITYRC: each listing line prints and exports as a line of
// its own, never run together with the next as text.
TEST(PrintKeepsWordsTest, ListingsOfEveryDocBookVersionKeepTheirLines) {
  const std::string& catalog = kProjectCatalog;
  for (const char* name : {"docbook31-listings.sgml", "docbook42-listings.sgml"}) {
    SCOPED_TRACE(name);
    const std::string document = kShapes + name;
    std::string exported = ExportedText(catalog, document);
    std::erase(exported, '\r');
    for (const char* lines : {"rdev /dev/fd0 /dev/fd0\nrdev -R /dev/fd0 0\n", "10:04 vmlinuz\n-rw-r--r--",
                              "+-----------+\n  | laptop", "Hardware Lab\nBuilding 4"})
      EXPECT_NE(exported.find(lines), std::string::npos) << lines << "\n" << exported;
    Printed printed = PrintToText(catalog, document, kSheet);
    ASSERT_EQ(printed.status, 0) << printed.listed;
    // Each pair: the second word begins a line below the first's.
    for (const auto& [first, second] : {std::pair{"/dev/fd0", "-R"}, {"vmlinuz", "boot.map"}, {"etc", "laptop"}, {"Lab", "Building"}}) {
      const test::PrintedWord* above = FindWord(printed.pages, first);
      const test::PrintedWord* below = FindWord(printed.pages, second);
      ASSERT_TRUE(above && below) << first << " " << second;
      EXPECT_GT(below->top, above->bottom - 1) << first << " " << second;
    }
    const test::PrintedWord* command = FindWord(printed.pages, "-R");
    const test::PrintedWord* start = FindWord(printed.pages, "rdev");
    ASSERT_TRUE(command && start);
    EXPECT_LT(start->top, command->top) << "the second command begins its own line";
  }
}

// The helpers themselves, on words placed by hand (page, box, text).
TEST(PrintKeepsWordsTest, MissingWordsAreThoseThePrintLacks) {
  auto print = [](std::vector<test::PrintedWord> words) {
    return test::PrintedPages{595, 842, std::move(words)};
  };
  struct Case {
    const char* what;
    test::PrintedPages print;
    const char* exported;
    const char* missing;
  } cases[] = {
      {"a lost column is missing; words the print adds are no fault",
       print({{1, 80, 100, 140, 112, "Manufacturer"}, {1, 150, 100, 180, 112, "Model"}, {1, 80, 60, 120, 70, "Extra"}}),
       "Manufacturer Model Notes\n", "notes"},
      {"a word broken at two line ends, across a page, is printed",
       print({{1, 80, 100, 110, 112, "Linuxs"}, {1, 80, 113, 100, 125, "upp"}, {2, 80, 72, 100, 84, "ort"}}),
       "Linuxsupport\n", ""},
      {"a word broken at line ends is printed when wider than its column",
       print({{1, 80, 100, 110, 112, "Linuxs"}, {1, 88, 113, 108, 125, "upport"}, {1, 116, 100, 140, 112, "yes"}}),
       "Linuxsupport yes\n", ""},
      {"a word cut though its column could hold it is not printed",
       print({{1, 80, 100, 110, 112, "Analo"}, {1, 88, 113, 94, 125, "g"}, {1, 100, 113, 110, 125, "De"},
              {1, 88, 126, 108, 138, "vice"}, {1, 120, 100, 150, 112, "Analog"}}),
       "Analog Device Analog\n", "device"},
      {"letters found elsewhere on one line are not the word",
       print({{1, 80, 100, 110, 112, "Linux"}, {1, 120, 100, 160, 112, "support"}}), "Linuxsupport\n",
       "linuxsupport"},
      {"pieces drawn upwards are not a line end",
       print({{1, 80, 113, 110, 125, "Linuxs"}, {1, 80, 100, 110, 112, "upport"}}), "Linuxsupport\n", "linuxsupport"},
      {"words count as a multiset", print({{1, 80, 100, 100, 112, "the"}, {1, 110, 100, 130, 112, "the"}}),
       "the the the Tcl\n", "the tcl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Joined(test::WordsMissingFromPrint(c.print, c.exported)), c.missing);
  }
  const test::PrintedPages placed =
      print({{1, 72, 100, 523, 112, "inside"}, {1, 500, 120, 531, 132, "wit"}, {1, 60, 140, 90, 152, "left"},
             {2, 100, 60, 140, 73, "above"}, {2, 100, 760, 140, 771, "below"}, {2, 100, 72, 140, 770, "tall"}});
  EXPECT_EQ(Joined(test::WordsOutsideBody(placed, {72, 72, 72, 72})), "page 1: wit page 1: left page 2: above page 2: below");
}

// A sheet whose margins leave no body: the print ends, in bounded time, with the margins cut down
// to leave an inch of body and said so once; margins of 0 (and negative numbers, which read as
// none) are widened to what a printer can print, said once; percentages (ten-thousandths of the
// page inside) past the page are cut down too.
TEST(PrintKeepsWordsTest, MarginsCannotHangAPrint) {
  struct Case {
    const char* what;
    const char* margins;
    bool told;
    bool widened;
    int mostPages;
  } cases[] = {
      {"900 points above and below on 842-point paper", "TOP=\"900\" BOTTOM=\"900\" LEFT=\"400\" RIGHT=\"400\"", true, false, 30},
      {"none at all", "TOP=\"0\" BOTTOM=\"0\" LEFT=\"0\" RIGHT=\"0\"", false, true, 1},
      {"negative numbers", "TOP=\"-900\" BOTTOM=\"-900\"", false, true, 1},
      {"three times the page each", "TOP=\"300%\" BOTTOM=\"300%\" LEFT=\"60%\" RIGHT=\"60%\"", true, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir scratch;
    const std::string sheet = scratch / "margins.ssh";
    std::string text = test::ReadWholeFile(kSheet);
    const size_t at = text.find("<MARGINS ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('>', at) - at, std::string("<MARGINS ") + c.margins);
    WriteFile(sheet, text);
    Printed printed = PrintToText(kDocBookCatalog, kShapes + "long-verbatim.sgml", sheet);
    ASSERT_EQ(printed.status, 0) << printed.listed;
    const size_t pagesAt = printed.listed.rfind("pages ");
    ASSERT_NE(pagesAt, std::string::npos) << printed.listed;
    const int pages = std::atoi(printed.listed.c_str() + pagesAt + 6);
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, c.mostPages);
    for (const auto& [message, expected] : {std::pair{"engine message 65", c.told}, {"engine message 66", c.widened}}) {
      const size_t told = printed.listed.find(message);
      EXPECT_EQ(told != std::string::npos, expected) << message << "\n" << printed.listed;
      if (told != std::string::npos) {
        EXPECT_EQ(printed.listed.find(message, told + 1), std::string::npos);
      }
    }
  }
}

// vmtool print follows the system's paper without --paper, and takes the five papers and
// --landscape.
TEST(PrintKeepsWordsTest, ThePaperIsTheSystemsOrTheOneAskedFor) {
  test::ScratchDir scratch;
  WriteFile(scratch / "papersize", "letter\n");
  struct Case {
    std::string options;
    const char* size;
  } cases[] = {
      {"", "612 x 792"},
      {"--paper legal --landscape", "1008 x 612"},
      {"--paper A3", "842 x 1191"},
      {"--paper a5", "420 x 595"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string pdf = scratch / "paper.pdf";
    ASSERT_EQ(RunCommand("PAPERSIZE= PAPERCONF='" + (scratch / "papersize") + "' " + kVmtool + " print --catalog " +
                         kDocBookCatalog + " " + c.options + " --pdf '" + pdf + "' '" + kShapes +
                         "long-verbatim.sgml' '" + kSheet + "' > /dev/null 2>&1"),
              0);
    EXPECT_NE(test::CommandOutput("pdfinfo '" + pdf + "'").find(std::string(c.size) + " pts"),
              std::string::npos);
  }
  EXPECT_EQ(RunCommand(kVmtool + " print --paper b5x --pdf '" + (scratch / "x.pdf") + "' '" + kShapes +
                       "long-verbatim.sgml' > /dev/null 2>&1"),
            2);
}

// A sheet that is missing, unreadable or not a style sheet at all is refused by every command that
// takes one, with exit status 3.
TEST(PrintKeepsWordsTest, CommandsRefuseASheetTheyCannotRead) {
  test::ScratchDir scratch;
  const std::string document = kShapes + "long-verbatim.sgml";
  const std::string notSheet = scratch / "notes.ssh";
  WriteFile(notSheet, "<!DOCTYPE NOTES SYSTEM \"nowhere.dtd\"><NOTES>x</NOTES>\n");
  const std::string pdf = scratch / "x.pdf";
  const std::string png = scratch / "x.png";
  const std::string catalog = " --catalog " + kDocBookCatalog + " ";
  for (const std::string& sheet : {std::string("/nonexistent.ssh"), notSheet}) {
    const std::string commands[] = {
        "print" + catalog + "--pdf '" + pdf + "' '" + document + "' '" + sheet + "'",
        "layout" + catalog + "'" + document + "' '" + sheet + "'",
        "boxes" + catalog + "'" + document + "' '" + sheet + "'",
        "text" + catalog + "--stylesheet '" + sheet + "' '" + document + "'",
        "render" + catalog + "'" + document + "' '" + sheet + "' '" + png + "'",
    };
    for (const std::string& command : commands) {
      SCOPED_TRACE(command);
      const std::string err = scratch / "err.txt";
      EXPECT_EQ(RunCommand(kVmtool + " " + command + " > /dev/null 2> '" + err + "'"), 3);
      EXPECT_NE(test::ReadWholeFile(err).find("cannot read style sheet"), std::string::npos) << test::ReadWholeFile(err);
    }
  }
}

// Listing lines print as written: a tab goes on to the next eighth column of a fixed-pitch face
// (a proportional one keeps stops of 25 points), a line that goes on after its tabs past the
// body's edge goes on behind the arrow, not as a line of its own, and the cut goes after the
// last blank of the line's last quarter though an inline element (a QUOTE, a REPLACEABLE)
// follows it: every word whole.
TEST(PrintKeepsWordsTest, ListingLinesPrintAsWritten) {
  const std::string document = kShapes + "tabbed-listings.sgml";
  Printed printed = PrintToText(kDocBookCatalog, document, kSheet);
  ASSERT_EQ(printed.status, 0) << printed.listed;
  const test::PrintedPages& print = printed.pages;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(print, ExportedText(kDocBookCatalog, document), test::BrokenWords::kNone)), "");
  EXPECT_EQ(Joined(test::WordsOutsideBody(print, kSheetMargins)), "");
  auto left = [&](const char* text) {
    const test::PrintedWord* word = FindWord(print, text);
    EXPECT_NE(word, nullptr) << text;
    return word ? word->left : -1000.0;
  };
  // Eight columns of 10-point Courier are 48 points.
  const double column0 = left("ab");
  for (const auto& [text, columns] : {std::pair{"cd", 8}, {"ef", 16}, {"abcdefg", 0}, {"gh", 8}, {"ij", 16},
                                      {"abcdefgh", 0}, {"kl", 16}})
    EXPECT_NEAR(left(text) - column0, columns * 6.0, 0.5) << text;
  // The literal layout's proportional face: stops of 25 points.
  EXPECT_NEAR(left("Stage") - left("Torque"), 50, 0.5);
  EXPECT_NEAR(left("Angle") - left("Torque"), 100, 0.5);
  // The tabbed command line: "chown" stays on the line of "SET"; what passes the edge goes on
  // indented behind the arrow.
  const test::PrintedWord* set = FindWord(print, "SET");
  const test::PrintedWord* chown = FindWord(print, "chown");
  const test::PrintedWord* rest = FindWord(print, "file-name-three");
  ASSERT_TRUE(set && chown && rest);
  EXPECT_NEAR(chown->top, set->top, 1);
  EXPECT_NEAR(chown->left - set->left, 32 * 6.0, 0.5);
  EXPECT_GT(rest->top, set->bottom - 1);
  EXPECT_GT(rest->left - set->left, 6) << "the rest is indented behind the arrow";
  // The cuts before the inline elements: "even" ends its line, the quoted word begins the next;
  // "flow=xon" ends its line, the replaceable begins the next.
  for (const auto& [before, after] : {std::pair{"even", "\u201cfoot-hold\u201d"}, {"flow=xon", "<syslinux_flow_control>"}}) {
    const test::PrintedWord* end = FindWord(print, before);
    const test::PrintedWord* start = FindWord(print, after);
    ASSERT_TRUE(end && start) << before << " " << after;
    EXPECT_GT(start->top, end->bottom - 1) << after;
  }
}

// An ENTRYTBL is one cell whose inner rows are its lines and whose inner entries stand apart at
// least a blank, on paper and on the screen: "Stage 1" and "30 N·m" never read "Stage 130 N·m".
TEST(PrintKeepsWordsTest, AnEntryTablesCellsStandApart) {
  const std::string document = kShapes + "entrytbl.sgml";
  Printed printed = PrintToText(kDocBookCatalog, document, kSheet);
  ASSERT_EQ(printed.status, 0) << printed.listed;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, ExportedText(kDocBookCatalog, document))), "");
  EXPECT_EQ(FindWord(printed.pages, "130"), nullptr);
  for (const auto& [first, second] : {std::pair{"1", "30"}, {"2", "+90"}}) {
    const test::PrintedWord* stage = FindWord(printed.pages, first);
    const test::PrintedWord* value = FindWord(printed.pages, second);
    ASSERT_TRUE(stage && value) << first;
    EXPECT_NEAR(value->top, stage->top, 1) << "an inner row is a line";
    EXPECT_GE(value->left - stage->right, 2.2) << "a blank of 9 points at least";
  }
  const test::PrintedWord* one = FindWord(printed.pages, "1");
  const test::PrintedWord* two = FindWord(printed.pages, "2");
  ASSERT_TRUE(one && two);
  EXPECT_GT(two->top, one->bottom - 1) << "the second inner row is the next line";
  // The screen: the items of the cell's lines as `vmtool layout` lays them out.
  const std::string lines = test::CommandOutput(kVmtool + " layout --real-fonts --catalog " + kDocBookCatalog + " '" +
                                                document + "' '" + kSheet + "' 2>/dev/null");
  for (const auto& [first, second] : {std::pair{"\"1\"", "\"30 \""}, {"\"2\"", "\"+90 \""}}) {
    std::istringstream in(lines);
    std::string line;
    int stageRight = -1;
    int valueLeft = -1;
    while (std::getline(in, line)) {
      int x = 0;
      int width = 0;
      if (std::sscanf(line.c_str(), " WordItem %*d %*d x %d width %d", &x, &width) != 2) continue;
      if (line.ends_with(first)) stageRight = x + width;
      if (line.ends_with(second) && stageRight >= 0 && valueLeft < 0) valueLeft = x;
    }
    ASSERT_GE(stageRight, 0) << lines;
    ASSERT_GE(valueLeft, 0) << lines;
    EXPECT_GE(valueLeft - stageRight, 3) << first;
  }
}

// A list item's or a step's number or bullet stands on the line of whatever block opens the item:
// a paragraph, an admonition (its heading or title), a listing, a synopsis, a titled table, a
// list, a quotation, an example, a sidebar; substeps stand under their step's text.
TEST(PrintKeepsWordsTest, ListLabelsStandWithTheBlocksTheyOpen) {
  const std::string document = kShapes + "list-openings.sgml";
  Printed printed = PrintToText(kDocBookCatalog, document, kSheet);
  ASSERT_EQ(printed.status, 0) << printed.listed;
  const std::vector<test::PrintedWord>& words = printed.pages.words;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, ExportedText(kDocBookCatalog, document))), "");
  EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
  // Label and the first word drawn after it, in the document's order: the items, then the steps.
  const std::vector<std::pair<std::string, std::string>> opening = {
      {"1.", "Alpha"},     {"2.", "Bravo"},   {"3.", "Charlie."}, {"4.", "Note"},      {"5.", "Tip"},
      {"6.", "Important"}, {"7.", "Caution"}, {"8.", "Warning"},  {"9.", "India"},     {"10.", "Juliet"},
      {"11.", "Kilo$"},    {"12.", "Lima"},   {"13.", "Mike"},    {"14.", "November"}, {"15.", "Oscar"},
      {"16.", "Table"},
      {"17.", "\u2022"},   {"18.", "1."},     {"19.", "Sierra"}, {"20.", "Tango"},   {"21.", "Uniform"},  {"22.", "Victor"},
      {"23.", "1."},       {"24.", "Xray"},   {"25.", "Yankee"},
  };
  std::vector<std::pair<std::string, std::string>> expected = opening;
  expected.insert(expected.end(), {{"\u2022", "Warning"}, {"\u2022", "Zebra$"}});
  expected.insert(expected.end(), opening.begin(), opening.end());
  expected.insert(expected.end(), {{"26.", "Substeps"}, {"a.", "Firstsub"}, {"b.", "Warning"}});
  // A heading in another face may be drawn before its label: the two are found in either order.
  size_t at = 0;
  for (const auto& [label, first] : expected) {
    auto pair = [&](size_t i) {
      return (words[i].text == label && words[i + 1].text == first) || (words[i].text == first && words[i + 1].text == label);
    };
    while (at + 1 < words.size() && !pair(at)) ++at;
    ASSERT_LT(at + 1, words.size()) << label << " " << first << " not found in order";
    const bool labelFirst = words[at].text == label;
    const test::PrintedWord& labelWord = words[labelFirst ? at : at + 1];
    const test::PrintedWord& firstWord = words[labelFirst ? at + 1 : at];
    EXPECT_NEAR(firstWord.top, labelWord.top, 3) << label << " " << first << ": the label stands alone";
    EXPECT_GT(firstWord.left, labelWord.right) << label << " " << first;
    at += 2;
  }
  // Substeps: their letters stand right of their step's number, under the step's text.
  const test::PrintedWord* step = nullptr;
  const test::PrintedWord* text = nullptr;
  const test::PrintedWord* sub = nullptr;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].text == "26.") step = &words[i], text = &words[i + 1];
    if (words[i].text == "a.") sub = &words[i];
  }
  ASSERT_TRUE(step && text && sub);
  EXPECT_GE(sub->left, text->left - 0.5) << "a substep's letter stands under its step's text";
}

// Where a word's baseline lies in its box: the serif faces of labels and cells rise about four
// fifths of the box above it.
double Baseline(const test::PrintedWord& word) { return word.top + (word.bottom - word.top) * 0.8; }

// A table that opens a list item or a step stands on its label's line, as a reader sees it: the
// number or bullet on the baseline of the table's first row (a head row when it has one), left
// of the table, every cell right of the label and every word inside the body. A table wider
// than the room after its label is shrunk into that room; a table longer than the page begins on
// its label's line and goes on on the pages after. On the screen the label's line holds the table.
TEST(PrintKeepsWordsTest, ATableThatOpensAnItemStandsOnItsLabelsLine) {
  const std::string document = kShapes + "table-openings.sgml";
  Printed printed = PrintToText(kDocBookCatalog, document, kSheet);
  ASSERT_EQ(printed.status, 0) << printed.listed;
  const std::vector<test::PrintedWord>& words = printed.pages.words;
  EXPECT_EQ(Joined(test::WordsMissingFromPrint(printed.pages, ExportedText(kDocBookCatalog, document))), "");
  EXPECT_EQ(Joined(test::WordsOutsideBody(printed.pages, kSheetMargins)), "");
  struct Case {
    std::string label;
    std::string firstCell;
    std::vector<std::string> laterCells;  // of the table's rows below its first
  };
  const Case cases[] = {
      {"2.", "Bolthead", {"Guide", "Bracket"}},
      {"\u2022", "Bulletcell", {}},
      {"2.", "Stepcell", {"Second"}},
      {"3.", "DTC", {"P0101"}},
      {"5.", "Parthead", {"Part1", "Part80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " " + c.firstCell);
    size_t cell = 0;
    while (cell < words.size() && words[cell].text != c.firstCell) ++cell;
    ASSERT_LT(cell, words.size());
    // The label drawn last before the table's first word.
    size_t label = cell;
    while (label > 0 && words[label - 1].text != c.label) --label;
    ASSERT_GT(label, 0u);
    const test::PrintedWord& labelWord = words[label - 1];
    const test::PrintedWord& cellWord = words[cell];
    EXPECT_EQ(cellWord.page, labelWord.page);
    EXPECT_NEAR(Baseline(cellWord), Baseline(labelWord), 1.0) << "the label stands alone";
    EXPECT_GT(cellWord.left, labelWord.right);
    for (const std::string& later : c.laterCells) {
      const test::PrintedWord* word = nullptr;
      for (size_t i = cell; i < words.size() && !word; ++i)
        if (words[i].text == later) word = &words[i];
      ASSERT_NE(word, nullptr) << later;
      EXPECT_GE(word->page, cellWord.page) << later;
      if (word->page != cellWord.page) continue;
      EXPECT_GT(word->left, labelWord.right) << later;
      EXPECT_GT(word->top, cellWord.bottom - 1) << later;
    }
  }
  // The long table goes on on the next page.
  const test::PrintedWord* head = FindWord(printed.pages, "Parthead");
  const test::PrintedWord* last = FindWord(printed.pages, "Part80");
  ASSERT_TRUE(head && last);
  EXPECT_GT(last->page, head->page);
  // The screen, as `vmtool layout` lays it out: the label's line holds the table, but for the
  // wide one, which keeps its least width on a line of its own and scrolls.
  const std::string lines = test::CommandOutput(kVmtool + " layout --real-fonts --catalog " + kDocBookCatalog + " '" +
                                                document + "' '" + kSheet + "' 2>/dev/null");
  std::istringstream in(lines);
  std::string line;
  std::string labelOnLine;
  std::vector<std::string> labelsWithTables;
  while (std::getline(in, line)) {
    if (line.starts_with("line ")) labelOnLine.clear();
    if (line.starts_with("  StringItem ") || line.starts_with("  TextItem "))
      labelOnLine = line.substr(line.find(" \"") + 1);
    if (line.starts_with("  CalsTableItem ") && !labelOnLine.empty()) labelsWithTables.push_back(labelOnLine);
  }
  EXPECT_EQ(Joined(labelsWithTables), "\"2. \" \"\\x95\\xA0\\xA0\" \"2. \" \"5. \"") << lines;
}

}  // namespace
}  // namespace vm
