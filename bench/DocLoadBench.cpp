// load_bench: loading a document through the exports, from a file, from a memory text and
// through a read procedure in 8192-byte blocks, each against `onsgmls -s` on the same file.
//
// Each "Load.<path>/ours" runs the load export on a started engine in this process and unloads
// the document again (so the next load parses anew); "Load/reference" runs `onsgmls -s` as a
// child. The time that counts is CPU time: our own getrusage around the load, the child's from
// its wait4 rusage. The summary prints each path's rate and its ratio to onsgmls's.
//
// usage: load_bench [FILE] [benchmark flags]. Without FILE, gen_large_sgml (beside this program)
// writes a 5 MB document to $TMPDIR (else /tmp) when it is not there yet.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "api/Vellumat.h"
#include "context/LibraryGlobals.h"

namespace {

using bench::BinDir;
using bench::ChildResult;
using bench::FileSize;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr size_t kBlock = 8192;

struct Totals {
  double cpu = 0;
  double bytes = 0;
  double Rate() const { return cpu > 0 ? bytes / cpu : 0; }
};

enum class Path { kFile, kText, kProc };
Totals totals[3];
Totals referenceTotals;

std::string FiveMegabyteDocument() {
  const char* tmp = getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vm-load-bench-5mb.sgm";
  if (FileSize(path) <= 0) Spawn({BinDir() + "/gen_large_sgml", path, "5"});
  return FileSize(path) > 0 ? path : std::string();
}

struct BlockSource {
  const std::string* text;
  size_t at = 0;
  static const char* Read(VmWord data, int32_t* length, int32_t* more) {
    auto* self = reinterpret_cast<BlockSource*>(data);
    if (!length || self->at >= self->text->size()) return nullptr;
    size_t count = std::min(kBlock, self->text->size() - self->at);
    const char* block = self->text->data() + self->at;
    self->at += count;
    *length = static_cast<int32_t>(count);
    if (self->at == self->text->size()) *more = 0;
    return block;
  }
};

VmWord LoadOnce(Path path, const std::string& file, const std::string& text) {
  switch (path) {
    case Path::kFile: return VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
    case Path::kText: return VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
    case Path::kProc: {
      BlockSource source{&text};
      return VmLoadDocProc(&BlockSource::Read, reinterpret_cast<VmWord>(&source), nullptr,
                           nullptr, 0, nullptr, 0);
    }
  }
  return 0;
}

void LoadOurs(benchmark::State& state, Path path, const std::string& file,
              const std::string& text) {
  for (auto _ : state) {
    double cpu = SelfCpuSeconds();
    VmWord doc = LoadOnce(path, file, text);
    if (!doc) {
      state.SkipWithError("the load failed");
      return;
    }
    VmUnloadDoc(doc);
    cpu = SelfCpuSeconds() - cpu;
    state.SetIterationTime(cpu);
    totals[static_cast<int>(path)].cpu += cpu;
    totals[static_cast<int>(path)].bytes += static_cast<double>(text.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void LoadReference(benchmark::State& state, const std::string& file, long long size) {
  for (auto _ : state) {
    ChildResult child = Spawn({"onsgmls", "-s", file});
    if (!child.ran || child.status != 0) {
      state.SkipWithError(child.ran ? "onsgmls -s reported errors"
                                    : "onsgmls did not start (package opensp)");
      return;
    }
    state.SetIterationTime(child.cpuSeconds);
    referenceTotals.cpu += child.cpuSeconds;
    referenceTotals.bytes += static_cast<double>(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void PrintSummary(long long size) {
  const double mb = 1e6;
  std::printf("\ninput: %lld bytes (%.1f MB; MB = 10^6 bytes)\n", size, size / mb);
  std::printf("%-40s %10s %10s\n", "", "CPU MB/s", "ratio");
  const char* names[3] = {"VmLoadDoc (file)", "VmLoadDocText (memory text)",
                          "VmLoadDocProc (8192-byte blocks)"};
  for (int i = 0; i < 3; ++i) {
    double ratio = referenceTotals.Rate() > 0 ? totals[i].Rate() / referenceTotals.Rate() : 0;
    std::printf("%-40s %10.1f %10.2f\n", names[i], totals[i].Rate() / mb, ratio);
  }
  std::printf("%-40s %10.1f %10.2f\n", "onsgmls -s", referenceTotals.Rate() / mb, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string file = argc > 1 && argv[1][0] != '-' ? bench::Absolute(argv[1]) : FiveMegabyteDocument();
  if (argc > 1 && argv[1][0] != '-') {
    argv[1] = argv[0];
    --argc;
    ++argv;
  }
  long long size = file.empty() ? -1 : FileSize(file);
  if (size <= 0) {
    std::fprintf(stderr, "load_bench: no input document\n");
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // An engine on an empty WIN.INI of its own: no catalog or settings of the machine's.
  std::filesystem::path home = std::filesystem::temp_directory_path() / "vm-load-bench";
  std::filesystem::create_directories(home);
  std::ofstream((home / "win.ini").string()).flush();
  setenv("VELLUMAT_WIN_INI", (home / "win.ini").c_str(), 1);
  vm::LibraryInit();
  if (!VmStartEngine(0, "load_bench", nullptr, nullptr, nullptr, nullptr, nullptr)) {
    std::fprintf(stderr, "load_bench: the engine did not start\n");
    return 1;
  }
  const std::pair<const char*, Path> paths[] = {
      {"Load.File/ours", Path::kFile}, {"Load.Text/ours", Path::kText},
      {"Load.Proc/ours", Path::kProc}};
  for (const auto& [name, path] : paths) {
    benchmark::RegisterBenchmark(name, LoadOurs, path, file, text)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
  }
  benchmark::RegisterBenchmark("Load/reference", LoadReference, file, size)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VmStopEngine();
  vm::LibraryFini();
  std::filesystem::remove_all(home);
  PrintSummary(size);
  return 0;
}
