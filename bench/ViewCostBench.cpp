// view_cost_bench: what a document view's ranges, marks, hit-mark bar and long tables cost as
// their number grows tenfold; each figure against the same work at a tenth of the size in the
// same run.
//
// Set-up (not timed): a document of 110,000 short paragraphs (about 4.6 MB of text) and two CALS
// parts tables of 10,000 and 100,000 rows (six columns, a MOREROWS entry every 25 rows), written
// to $TMPDIR (else /tmp) with a style sheet; the engine started in-process as a host starts it
// (real fonts, 96 dpi, off-screen painting) on headless 800 x 600 windows; the process pinned to
// one processor. CPU time, median of three rounds:
//   ranges     VmAddSelRange of 10,000 and 100,000 ranges of 5 characters, 40 apart, in document
//              order, as two interleaved ascending passes, and shuffled (a fixed seed)
//   marks      those ranges as the view's marks, then 30 page-downs each painted, with the
//              hit-mark bar (view flag 0x0020) and without; milliseconds a page
//   table      30 page-downs each painted from the top of each table; milliseconds a page
// Goals printed beside the figures: 100,000 ranges shuffled at most 12 times 10,000 shuffled and
// at most 2 times 100,000 in order; a page-down with 100,000 marks at most 2 times one with
// 10,000, with the bar and without; a page-down in the 100,000-row table at most 2 times one in
// the 10,000-row table. The exit status is 0 either way.
//
// usage: view_cost_bench
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CalsBenchFiles.h"
#include "ChildProcess.h"
#include "Median.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "context/StyleSheetCache.h"
#include "layout/DocDisplay.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "view/ScreenDocView.h"
#include "wnd/Window.h"

