// parse_bench: parse speed and memory on one large document, ours against `onsgmls -s`.
//
// "Parse.Large/ours" loads the document into the full model in this process (parse, one walk of
// the tree, release); "Parse.Large/reference" runs `onsgmls -s` on it as a child started with
// posix_spawn. Both report the bytes of the file. The time that counts is CPU time (user and
// system): our own getrusage around the load, the child's from its wait4 rusage. Real time on a
// shared machine measures the machine's load as much as the parsers; it is printed beside.
// Then a child `vmtool parse` parses the file once and its peak resident memory comes from its
// own wait4 rusage. The summary prints both rates, their ratio, the memory ratio and whether the
// goal is met; the exit status is 0 either way.
//
// usage: parse_bench [FILE] [benchmark flags]. Without FILE, gen_large_sgml (beside this program)
// writes the document to $TMPDIR (else /tmp) when it is not there yet.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "ChildProcess.h"
#include "CountingWalker.h"
#include "LargeDocument.h"
#include "context/LibraryGlobals.h"
#include "core/BlockCache.h"
#include "core/CoreContext.h"
#include "sgml/model/DocWalker.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"

namespace {

using bench::BenchContext;
using bench::BinDir;
using bench::ChildResult;
using bench::CountingWalker;
using bench::DocumentArgument;
using bench::FileSize;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr double kThroughputGoal = 3.0;  // times onsgmls's rate
constexpr double kMemoryGoal = 2.0;      // times the input size

double WallSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Totals of one side, for the summary: CPU and real seconds over all iterations and bytes.
struct SideTotals {
  double cpu = 0;
  double wall = 0;
  double bytes = 0;
  double CpuRate() const { return cpu > 0 ? bytes / cpu : 0; }
  double WallRate() const { return wall > 0 ? bytes / wall : 0; }
};
SideTotals oursTotals;
SideTotals referenceTotals;

void ParseOurs(benchmark::State& state, const std::string& path, long long size) {
  BenchContext context;
  vm::EntityResolver resolver;
  for (auto _ : state) {
    double cpu = SelfCpuSeconds();
    double wall = WallSeconds();
    vm::ExtId* id = new vm::ExtId(&resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
    bool stopped;
    long long elements = 0;
    {
      vm::SgmlParser parser(&resolver, nullptr, nullptr, nullptr);
      parser.ParseDoc(id, false);
      stopped = parser.StopFlag() || !parser.Document() || !parser.Document()->Root();
      if (!stopped) {
        CountingWalker walker;
        walker.Run(parser.Document()->Root());
        elements = walker.elements;
      }
    }  // the parser lets go of the document here
    id->Release();
    if (stopped) {
      state.SkipWithError("our parse stopped");
      return;
    }
    benchmark::DoNotOptimize(elements);
    cpu = SelfCpuSeconds() - cpu;
    state.SetIterationTime(cpu);
    oursTotals.cpu += cpu;
    oursTotals.wall += WallSeconds() - wall;
    oursTotals.bytes += static_cast<double>(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void ParseReference(benchmark::State& state, const std::string& path, long long size) {
  for (auto _ : state) {
    double wall = WallSeconds();
    ChildResult child = Spawn({"onsgmls", "-s", path});
    if (!child.ran || child.status != 0) {
      state.SkipWithError(child.ran ? "onsgmls -s reported errors" : "onsgmls did not start (package opensp)");
      return;
    }
    state.SetIterationTime(child.cpuSeconds);
    referenceTotals.cpu += child.cpuSeconds;
    referenceTotals.wall += WallSeconds() - wall;
    referenceTotals.bytes += static_cast<double>(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void PrintSummary(long long size, const ChildResult& memory) {
  const double mb = 1e6;
  std::printf("\ninput: %lld bytes (%.1f MB; MB = 10^6 bytes)\n", size, size / mb);
  std::printf("%-48s %10s %10s\n", "", "CPU MB/s", "real MB/s");
  std::printf("%-48s %10.1f %10.1f\n", "ours (load into the full model, walk, release)",
              oursTotals.CpuRate() / mb, oursTotals.WallRate() / mb);
  std::printf("%-48s %10.1f %10.1f\n", "onsgmls -s", referenceTotals.CpuRate() / mb,
              referenceTotals.WallRate() / mb);
  double ratio = referenceTotals.CpuRate() > 0 ? oursTotals.CpuRate() / referenceTotals.CpuRate() : 0;
  double wallRatio =
      referenceTotals.WallRate() > 0 ? oursTotals.WallRate() / referenceTotals.WallRate() : 0;
  std::printf("%-48s %10.2f %10.2f\n", "throughput ratio ours / onsgmls", ratio, wallRatio);
  bool memoryOk = memory.ran && memory.status == 0;
  double rssRatio = memoryOk ? memory.maxRssKb * 1024.0 / static_cast<double>(size) : 0;
  if (memoryOk) {
    std::printf("peak resident memory of `vmtool parse`: %.1f MB = %.2f x input\n",
                memory.maxRssKb * 1024.0 / mb, rssRatio);
  } else {
    std::printf("peak resident memory: `vmtool parse` failed (status %d)\n", memory.status);
  }
  bool fast = ratio >= kThroughputGoal;
  bool small = memoryOk && rssRatio <= kMemoryGoal;
  std::printf("goal: at least 3x onsgmls throughput while building the full model, peak memory at "
              "most 2x input size\n");
  std::printf("  throughput %.2fx (CPU time): %s; peak memory %.2fx: %s; goal %s\n", ratio,
              fast ? "met" : "NOT met", rssRatio, small ? "met" : "NOT met",
              fast && small ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  if (int twin = bench::RunDoubleByteTwin(argc, argv, "parse_bench-j"); twin >= 0) return twin;
  std::string path = DocumentArgument(argc, argv);
  long long size = path.empty() ? -1 : FileSize(path);
  if (size <= 0) {
    std::fprintf(stderr, "parse_bench: no input document\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Before this process grows: a spawned child's peak counts the parent's memory at the spawn
  // (the child shares it until exec), so measured after the parses it would show ours.
  ChildResult memory = Spawn({BinDir() + "/vmtool", "parse", path});
  vm::LibraryInit();
  // Manual time is CPU time (see above); a few seconds of it per side.
  benchmark::RegisterBenchmark("Parse.Large/ours", ParseOurs, path, size)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
  benchmark::RegisterBenchmark("Parse.Large/reference", ParseReference, path, size)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vm::LibraryFini();
  PrintSummary(size, memory);
  return 0;
}
