// vmb_bench: loading a compiled document against parsing its source, on one large document.
//
// The document is gen_large_sgml's (written as parse_bench writes it), compiled once, untimed, by
// a child `vmtool compile`, beside it in the temporary folder. "Vmb.Parse" parses the source into
// the full model, walks the tree once (along its links, element by element) and releases it;
// "Vmb.Load" reads the compiled file into a complete document, walks and releases it;
// "Vmb.LoadCopy" does the same and copies the whole text once (printed with no goal);
// "Vmb.BareFloor" reads the compiled file and builds and walks a bare tree from it with none of
// the model's work (BareVmbLoad.h), the least a load can cost on this machine, printed beside the
// ratio with no goal. Times are this process's CPU time (getrusage). Before them, a child `vmtool parse DOC` and
// a child `vmtool parse DOC.vmb` each run once and their peak resident memory comes from wait4. The
// summary prints the time ratio with its goal (a load at least 10 times faster than a parse) and
// the memory pair with its goal (the load's peak no higher), each met or not; the exit status is
// 0 either way.
//
// usage: vmb_bench [FILE] [benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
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

double parseCpu = 0, loadCpu = 0, bareCpu = 0;
long long parses = 0, loads = 0, bareLoads = 0;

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

void ParseSource(benchmark::State& state, const std::string& path) {
  BenchContext context;
  vm::EntityResolver resolver;
  for (auto _ : state) {
    double cpu = SelfCpuSeconds();
    {
      vm::CountedRef<vm::SgmlDoc> doc = ParseDoc(path, resolver);
      if (!doc) {
        state.SkipWithError("the parse stopped");
        return;
      }
      benchmark::DoNotOptimize(Walk(*doc));
    }
    cpu = SelfCpuSeconds() - cpu;
    state.SetIterationTime(cpu);
    parseCpu += cpu;
    ++parses;
  }
}

void LoadCompiled(benchmark::State& state, const std::string& path, bool copy) {
  BenchContext context;
  for (auto _ : state) {
    double cpu = SelfCpuSeconds();
    {
      vm::CountedRef<vm::SgmlDoc> doc = LoadDoc(path);
      if (!doc) {
        state.SkipWithError("the compiled file did not load");
        return;
      }
      benchmark::DoNotOptimize(Walk(*doc));
      if (copy) {
        std::string text(static_cast<size_t>(doc->TextLength()) * 2 + 2, '\0');
        benchmark::DoNotOptimize(doc->CopyText(text.data(), 0, doc->TextLength()));
      }
    }
    cpu = SelfCpuSeconds() - cpu;
    state.SetIterationTime(cpu);
    if (!copy) {
      loadCpu += cpu;
      ++loads;
    }
  }
}

void BareLoad(benchmark::State& state, const std::string& path) {
  bench::BareVmbLoad bare(path);
  for (auto _ : state) {
    double cpu = SelfCpuSeconds();
    long long made = bare.Run();
    cpu = SelfCpuSeconds() - cpu;
    if (made < 0) {
      state.SkipWithError("the compiled file is not what the bare loop reads");
      return;
    }
    benchmark::DoNotOptimize(made);
    state.SetIterationTime(cpu);
    bareCpu += cpu;
    ++bareLoads;
  }
}

}  // namespace

int main(int argc, char** argv) {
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
  benchmark::RegisterBenchmark("Vmb.Parse", ParseSource, path)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
  benchmark::RegisterBenchmark("Vmb.Load", LoadCompiled, compiled, false)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
  benchmark::RegisterBenchmark("Vmb.LoadCopy", LoadCompiled, compiled, true)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
  benchmark::RegisterBenchmark("Vmb.BareFloor", BareLoad, compiled)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vm::LibraryFini();
  double parseMs = parses ? parseCpu / static_cast<double>(parses) * 1e3 : 0;
  double loadMs = loads ? loadCpu / static_cast<double>(loads) * 1e3 : 0;
  double ratio = loadMs > 0 ? parseMs / loadMs : 0;
  std::printf("\ninput: %lld bytes, compiled %lld bytes\n", FileSize(path), FileSize(compiled));
  std::printf("CPU per run: parse %.1f ms, load %.1f ms: the load is %.1fx faster (goal %.0fx: %s)\n",
              parseMs, loadMs, ratio, kSpeedGoal, ratio >= kSpeedGoal ? "met" : "NOT met");
  if (bareLoads) {
    double bareMs = bareCpu / static_cast<double>(bareLoads) * 1e3;
    std::printf("the floor here: a bare loop over the same file (read, bare nodes, walk) %.1f ms, "
                "%.1fx faster than the parse (no goal)\n",
                bareMs, bareMs > 0 ? parseMs / bareMs : 0);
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
