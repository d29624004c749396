// vmb_bench: loading a compiled document against parsing its source, on one large document.
//
// The document is gen_large_sgml's (written as parse_bench writes it), compiled once, untimed, by
// a child `vmtool compile`, beside it in the temporary folder. "Vmb.Parse" parses the source into
// the full model, walks the tree once (along its links, element by element) and releases it;
// "Vmb.Load" reads the compiled file into a complete document, walks and releases it;
// "Vmb.LoadCopy" does the same and copies the whole text once (printed with no goal);
// "Vmb.BareFloor" reads the compiled file and builds and walks a bare tree from it with none of
// the model's work (BareVmbLoad.h): the least a load can cost on this machine. Times are this
// process's CPU time (getrusage), and the process runs on one processor. Before them, a child
// `vmtool parse DOC` and a child `vmtool parse DOC.vmb` each run once and their peak resident
// memory comes from wait4. After the tables, rounds of a parse, a load and a bare load back to
// back give the summary: the time ratio with its goal (a load at least 10 times faster than a
// parse), the floor's ratio with no goal, and the memory pair with its goal (the load's peak no
// higher), each met or not; the exit status is 0 either way.
//
// usage: vmb_bench [FILE] [--cpu N] [benchmark flags]
//   --cpu N  the processor to run on (default: the last one allowed; -1: any)
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <sched.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BareVmbLoad.h"
#include "BenchContext.h"
#include "ChildProcess.h"
#include "LargeDocument.h"
#include "context/LibraryGlobals.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/parser/VmbReader.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"

