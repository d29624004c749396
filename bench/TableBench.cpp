// table_bench: what a long CALS table costs to open, against a text browser's dump of the same
// table.
//
// Set-up (not timed): a parts table of 200, 2,000 and 10,000 rows, 6 columns, with a head row,
// fixed and star COLWIDTHs, a NAMEST/NAMEEND span and a MOREROWS entry every 25 rows, written as
// SGML (its DTD in the internal subset) and as the same table in HTML to $TMPDIR (else /tmp),
// with a style sheet that makes TABLE a CALS table. The engine starts in-process as a host starts
// it, with real fonts, 96 dpi and off-screen painting. Timed in CPU time, median of five rounds
// run back to back on one processor:
//   load          parse the SGML file into the model (for context)
//   first screen  a document display formatted, a screen view on a headless 800 x 600 window,
//                 laid out and painted through WM_PAINT: the table item lays out every cell
//   resize        the window made 700 pixels wide and painted again: kept items re-broken
//   w3m           `w3m -dump -cols 120` on the HTML, run as a child, timed by its rusage
// The summary prints the first screen beside w3m's dump and the goal (a first screen at least 3
// times faster than the peer's dump: both lay out every cell) per size, marked met or not. The
// exit status is 0 either way; without w3m the peer's column says so.
//
// usage: table_bench
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CalsBenchFiles.h"
#include "ChildProcess.h"
#include "Median.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "context/StyleSheetCache.h"
#include "core/CoreContext.h"
#include "layout/DocDisplay.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "view/ScreenDocView.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace {

using bench::Context;
using bench::Median;
using bench::NewViewWindow;
using bench::Paint;
using bench::Parse;
using bench::SelfCpuSeconds;
using bench::TmpPath;

constexpr double kGoalRatio = 3;
constexpr int kRounds = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kResizedWidth = 700;

// The cells of one row: part number, name, quantity, torque, note, and a reference. Every 25th
// row starts a MOREROWS pair; every 100th is a group heading spanning all six columns.
struct Row {
  std::vector<std::string> cells;
  int spanAll = 0;     // a heading over every column
  int moreRows = 0;    // the first cell reaches into the next row
  bool joined = false; // the first column belongs to the row above
};

std::vector<Row> MakeRows(int count) {
  static const char* kNames[] = {"Bolt, cylinder head", "Gasket, rocker cover", "Washer, sealing",
                                 "Stud, exhaust manifold", "Nut, flange", "Bracket, alternator",
                                 "Hose, coolant bypass", "Clamp, hose"};
  std::vector<Row> rows;
  for (int i = 0; i < count; ++i) {
    Row row;
    if (i % 100 == 0) {
      row.spanAll = 1;
      row.cells = {"Group " + std::to_string(i / 100 + 1) + ": engine assembly parts"};
    } else {
      const bool joined = i % 25 == 1 && i % 100 != 1;
      row.joined = joined;
      if (!joined) row.cells.push_back("P-" + std::to_string(100000 + i * 7));
      row.cells.push_back(kNames[i % 8]);
      row.cells.push_back(std::to_string(1 + i % 12));
      row.cells.push_back(std::to_string(10 + i % 90) + " Nm");
      row.cells.push_back(i % 3 == 0 ? "Replace at every removal" : "Check thread and seat");
      row.cells.push_back("Fig. " + std::to_string(1 + i / 40));
      row.moreRows = i % 25 == 0 ? 1 : 0;
    }
    rows.push_back(row);
  }
  // A MOREROWS entry needs a row below that leaves its column out.
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    if (rows[i].moreRows && !rows[i + 1].joined) rows[i].moreRows = 0;
  return rows;
}

