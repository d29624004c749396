// format_bench: formatting speed on one large document, beside `onsgmls -s` on the same file.
//
// Set-up (not timed): gen_large_sgml writes the document (as for parse_bench) and we parse it
// once. Timed in CPU time: a document display of the whole document under a small style sheet
// (breaks, spacing, numbered lists, generated texts, a few fonts) is made, formatted and deleted;
// the rate is the file's bytes per second and boxes per second. The reference is the run of
// `onsgmls -s` on the file as a child started with posix_spawn (its CPU time from wait4), as
// parse_bench measures it: formatting should not cost more than reading the document did. The
// summary prints both rates and their ratio; the exit status is 0 either way.
//
// usage: format_bench [FILE] [benchmark flags]. Without FILE, gen_large_sgml (beside this
// program) writes the document to $TMPDIR (else /tmp) when it is not there yet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "ChildProcess.h"
#include "LargeDocument.h"
#include "context/EngineContext.h"
#include "context/LibraryGlobals.h"
#include "core/CoreContext.h"
#include "gdi/Fonts.h"
#include "layout/CurrentView.h"
#include "layout/DocDisplay.h"
#include "layout/LayoutBox.h"
#include "layout/RecordingDevice.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"
#include "style/Format.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "view/Dlg.h"

namespace {

using bench::ChildResult;
using bench::DocumentArgument;
using bench::FileSize;
using bench::SelfCpuSeconds;
using bench::Spawn;

// A context with nothing to show: the formatter asks it for colours, SETUP entries and host
// answers, and it answers as a host with none does.
class FormatBenchContext : public vm::EngineContext {
 public:
  FormatBenchContext() : EngineContext("/"), previous_(vm::CurrentContext()) {
    vm::SetCurrentContext(this);
    CompleteSetup();
  }
  ~FormatBenchContext() override { vm::SetCurrentContext(previous_); }
  const char* GetTempHome() override { return "/tmp"; }
  int ShowMessage(int, intptr_t, intptr_t, intptr_t, intptr_t) override { return 0; }
  vm::DocView* ShowFormatted(vm::SgmlDoc*, vm::ElemNode*, vm::DisplayNode*, int32_t, int) override {
    return nullptr;
  }
  vm::DocView* ShowRange(vm::SgmlDoc*, vm::ElemNode*, vm::SgmlDoc*, int32_t, int32_t, int) override {
    return nullptr;
  }
  void LaunchCommand(const std::vector<std::string>&) override {}
  int ShowGraphicRegion(vm::SgmlDoc*, vm::ExtId*, const vm::GraphicRegion*) override { return 0; }
  vm::Dlg* NewPrintDlg() override { return nullptr; }
  int RunDlg(VmWord, vm::Dlg* dialog) override {
    if (dialog) dialog->Release();
    return 0;
  }

