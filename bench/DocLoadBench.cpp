// load_bench: loading a document through the exports, from a file, from a memory text and
// through a read procedure in 8192-byte blocks, each against `onsgmls -s` on the same file; and
// opening a view of the loaded document, to the end of its first paint.
//
// Each "Load.<path>/ours" runs the load export on a started engine in this process and unloads
// the document again (so the next load parses anew); "Load/reference" runs `onsgmls -s` as a
// child. "View.Open/ours" loads the document once, untimed, and then times VmOpenDocView on a
// fresh headless 800 x 600 window up to the end of the first WM_PAINT (the sheet is
// data/large.ssh, which makes the generator's sections and paragraphs blocks). The time that
// counts is CPU time: our own getrusage around the load or the open, the child's from its wait4
// rusage. The summary prints each load path's rate and its ratio to onsgmls's, and the open's
// time as a share of onsgmls's time on the same file.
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
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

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
Totals viewTotals;  // bytes: the document's, once per open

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

// The host's window procedure: every message goes to the engine first.
intptr_t HostWindowProc(vm::wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                        intptr_t longParam) {
  VmWord result = 0;
  if (VmHookWindowMessage(window, message, static_cast<VmWord>(wordParam), longParam, &result))
    return result;
  return vm::wnd::DefWindowProc(window, message, wordParam, longParam);
}

void OpenView(benchmark::State& state, const std::string& file, long long size) {
  VmWord doc = VmLoadDoc(file.c_str(), nullptr, 0, nullptr, 0);
  VmWord ssh = VmLoadSsh(VM_BENCH_DATA_DIR "/large.ssh", nullptr, nullptr, 0);
  if (!doc || !ssh) {
    state.SkipWithError(doc ? "large.ssh did not load" : "the load failed");
    return;
  }
  for (auto _ : state) {
    vm::wnd::WindowSpec shape;
    shape.style = vm::wnd::kWsVisible;
    shape.rect = vm::gdi::RECT{0, 0, 800, 600};
    shape.proc = HostWindowProc;
    vm::wnd::WindowHandle window = vm::wnd::CreateWindow(shape);
    double cpu = SelfCpuSeconds();
    const VmWord opened = VmOpenDocView(window, doc, ssh, 0, 0, 0, 0, 0);
    vm::wnd::UpdateWindow(window);
    cpu = SelfCpuSeconds() - cpu;
    VmCloseView(window);
    vm::wnd::DestroyWindow(window);
    if (!opened) {
      state.SkipWithError("the view did not open");
      break;
    }
    state.SetIterationTime(cpu);
    viewTotals.cpu += cpu;
    viewTotals.bytes += static_cast<double>(size);
  }
  VmUnlockHandle(ssh);
  VmUnloadDoc(doc);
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
  // Per run of each: CPU time over the bytes each handled, so the open compares with one parse.
  const double viewMs = viewTotals.bytes > 0 ? 1000 * viewTotals.cpu * size / viewTotals.bytes : 0;
  const double referenceMs =
      referenceTotals.bytes > 0 ? 1000 * referenceTotals.cpu * size / referenceTotals.bytes : 0;
  std::printf("\n%-40s %10s %10s\n", "", "CPU ms", "ratio");
  std::printf("%-40s %10.2f %10.4f\n", "VmOpenDocView to the first WM_PAINT", viewMs,
              referenceMs > 0 ? viewMs / referenceMs : 0);
  std::printf("%-40s %10.2f %10.4f\n", "onsgmls -s", referenceMs, 1.0);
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
  // The view paints with real fonts at 96 dpi, as on a host's screen.
  vm::gdi::UseFixedMetricFonts(false);
  vm::gdi::SetScreenResolution(96, 96);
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
  benchmark::RegisterBenchmark("View.Open/ours", OpenView, file, size)
      ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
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