namespace {

using bench::BenchContext;
using bench::BinDir;
using bench::ChildResult;
using bench::DocumentArgument;
using bench::FileSize;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr double kSpeedGoal = 10.0;  // a load at least this many times faster than a parse

constexpr int kRounds = 11;

vm::CountedRef<vm::SgmlDoc> ParseDoc(const std::string& path, vm::EntityResolver& resolver) {
  vm::CountedRef<vm::ExtId> id =
      vm::MakeCounted<vm::ExtId>(&resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
  vm::SgmlParser parser(&resolver, nullptr, nullptr, nullptr);
  parser.ParseDoc(id.Get(), false);
  if (parser.StopFlag() || !parser.Document() || !parser.Document()->Root()) return {};
  return vm::CountedRef<vm::SgmlDoc>::Share(parser.Document());
}

vm::CountedRef<vm::SgmlDoc> LoadDoc(const std::string& path) {
  vm::CountedRef<vm::ExtId> id =
      vm::MakeCounted<vm::ExtId>(nullptr, nullptr, nullptr, path.c_str(), nullptr, 0);
  return vm::VmbReadDoc(std::make_unique<vm::VmbFileSource>(path), id.Get(), 0, nullptr).document;
}

// Every element once, in document order, along the tree's own links: no stack and no call per
// element, so both figures carry as little of the walk as an honest visit costs. Answers the
// elements and the text bytes the leaves cover, so no part of it can be left out.
long long Walk(vm::SgmlDoc& doc) {
  const vm::ElemNode* const root = doc.Root();
  long long elements = 0, leafBytes = 0;
  for (const vm::ElemNode* node = root; node;) {
    ++elements;
    if (const vm::ElemNode* child = node->FirstChild()) {
      node = child;
      continue;
    }
    leafBytes += node->End() - node->Start();
    while (node != root && !node->NextSibling()) node = node->Parent();
    node = node == root ? nullptr : node->NextSibling();
  }
  return elements + leafBytes;
}

// One parse, walk and release in CPU seconds; negative when the parse stopped.
double ParseOnce(const std::string& path, vm::EntityResolver& resolver) {
  double cpu = SelfCpuSeconds();
  {
    vm::CountedRef<vm::SgmlDoc> doc = ParseDoc(path, resolver);
    if (!doc) return -1;
    benchmark::DoNotOptimize(Walk(*doc));
  }
  return SelfCpuSeconds() - cpu;
}

// One load, walk (and whole-text copy) and release in CPU seconds; negative when the load failed.
double LoadOnce(const std::string& path, bool copy) {
  double cpu = SelfCpuSeconds();
  {
    vm::CountedRef<vm::SgmlDoc> doc = LoadDoc(path);
    if (!doc) return -1;
    benchmark::DoNotOptimize(Walk(*doc));
    if (copy) {
      std::string text(static_cast<size_t>(doc->TextLength()) * 2 + 2, '\0');
      benchmark::DoNotOptimize(doc->CopyText(text.data(), 0, doc->TextLength()));
    }
  }
  return SelfCpuSeconds() - cpu;
}

double BareOnce(bench::BareVmbLoad& bare) {
  double cpu = SelfCpuSeconds();
  long long made = bare.Run();
  benchmark::DoNotOptimize(made);
  return made < 0 ? -1 : SelfCpuSeconds() - cpu;
}

void Measure(benchmark::State& state, const std::function<double()>& once) {
  for (auto _ : state) {
    double cpu = once();
    if (cpu < 0) {
      state.SkipWithError("the document did not parse or load");
      return;
    }
    state.SetIterationTime(cpu);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The goal's figures: rounds of one parse, one load and one bare load each, back to back, and
// the median of the rounds' ratios. Measured apart, seconds away from each other, the parse and
// the load each meet whatever speed the (virtual) processor has at the time, and this machine's
// changes by a quarter within a minute.
struct Rounds {
  std::vector<double> parse, load, bare, loadRatio, bareRatio;
  bool failed = false;
};

Rounds RunRounds(const std::function<double()>& parse, const std::function<double()>& load,
                 const std::function<double()>& bare, int count) {
  Rounds rounds;
  for (int i = 0; i < count; ++i) {
    double parsing = parse(), loading = load(), floor = bare();
    if (parsing <= 0 || loading <= 0 || floor <= 0) {
      rounds.failed = true;
      break;
    }
    rounds.parse.push_back(parsing * 1e3);
    rounds.load.push_back(loading * 1e3);
    rounds.bare.push_back(floor * 1e3);
    rounds.loadRatio.push_back(parsing / loading);
    rounds.bareRatio.push_back(parsing / floor);
  }
  return rounds;
}

// "--cpu N" before the benchmark flags: the processor to run on (the last one this process may
// use when not given; -1 leaves it to the scheduler). The children inherit it.
int PinProcessor(int& argc, char** argv) {
  int cpu = -2;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--cpu") != 0) continue;
    cpu = std::atoi(argv[i + 1]);
    for (int j = i; j + 2 < argc + 1; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    break;
  }
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (cpu == -1 || sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  if (cpu < 0) {
    for (int i = 0; i < CPU_SETSIZE; ++i)
      if (CPU_ISSET(i, &allowed)) cpu = i;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int cpu = PinProcessor(argc, argv);
  std::string path = DocumentArgument(argc, argv);
  if (path.empty() || FileSize(path) <= 0) {
    std::fprintf(stderr, "vmb_bench: no input document\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The compile and both peaks come from children before this process grows: a spawned child's
  // peak counts the parent's memory at the spawn (the child shares it until exec).
  std::string compiled = path + ".vmb";
  ChildResult compiling = Spawn({BinDir() + "/vmtool", "compile", path, compiled});
  if (!compiling.ran || compiling.status != 0) {
    std::fprintf(stderr, "vmb_bench: cannot compile %s\n", path.c_str());
    return 1;
  }
  ChildResult parsed = Spawn({BinDir() + "/vmtool", "parse", path});
  ChildResult loaded = Spawn({BinDir() + "/vmtool", "parse", compiled});
  vm::LibraryInit();
  Rounds rounds;
  {
    BenchContext context;
    vm::EntityResolver resolver;
    bench::BareVmbLoad bare(compiled);
    std::function<double()> parse = [&] { return ParseOnce(path, resolver); };
    std::function<double()> load = [&] { return LoadOnce(compiled, false); };
    std::function<double()> floor = [&] { return BareOnce(bare); };
    auto timed = [](const char* name, std::function<double()> once) {
      benchmark::RegisterBenchmark(name, [once](benchmark::State& state) { Measure(state, once); })
          ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
    };
    timed("Vmb.Parse", parse);
    timed("Vmb.Load", load);
    timed("Vmb.LoadCopy", [&] { return LoadOnce(compiled, true); });
    timed("Vmb.BareFloor", floor);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rounds = RunRounds(parse, load, floor, kRounds);
  }
  vm::LibraryFini();
  std::printf("\ninput: %lld bytes, compiled %lld bytes; %s\n", FileSize(path), FileSize(compiled),
              cpu >= 0 ? ("on processor " + std::to_string(cpu)).c_str() : "unpinned");
  if (rounds.failed) {
    std::printf("rounds: the document did not parse or load\n");
  } else {
    double ratio = Median(rounds.loadRatio);
    std::printf("CPU per run, medians of %d rounds of a parse, a load and a bare load back to back: "
                "parse %.1f ms, load %.1f ms: the load is %.1fx faster (goal %.0fx: %s)\n",
                kRounds, Median(rounds.parse), Median(rounds.load), ratio, kSpeedGoal,
                ratio >= kSpeedGoal ? "met" : "NOT met");
    std::printf("the floor here: a bare loop over the same file (read, bare nodes, walk) %.1f ms, "
                "%.1fx faster than the parse (no goal)\n",
                Median(rounds.bare), Median(rounds.bareRatio));
  }
  bool measured = parsed.ran && parsed.status == 0 && loaded.ran && loaded.status == 0;
  if (measured) {
    std::printf("peak resident memory: vmtool parse DOC %.1f MB, DOC.vmb %.1f MB (goal: no higher: "
                "%s)\n",
                parsed.maxRssKb / 1024.0, loaded.maxRssKb / 1024.0,
                loaded.maxRssKb <= parsed.maxRssKb ? "met" : "NOT met");
  } else {
    std::printf("peak resident memory: a vmtool child failed (status %d, %d)\n", parsed.status,
                loaded.status);
  }
  return 0;
}