 private:
  vm::CoreContext* previous_;
};

vm::Style* Block(vm::StyleSheet& sheet, const char* tag, int16_t above, int16_t below) {
  vm::Style* style = sheet.AddStyle(new vm::Style(tag));
  style->SetBreakBefore(vm::Format::kBreakBefore);
  style->SetBreakAfter(vm::Format::kBreakAfter);
  style->SetSpaceAbove(above);
  style->SetSpaceBelow(below);
  return style;
}

// The kind of sheet a user writes for such a document: blocks with space, numbered lists,
// headings with generated text, a fixed-pitch face for code.
vm::CountedRef<vm::StyleSheet> SmallSheet() {
  auto sheet = vm::MakeCounted<vm::StyleSheet>();
  Block(*sheet, "para", 0, 6);
  Block(*sheet, "div", 12, 0)->SetNumbering(1);
  Block(*sheet, "abstract", 6, 6)->SetBeforeText("Abstract");
  Block(*sheet, "pre", 4, 4)->SetFontFamily("Courier New");
  Block(*sheet, "note", 6, 6)->SetBeforeText("Note: ");
  sheet->AddStyle(new vm::Style("list"))->SetNumbering(2);
  Block(*sheet, "item", 2, 0)->SetNumbering(4);
  sheet->AddStyle(new vm::Style("emph"))->SetFontSlant(1);
  sheet->AddStyle(new vm::Style("code"))->SetFontFamily("Courier New");
  return sheet;
}

struct Totals {
  double cpu = 0;
  double bytes = 0;
  double boxes = 0;
};
Totals ours;
Totals reference;

void FormatOurs(benchmark::State& state, vm::SgmlDoc* document, vm::StyleSheet* sheet,
                long long size) {
  vm::RecordingDevice device(96, 96);
  vm::ScopedCurrentView current(nullptr, &device);
  for (auto _ : state) {
    double cpu = SelfCpuSeconds();
    long long boxes = 0;
    {
      auto* display = new vm::DocDisplay(document, sheet, 0, document->Root());
      display->Reformat();
      for (vm::LayoutBox* box = display->FirstBox(); box; box = box->Next()) ++boxes;
      display->Release();
    }
    cpu = SelfCpuSeconds() - cpu;
    state.SetIterationTime(cpu);
    ours.cpu += cpu;
    ours.bytes += static_cast<double>(size);
    ours.boxes += static_cast<double>(boxes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void ParseReference(benchmark::State& state, const std::string& path, long long size) {
  for (auto _ : state) {
    ChildResult child = Spawn({"onsgmls", "-s", path});
    if (!child.ran || child.status != 0) {
      state.SkipWithError(child.ran ? "onsgmls -s reported errors"
                                    : "onsgmls did not start (package opensp)");
      return;
    }
    state.SetIterationTime(child.cpuSeconds);
    reference.cpu += child.cpuSeconds;
    reference.bytes += static_cast<double>(size);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void PrintSummary(long long size) {
  const double mb = 1e6;
  double ourRate = ours.cpu > 0 ? ours.bytes / ours.cpu : 0;
  double theirRate = reference.cpu > 0 ? reference.bytes / reference.cpu : 0;
  std::printf("\ninput: %lld bytes (%.1f MB; MB = 10^6 bytes)\n", size, size / mb);
  std::printf("%-44s %12s %14s\n", "", "CPU MB/s", "boxes/s");
  std::printf("%-44s %12.1f %14.0f\n", "ours (make, format and delete a display)", ourRate / mb,
              ours.cpu > 0 ? ours.boxes / ours.cpu : 0);
  std::printf("%-44s %12.1f %14s\n", "onsgmls -s (parse only)", theirRate / mb, "-");
  std::printf("%-44s %12.2f\n", "ratio ours / onsgmls", theirRate > 0 ? ourRate / theirRate : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = DocumentArgument(argc, argv);
  long long size = path.empty() ? -1 : FileSize(path);
  if (size <= 0) {
    std::fprintf(stderr, "format_bench: no input document\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vm::gdi::UseFixedMetricFonts(true);
  vm::LibraryInit();
  {
    FormatBenchContext context;
    vm::EntityResolver resolver;
    vm::CountedRef<vm::ExtId> id =
        vm::MakeCounted<vm::ExtId>(&resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
    vm::SgmlParser parser(&resolver, nullptr, nullptr, nullptr);
    parser.ParseDoc(id.Get(), false);
    vm::SgmlDoc* document = parser.Document();
    if (!document || !document->Root()) {
      std::fprintf(stderr, "format_bench: the document did not parse\n");
      return 1;
    }
    vm::CountedRef<vm::StyleSheet> sheet = SmallSheet();
    benchmark::RegisterBenchmark("Format.Large/ours", FormatOurs, document, sheet.Get(), size)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
    benchmark::RegisterBenchmark("Format.Large/reference", ParseReference, path, size)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  vm::LibraryFini();
  PrintSummary(size);
  return 0;
}
