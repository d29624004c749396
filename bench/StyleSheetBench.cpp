// Reading a style sheet grows with its size: `vmtool stylesheet` on a generated sheet of 50,000
// styles ("ours") against the same on a sheet of 10,000 styles five times ("reference"), in the
// children's CPU time less that of a run on an empty sheet (the program's start and end). A
// ratio near 1 is reading in proportion to the size; a step that grows with the square shows as
// a ratio near 5. Three shapes: distinct element names, one element name in many contexts, and
// one style with many QUAL-STYLEs; and `vmtool navigator` on a navigator whose one body has that
// many qualified groups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ChildProcess.h"

namespace {

using bench::BinDir;

enum Shape { kNames, kContexts, kQualified, kNavGroups };

// The sheet of that shape and size, written once per process into /tmp.
std::string SheetFile(Shape shape, int styles) {
  const std::string path = "/tmp/vm-bench-sheet-" + std::to_string(getpid()) + "-" +
                           std::to_string(shape) + "-" + std::to_string(styles) +
                           (shape == kNavGroups ? ".nav" : ".ssh");
  if (access(path.c_str(), R_OK) == 0) return path;
  std::ofstream out(path);
  if (shape == kNavGroups) {
    out << "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">\n"
           "<TOC-DEF NAME=\"bench\">\n";
    for (int i = 0; i < styles; ++i) {
      const int k = static_cast<int>((static_cast<long long>(i) * 7919) % styles);
      out << "<TOC BODY=\"SECT\" QUAL=\"[N]='" << k << "'\" TITLE=\"TITLE\">\n";
    }
    out << "</TOC-DEF>\n";
    return path;
  }
  out << "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n"
         "<STYLESHEET NAME=\"bench\" VERSION=\"2.00\">\n";
  if (shape == kQualified) out << "<STYLE TAG=\"P\">\n";
  for (int i = 0; i < styles; ++i) {
    // A spread order, so no style arrives right after its neighbour in the sheet's order.
    const int k = static_cast<int>((static_cast<long long>(i) * 7919) % styles);
    switch (shape) {
      case kNames:
        out << "<STYLE TAG=\"E" << k << "\"><FONT-SIZE V=12><BREAK-BEFORE></STYLE>\n";
        break;
      case kContexts:
        out << "<STYLE TAG=\"S" << k << ",P\"><FONT-SIZE V=12></STYLE>\n";
        break;
      case kQualified:
        out << "<QUAL-STYLE QUAL=\"[N]='" << k << "'\"><FONT-SIZE V=14></QUAL-STYLE>\n";
        break;
      case kNavGroups:  // written above
        break;
    }
  }
  if (shape == kQualified) out << "</STYLE>\n";
  out << "</STYLESHEET>\n";
  return path;
}

// CPU seconds of one `vmtool stylesheet` run; negative when it failed.
double ReadOnce(const std::string& sheet) {
  const bool navigator = sheet.size() > 4 && sheet.compare(sheet.size() - 4, 4, ".nav") == 0;
  const bench::ChildResult child =
      bench::Spawn({BinDir() + "/vmtool", navigator ? "navigator" : "stylesheet", sheet});
  return child.ran && child.status == 0 ? child.cpuSeconds : -1;
}

// The least of ten runs on a sheet without styles. A program's first runs are slower than the
// ones after (its files and pages warm up), and a start cost taken from them would be too high:
// taken five times from the reference and once from ours, it would tilt the ratio against ours.
double StartCost(Shape shape) {
  static double costs[kNavGroups + 1] = {-1, -1, -1, -1};
  if (costs[shape] >= 0) return costs[shape];
  costs[shape] = [shape] {
    double least = -1;
    const std::string empty = SheetFile(shape, 0);
    for (int i = 0; i < 10; ++i) {
      const double cpu = ReadOnce(empty);
      if (cpu >= 0 && (least < 0 || cpu < least)) least = cpu;
    }
    return least < 0 ? 0 : least;
  }();
  return costs[shape];
}

void Read(benchmark::State& state, Shape shape, int styles, int times) {
  const std::string sheet = SheetFile(shape, styles);
  const double start = StartCost(shape);
  for (auto _ : state) {
    double cpu = 0;
    for (int i = 0; i < times; ++i) {
      const double spent = ReadOnce(sheet);
      if (spent < 0) {
        state.SkipWithError(("vmtool failed on " + sheet).c_str());
        return;
      }
      cpu += spent > start ? spent - start : 0;
    }
    state.SetIterationTime(cpu);
    state.counters["child_cpu"] = cpu;
  }
}

void Register(const char* name, Shape shape) {
  const std::string base = std::string("StyleSheet.") + name;
  benchmark::RegisterBenchmark((base + "/ours").c_str(), Read, shape, 50000, 1)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
  benchmark::RegisterBenchmark((base + "/reference").c_str(), Read, shape, 10000, 5)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
}

const int registered = [] {
  Register("Names", kNames);
  Register("Contexts", kContexts);
  Register("Qualified", kQualified);
  Register("NavigatorGroups", kNavGroups);
  return 0;
}();

// The sheets go with the process.
struct Cleanup {
  ~Cleanup() {
    for (Shape shape : {kNames, kContexts, kQualified, kNavGroups}) {
      for (int styles : {0, 10000, 50000}) {
        std::remove(("/tmp/vm-bench-sheet-" + std::to_string(getpid()) + "-" + std::to_string(shape) +
                     "-" + std::to_string(styles) + (shape == kNavGroups ? ".nav" : ".ssh")).c_str());
      }
    }
  }
} cleanup;

}  // namespace