namespace {

using bench::Median;
using bench::SelfCpuSeconds;
using bench::TmpPath;

constexpr int kRounds = 3;
constexpr int kPages = 30;
constexpr int kStride = 40;
constexpr int kLength = 5;
constexpr int kParagraphs = 110000;
constexpr unsigned kWithBar = vm::ScreenDocView::kWindowFlags;
constexpr unsigned kWithoutBar = vm::ScreenDocView::kWindowFlags & ~unsigned{vm::DocView::kShowsHitBar};

void WriteProse(const std::string& path) {
  static const char* kWords[] = {"gasket", "torque", "the", "bolt", "cover", "seal", "housing", "pump"};
  std::ofstream out(path);
  out << "<!DOCTYPE DOC [\n<!ELEMENT DOC - - (P*)>\n<!ELEMENT P - - (#PCDATA)>\n]>\n<DOC>\n";
  for (int p = 0; p < kParagraphs; ++p) {
    out << "<P>";
    for (int w = 0; w < 6; ++w) out << (w ? " " : "") << kWords[(p * 7 + w * 3) % 8];
    out << "</P>\n";
  }
  out << "</DOC>\n";
}

void WriteTable(const std::string& path, int rows) {
  std::ofstream out(path);
  out << "<!DOCTYPE DOC [\n<!ELEMENT DOC - - (P|TABLE)*>\n<!ELEMENT P - - (#PCDATA)>\n"
         "<!ELEMENT TABLE - - (TGROUP+)>\n<!ELEMENT TGROUP - - (COLSPEC*, THEAD?, TBODY)>\n"
         "<!ATTLIST TGROUP COLS CDATA #REQUIRED>\n<!ELEMENT COLSPEC - O EMPTY>\n"
         "<!ATTLIST COLSPEC COLWIDTH CDATA #IMPLIED>\n<!ELEMENT (THEAD|TBODY) - - (ROW+)>\n"
         "<!ELEMENT ROW - - (ENTRY+)>\n<!ELEMENT ENTRY - - (#PCDATA)>\n"
         "<!ATTLIST ENTRY MOREROWS CDATA #IMPLIED>\n]>\n<DOC><P>Parts list</P><TABLE><TGROUP COLS=\"6\">"
         "<COLSPEC COLWIDTH=\"70pt\"><COLSPEC COLWIDTH=\"3*\"><COLSPEC COLWIDTH=\"40pt\">"
         "<COLSPEC COLWIDTH=\"50pt\"><COLSPEC COLWIDTH=\"2*\"><COLSPEC COLWIDTH=\"1*\">\n"
         "<THEAD><ROW><ENTRY>Part no.</ENTRY><ENTRY>Name</ENTRY><ENTRY>Qty</ENTRY><ENTRY>Torque</ENTRY>"
         "<ENTRY>Note</ENTRY><ENTRY>Figure</ENTRY></ROW></THEAD>\n<TBODY>\n";
  for (int i = 0; i < rows; ++i) {
    out << "<ROW>";
    // A MOREROWS entry every 25 rows; the row below leaves its column out.
    if (i % 25 != 1)
      out << (i % 25 == 0 && i + 1 < rows ? "<ENTRY MOREROWS=\"1\">" : "<ENTRY>") << "P-" << 100000 + i * 7
          << "</ENTRY>";
    out << "<ENTRY>Bolt, cylinder head</ENTRY><ENTRY>" << 1 + i % 12 << "</ENTRY><ENTRY>" << 10 + i % 90
        << " Nm</ENTRY><ENTRY>Check thread and seat</ENTRY><ENTRY>Fig. " << 1 + i / 40 << "</ENTRY></ROW>\n";
  }
  out << "</TBODY></TGROUP></TABLE><P>End of list</P></DOC>\n";
}

// A parsed document shown in a headless window's view with the flags.
struct Shown {
  std::unique_ptr<vm::SgmlParser> parser;
  vm::wnd::WindowHandle window = 0;
  vm::ScreenDocView* view = nullptr;
  VmHWnd Handle() const { return static_cast<VmHWnd>(window); }
};

bool Show(Shown& shown, const std::string& path, vm::StyleSheet* sheet, unsigned flags) {
  shown.parser = bench::Parse(path);
  vm::SgmlDoc* document = shown.parser->Document();
  if (!document || !document->Root()) {
    std::fprintf(stderr, "view_cost_bench: %s did not parse\n", path.c_str());
    return false;
  }
  auto* display = new vm::DocDisplay(document, sheet, 0);
  display->Reformat();
  shown.window = bench::NewViewWindow(800, 600);
  shown.view = new vm::ScreenDocView(shown.window, flags);  // the window's record owns it
  shown.view->SetDisplay(display, 0, true);                 // the view takes the display's use
  bench::Paint(shown.window);
  return true;
}

void Close(Shown& shown) {
  if (shown.window) vm::wnd::DestroyWindow(shown.window);
  shown = {};
}

// Milliseconds a page of `pages` page-downs from the top, each painted.
double PageDowns(Shown& shown) {
  shown.view->GotoPos(0);
  bench::Paint(shown.window);
  const double cpu = SelfCpuSeconds();
  for (int page = 0; page < kPages; ++page) {
    shown.view->PageDown();
    bench::Paint(shown.window);
  }
  return (SelfCpuSeconds() - cpu) * 1000 / kPages;
}

std::vector<int32_t> Starts(int count, const char* order) {
  std::vector<int32_t> starts;
  for (int i = 0; i < count; ++i) starts.push_back(i * kStride);
  if (std::string(order) == "interleaved") {
    std::vector<int32_t> two;
    for (int i = 0; i < count; i += 2) two.push_back(starts[static_cast<size_t>(i)]);
    for (int i = 1; i < count; i += 2) two.push_back(starts[static_cast<size_t>(i)]);
    starts = two;
  } else if (std::string(order) == "shuffled") {
    std::shuffle(starts.begin(), starts.end(), std::mt19937(20261218));
  }
  return starts;
}

// Seconds for VmAddSelRange of the ranges in that order, on a view with no marks.
double AddRanges(Shown& shown, const std::vector<int32_t>& starts) {
  VmClearSelection(shown.Handle());
  const double cpu = SelfCpuSeconds();
  for (int32_t start : starts) VmAddSelRange(shown.Handle(), start, kLength);
  return SelfCpuSeconds() - cpu;
}

const char* Verdict(double ratio, double goal) { return ratio <= goal ? "met" : "not met"; }

}  // namespace