void WriteSgml(const std::string& path, const std::vector<Row>& rows) {
  std::ofstream out(path);
  out << "<!DOCTYPE DOC [\n"
         "<!ELEMENT DOC - - (P|TABLE)*>\n<!ELEMENT P - - (#PCDATA)>\n"
         "<!ELEMENT TABLE - - (TITLE?, TGROUP+)>\n<!ELEMENT TITLE - - (#PCDATA)>\n"
         "<!ELEMENT TGROUP - - (COLSPEC*, THEAD?, TBODY)>\n<!ATTLIST TGROUP COLS CDATA #REQUIRED>\n"
         "<!ELEMENT COLSPEC - O EMPTY>\n<!ATTLIST COLSPEC COLNAME CDATA #IMPLIED COLWIDTH CDATA #IMPLIED>\n"
         "<!ELEMENT (THEAD|TBODY) - - (ROW+)>\n<!ELEMENT ROW - - (ENTRY+)>\n<!ELEMENT ENTRY - - (#PCDATA)>\n"
         "<!ATTLIST ENTRY NAMEST CDATA #IMPLIED NAMEEND CDATA #IMPLIED MOREROWS CDATA #IMPLIED>\n"
         "]>\n<DOC><P>Parts list</P><TABLE><TITLE>Engine parts</TITLE><TGROUP COLS=\"6\">"
         "<COLSPEC COLNAME=\"c1\" COLWIDTH=\"70pt\"><COLSPEC COLWIDTH=\"3*\"><COLSPEC COLWIDTH=\"40pt\">"
         "<COLSPEC COLWIDTH=\"50pt\"><COLSPEC COLWIDTH=\"2*\"><COLSPEC COLNAME=\"c6\" COLWIDTH=\"1*\">\n"
         "<THEAD><ROW><ENTRY>Part no.</ENTRY><ENTRY>Name</ENTRY><ENTRY>Qty</ENTRY><ENTRY>Torque</ENTRY>"
         "<ENTRY>Note</ENTRY><ENTRY>Figure</ENTRY></ROW></THEAD>\n<TBODY>\n";
  for (const Row& row : rows) {
    out << "<ROW>";
    if (row.spanAll) {
      out << "<ENTRY NAMEST=\"c1\" NAMEEND=\"c6\">" << row.cells[0] << "</ENTRY>";
    } else {
      for (size_t c = 0; c < row.cells.size(); ++c) {
        if (c == 0 && row.moreRows) out << "<ENTRY MOREROWS=\"1\">";
        else out << "<ENTRY>";
        out << row.cells[c] << "</ENTRY>";
      }
    }
    out << "</ROW>\n";
  }
  out << "</TBODY></TGROUP></TABLE><P>End of list</P></DOC>\n";
}

void WriteHtml(const std::string& path, const std::vector<Row>& rows) {
  std::ofstream out(path);
  out << "<html><body><p>Parts list</p><table border=1><caption>Engine parts</caption>\n"
         "<thead><tr><th>Part no.</th><th>Name</th><th>Qty</th><th>Torque</th><th>Note</th>"
         "<th>Figure</th></tr></thead>\n<tbody>\n";
  for (const Row& row : rows) {
    out << "<tr>";
    if (row.spanAll) {
      out << "<td colspan=6>" << row.cells[0] << "</td>";
    } else {
      for (size_t c = 0; c < row.cells.size(); ++c) {
        if (c == 0 && row.moreRows) out << "<td rowspan=2>";
        else out << "<td>";
        out << row.cells[c] << "</td>";
      }
    }
    out << "</tr>\n";
  }
  out << "</tbody></table><p>End of list</p></body></html>\n";
}

struct Figures {
  int rows = 0;
  double load = 0;
  double firstScreen = 0;
  double resize = 0;
  double peer = -1;  // none: w3m did not run
};