int main() {
  if (!bench::PinToOneProcessor()) std::fprintf(stderr, "view_cost_bench: could not pin to one processor\n");
  if (!bench::StartEngine("view_cost_bench")) {
    std::fprintf(stderr, "view_cost_bench: the engine did not start\n");
    return 1;
  }
  int status = 0;
  {
    const std::string sheetPath = TmpPath("vm-view-cost-bench.ssh");
    const std::string prose = TmpPath("vm-view-cost-bench-prose.sgm");
    bench::WriteCalsSheet(sheetPath, "costs");
    WriteProse(prose);
    vm::CountedRef<vm::ExtId> sheetId =
        vm::MakeCounted<vm::ExtId>(bench::Context().GetCatalog(), nullptr, nullptr, sheetPath.c_str(), nullptr, 0);
    vm::StyleSheet* sheet = bench::Context().GetStyleSheetCache()->Get(sheetId.Get());
    Shown withBar, withoutBar;
    if (!sheet || !Show(withBar, prose, sheet, kWithBar) || !Show(withoutBar, prose, sheet, kWithoutBar)) {
      std::fprintf(stderr, "view_cost_bench: the prose or its style sheet did not load\n");
      status = 1;
    } else {
      // Ranges added.
      const char* const orders[] = {"in order", "interleaved", "shuffled"};
      double added[2][3] = {};
      for (int size = 0; size < 2; ++size)
        for (int order = 0; order < 3; ++order) {
          const std::vector<int32_t> starts = Starts(size ? 100000 : 10000, orders[order]);
          std::vector<double> runs;
          for (int round = 0; round < kRounds; ++round) runs.push_back(AddRanges(withoutBar, starts));
          added[size][order] = Median(runs);
        }
      std::printf("\nVmAddSelRange, CPU milliseconds, median of %d\n%-12s %10s %10s %8s\n", kRounds, "order",
                  "10,000", "100,000", "growth");
      for (int order = 0; order < 3; ++order)
        std::printf("%-12s %10.1f %10.1f %7.1fx\n", orders[order], added[0][order] * 1000, added[1][order] * 1000,
                    added[1][order] / added[0][order]);
      const double growth = added[1][2] / added[0][2];
      const double againstOrder = added[1][2] / added[1][0];
      std::printf("shuffled 100,000 / 10,000: %.1fx  goal <= 12x: %s\n", growth, Verdict(growth, 12));
      std::printf("shuffled / in order at 100,000: %.2fx  goal <= 2x: %s\n", againstOrder, Verdict(againstOrder, 2));

      // Page-downs over marks.
      std::printf("\npage-down with marks, CPU milliseconds a page, median of %d\n%-14s %10s %10s %8s\n", kRounds,
                  "view", "10,000", "100,000", "ratio");
      for (Shown* shown : {&withoutBar, &withBar}) {
        double page[2] = {};
        for (int size = 0; size < 2; ++size) {
          AddRanges(*shown, Starts(size ? 100000 : 10000, "shuffled"));
          std::vector<double> runs;
          for (int round = 0; round < kRounds; ++round) runs.push_back(PageDowns(*shown));
          page[size] = Median(runs);
        }
        const double ratio = page[1] / page[0];
        std::printf("%-14s %10.3f %10.3f %7.2fx  goal <= 2x: %s\n", shown == &withBar ? "hit-mark bar" : "no bar",
                    page[0], page[1], ratio, Verdict(ratio, 2));
      }
    }
    Close(withBar);
    Close(withoutBar);

    // Page-downs in long tables.
    if (status == 0) {
      double page[2] = {};
      for (int size = 0; size < 2 && status == 0; ++size) {
        const int rows = size ? 100000 : 10000;
        const std::string path = TmpPath("vm-view-cost-bench-table-" + std::to_string(rows) + ".sgm");
        WriteTable(path, rows);
        Shown table;
        if (!Show(table, path, sheet, kWithoutBar)) {
          status = 1;
          break;
        }
        std::vector<double> runs;
        for (int round = 0; round < kRounds; ++round) runs.push_back(PageDowns(table));
        page[size] = Median(runs);
        Close(table);
      }
      if (status == 0) {
        const double ratio = page[1] / page[0];
        std::printf("\npage-down in a CALS table, CPU milliseconds a page, median of %d\n"
                    "%-14s %10.3f %10.3f %7.2fx  goal <= 2x: %s\n",
                    kRounds, "10,000/100,000", page[0], page[1], ratio, Verdict(ratio, 2));
      }
    }
  }
  bench::StopEngine();
  return status;
}