Figures Measure(int rowCount, vm::StyleSheet* sheet) {
  Figures figures;
  figures.rows = rowCount;
  const std::string stem = TmpPath("vm-table-bench-" + std::to_string(rowCount));
  const std::vector<Row> rows = MakeRows(rowCount);
  WriteSgml(stem + ".sgm", rows);
  WriteHtml(stem + ".html", rows);
  std::vector<double> load, first, resize, peer;
  for (int round = 0; round < kRounds; ++round) {
    double cpu = SelfCpuSeconds();
    std::unique_ptr<vm::SgmlParser> parser = Parse(stem + ".sgm");
    load.push_back((SelfCpuSeconds() - cpu) * 1000);
    vm::SgmlDoc* document = parser->Document();
    if (!document || !document->Root()) {
      std::fprintf(stderr, "table_bench: %s.sgm did not parse\n", stem.c_str());
      return figures;
    }
    vm::wnd::WindowHandle window = NewViewWindow(kWidth, kHeight);
    cpu = SelfCpuSeconds();
    auto* display = new vm::DocDisplay(document, sheet, 0);
    display->Reformat();
    auto* view = new vm::ScreenDocView(window, vm::ScreenDocView::kWindowFlags);
    view->SetDisplay(display, 0, true);  // the view takes the display's use
    Paint(window);
    first.push_back((SelfCpuSeconds() - cpu) * 1000);
    cpu = SelfCpuSeconds();
    vm::wnd::MoveWindow(window, 0, 0, kResizedWidth, kHeight, true);
    vm::wnd::UpdateWindow(window);
    resize.push_back((SelfCpuSeconds() - cpu) * 1000);
    vm::wnd::DestroyWindow(window);
    bench::ChildResult dump = bench::Spawn({"w3m", "-dump", "-cols", "120", "-T", "text/html", stem + ".html"});
    if (dump.ran && dump.status == 0) peer.push_back(dump.cpuSeconds * 1000);
  }
  figures.load = Median(load);
  figures.firstScreen = Median(first);
  figures.resize = Median(resize);
  if (peer.size() == static_cast<size_t>(kRounds)) figures.peer = Median(peer);
  return figures;
}

void PrintSummary(const std::vector<Figures>& all) {
  std::printf("\nmedian of %d, CPU milliseconds; peer: w3m -dump -cols 120 on the same table in HTML\n", kRounds);
  std::printf("%8s %10s %14s %10s %10s %8s  goal: first screen %.0fx faster than the peer\n", "rows", "load",
              "first screen", "resize", "w3m", "ratio", kGoalRatio);
  for (const Figures& f : all) {
    if (f.peer < 0) {
      std::printf("%8d %10.1f %14.1f %10.1f %10s %8s  w3m did not run\n", f.rows, f.load, f.firstScreen, f.resize,
                  "-", "-");
      continue;
    }
    const double ratio = f.firstScreen > 0 ? f.peer / f.firstScreen : 0;
    std::printf("%8d %10.1f %14.1f %10.1f %10.1f %7.2fx  %s\n", f.rows, f.load, f.firstScreen, f.resize, f.peer,
                ratio, ratio >= kGoalRatio ? "met" : "not met");
  }
}

}  // namespace

int main() {
  if (!bench::PinToOneProcessor()) std::fprintf(stderr, "table_bench: could not pin to one processor\n");
  if (!bench::StartEngine("table_bench")) {
    std::fprintf(stderr, "table_bench: the engine did not start\n");
    return 1;
  }
  std::vector<Figures> all;
  int status = 0;
  {
    const std::string sheetPath = TmpPath("vm-table-bench.ssh");
    bench::WriteCalsSheet(sheetPath, "tables");
    vm::CountedRef<vm::ExtId> sheetId =
        vm::MakeCounted<vm::ExtId>(Context().GetCatalog(), nullptr, nullptr, sheetPath.c_str(), nullptr, 0);
    vm::StyleSheet* sheet = Context().GetStyleSheetCache()->Get(sheetId.Get());
    if (!sheet) {
      std::fprintf(stderr, "table_bench: the style sheet did not load\n");
      status = 1;
    } else {
      for (int rows : {200, 2000, 10000}) all.push_back(Measure(rows, sheet));
    }
  }
  bench::StopEngine();
  if (status == 0) PrintSummary(all);
  return status;
}
