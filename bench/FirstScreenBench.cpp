// first_screen_bench: what opening a document costs, on a small and a large one.
//
// Set-up (not timed): gen_large_sgml writes a 1 MB and a 10 MB document to $TMPDIR (else /tmp)
// when they are not there yet; the engine starts in-process as a host starts it, with real fonts,
// 96 dpi and off-screen painting; data/large.ssh styles the generator's element types. Timed in
// CPU time (user and system), best of five, per document:
//   load          parse the file into the model
//   format        a document display of the root, formatted (the formatter makes every box)
//   first screen  a screen view on a headless 800 x 600 window, the display set with re-layout,
//                 WM_PAINT through the window
//   jump          on a fresh view, GotoPos to the middle of the text and paint
//   line down     on a fresh view, one LineDown and its paint
//   drag step     on a fresh selecting view pressed at the window's top, one mouse move to its
//                 bottom (the selection extended over the window and inverted) and the paint
//   navigator format        the navigator display over the sections and appendices (SECT and
//                           APPENDIX by their TITLE), formatted: the same walk, only titles made
//   navigator first screen  a screen view of that display, laid out and painted
// Load and format walk the whole document by design; the first screen should not: it must cost
// less than 100 ms whatever the size. The summary sets the two documents side by side, prints the
// large one's first screen against the small one's (the reference, measured in the same run) and
// the goal line; the exit status is 0 either way. Jump walks the boxes before its target and is
// printed for context. No outside tool builds a navigator of an SGML document: the navigator's
// format pass is set against the same document's format figure of the same run (goal: at least
// 3 times faster), its first screen against the same 100 ms goal. No outside program selects in a
// view of SGML either: a drag step is set against the line step of the same run (goal: at most
// half of it, as it inverts only what changed) and the 100 ms goal.
//
// usage: first_screen_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "ChildProcess.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "context/StyleSheetCache.h"
#include "core/CoreContext.h"
#include "layout/DocDisplay.h"
#include "layout/NavDisplay.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "style/Navigator.h"
#include "view/ScreenDocView.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace {

using bench::BinDir;
using bench::ChildResult;
using bench::FileSize;
using bench::Context;
using bench::NewViewWindow;
using bench::Paint;
using bench::Parse;
using bench::SelfCpuSeconds;
using bench::Spawn;

constexpr double kFirstScreenGoalMs = 100;
constexpr double kNavFormatGoalRatio = 3;
constexpr int kRounds = 5;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Best of the rounds, in milliseconds, per figure.
struct Figures {
  double load = std::numeric_limits<double>::infinity();
  double format = std::numeric_limits<double>::infinity();
  double firstScreen = std::numeric_limits<double>::infinity();
  double jump = std::numeric_limits<double>::infinity();
  double lineDown = std::numeric_limits<double>::infinity();
  double dragStep = std::numeric_limits<double>::infinity();
  double navFormat = std::numeric_limits<double>::infinity();
  double navFirstScreen = std::numeric_limits<double>::infinity();
};

struct Document {
  const char* name;
  int megabytes;
  std::string path;
  long long size = 0;
  std::unique_ptr<vm::SgmlParser> parser;  // holds the document the other figures use
  vm::DisplayNode* display = nullptr;
  vm::DisplayNode* navDisplay = nullptr;
  Figures best;
};

vm::StyleSheet* sheet = nullptr;
vm::CountedRef<vm::Navigator> navigator;

std::string DocumentPath(int megabytes) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vm-first-screen-" + std::to_string(megabytes) + "mb.sgm";
}

bool EnsureDocument(Document& document) {
  document.path = DocumentPath(document.megabytes);
  if (FileSize(document.path) <= 0) {
    std::printf("writing %s with gen_large_sgml\n", document.path.c_str());
    ChildResult gen = Spawn({BinDir() + "/gen_large_sgml", document.path, std::to_string(document.megabytes)});
    if (!gen.ran || gen.status != 0) return false;
  }
  document.size = FileSize(document.path);
  return document.size > 0;
}

// A view of the display on its own window, shown from the top; the window's record owns it.
vm::ScreenDocView* OpenView(vm::wnd::WindowHandle window, vm::DisplayNode* display) {
  auto* view = new vm::ScreenDocView(window, vm::ScreenDocView::kWindowFlags);
  display->AddRef();  // the view takes this use
  view->SetDisplay(display, 0, true);
  return view;
}

// Runs the timed step kRounds times and keeps the best, as manual time.
template <typename Step>
void Rounds(benchmark::State& state, double& best, Step step) {
  for (auto _ : state) {
    double seconds = step();
    state.SetIterationTime(seconds);
    best = std::min(best, seconds * 1000);
  }
}

void Load(benchmark::State& state, Document* document) {
  Rounds(state, document->best.load, [&] {
    double cpu = SelfCpuSeconds();
    std::unique_ptr<vm::SgmlParser> parser = Parse(document->path);
    cpu = SelfCpuSeconds() - cpu;
    if (!parser->Document() || !parser->Document()->Root()) state.SkipWithError("the document did not parse");
    return cpu;
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * document->size);
}

void Format(benchmark::State& state, Document* document) {
  vm::SgmlDoc* doc = document->parser->Document();
  Rounds(state, document->best.format, [&] {
    double cpu = SelfCpuSeconds();
    auto* display = new vm::DocDisplay(doc, sheet, 0);
    display->Reformat();
    cpu = SelfCpuSeconds() - cpu;
    display->Release();
    return cpu;
  });
}

void FirstScreen(benchmark::State& state, Document* document) {
  Rounds(state, document->best.firstScreen, [&] {
    vm::wnd::WindowHandle window = NewViewWindow(kWidth, kHeight);
    double cpu = SelfCpuSeconds();
    OpenView(window, document->display);
    Paint(window);
    cpu = SelfCpuSeconds() - cpu;
    vm::wnd::DestroyWindow(window);
    return cpu;
  });
}

void Jump(benchmark::State& state, Document* document) {
  vm::ElemNode* root = document->parser->Document()->Root();
  const int32_t middle = static_cast<int32_t>(root->Start() + (root->End() - root->Start()) / 2);
  Rounds(state, document->best.jump, [&] {
    vm::wnd::WindowHandle window = NewViewWindow(kWidth, kHeight);
    vm::ScreenDocView* view = OpenView(window, document->display);
    Paint(window);
    double cpu = SelfCpuSeconds();
    view->GotoPos(middle);
    vm::wnd::UpdateWindow(window);
    cpu = SelfCpuSeconds() - cpu;
    vm::wnd::DestroyWindow(window);
    return cpu;
  });
}

void LineDown(benchmark::State& state, Document* document) {
  Rounds(state, document->best.lineDown, [&] {
    vm::wnd::WindowHandle window = NewViewWindow(kWidth, kHeight);
    vm::ScreenDocView* view = OpenView(window, document->display);
    Paint(window);
    double cpu = SelfCpuSeconds();
    view->LineDown();
    vm::wnd::UpdateWindow(window);
    cpu = SelfCpuSeconds() - cpu;
    vm::wnd::DestroyWindow(window);
    return cpu;
  });
}

// A drag pressed at the window's top: the one step to its bottom, which extends the selection
// over the whole window and inverts it.
void DragStep(benchmark::State& state, Document* document) {
  Rounds(state, document->best.dragStep, [&] {
    vm::wnd::WindowHandle window = NewViewWindow(kWidth, kHeight);
    vm::ScreenDocView* view = OpenView(window, document->display);
    view->SetFlags(view->Flags() | vm::DocView::kSelectable);
    Paint(window);
    view->OnLButtonDown(4, 4, 0);
    double cpu = SelfCpuSeconds();
    view->OnMouseMove(kWidth - 4, kHeight - 4);
    vm::wnd::UpdateWindow(window);
    cpu = SelfCpuSeconds() - cpu;
    view->OnLButtonUp(kWidth - 4, kHeight - 4);
    vm::wnd::DestroyWindow(window);
    return cpu;
  });
}

void NavFormat(benchmark::State& state, Document* document) {
  vm::SgmlDoc* doc = document->parser->Document();
  Rounds(state, document->best.navFormat, [&] {
    double cpu = SelfCpuSeconds();
    auto* display = new vm::NavDisplay(doc, sheet, navigator.Get());
    display->Reformat();
    cpu = SelfCpuSeconds() - cpu;
    display->Release();
    return cpu;
  });
}

void NavFirstScreen(benchmark::State& state, Document* document) {
  Rounds(state, document->best.navFirstScreen, [&] {
    vm::wnd::WindowHandle window = NewViewWindow(kWidth, kHeight);
    double cpu = SelfCpuSeconds();
    OpenView(window, document->navDisplay);
    Paint(window);
    cpu = SelfCpuSeconds() - cpu;
    vm::wnd::DestroyWindow(window);
    return cpu;
  });
}

void PrintSummary(const Document& small, const Document& large) {
  auto row = [&](const char* name, double Figures::*figure) {
    std::printf("%-40s %14.1f %14.1f\n", name, small.best.*figure, large.best.*figure);
  };
  std::printf("\nbest of %d, CPU milliseconds (MB = 2^20 bytes)\n", kRounds);
  std::printf("%-40s %8s %2d MB %8s %2d MB\n", "", "small", small.megabytes, "large", large.megabytes);
  row("load (parse into the model)", &Figures::load);
  row("format (display and every box)", &Figures::format);
  row("first screen (view, layout, WM_PAINT)", &Figures::firstScreen);
  row("jump to the middle and paint", &Figures::jump);
  row("line down and paint", &Figures::lineDown);
  row("drag step top to bottom of the window", &Figures::dragStep);
  row("navigator format (titles only)", &Figures::navFormat);
  row("navigator first screen", &Figures::navFirstScreen);
  double ratio = small.best.firstScreen > 0 ? large.best.firstScreen / small.best.firstScreen : 0;
  std::printf("%-40s %14.2f\n", "first screen ratio large / small", ratio);
  bool met = small.best.firstScreen < kFirstScreenGoalMs && large.best.firstScreen < kFirstScreenGoalMs;
  std::printf(
      "goal: opening costs the load plus a first screen below %.0f ms whatever the size: first screen "
      "%.1f ms (%d MB), %.1f ms (%d MB): %s\n",
      kFirstScreenGoalMs, small.best.firstScreen, small.megabytes, large.best.firstScreen, large.megabytes,
      met ? "met" : "not met");
  const double navRatio = large.best.navFormat > 0 ? large.best.format / large.best.navFormat : 0;
  std::printf("goal: the navigator's format pass at least %.0fx faster than the full format (%d MB): %.1f ms "
              "against %.1f ms, %.1fx: %s\n",
              kNavFormatGoalRatio, large.megabytes, large.best.navFormat, large.best.format, navRatio,
              navRatio >= kNavFormatGoalRatio ? "met" : "not met");
  const bool dragMet = large.best.dragStep <= large.best.lineDown / 2 && large.best.dragStep < kFirstScreenGoalMs;
  std::printf("goal: a drag step at most half a line step and below %.0f ms (%d MB): %.2f ms against %.2f ms: %s\n",
              kFirstScreenGoalMs, large.megabytes, large.best.dragStep, large.best.lineDown, dragMet ? "met" : "not met");
  std::printf("goal: the navigator view's first screen below %.0f ms (%d MB): %.1f ms: %s\n", kFirstScreenGoalMs,
              large.megabytes, large.best.navFirstScreen,
              large.best.navFirstScreen < kFirstScreenGoalMs ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Document small{"Small", 1, {}, 0, nullptr, nullptr, nullptr, {}};
  Document large{"Large", 10, {}, 0, nullptr, nullptr, nullptr, {}};
  for (Document* document : {&small, &large}) {
    if (!EnsureDocument(*document)) {
      std::fprintf(stderr, "first_screen_bench: cannot write %s\n", document->path.c_str());
      return 1;
    }
  }
  if (!bench::StartEngine("first_screen_bench")) {
    std::fprintf(stderr, "first_screen_bench: the engine did not start\n");
    return 1;
  }
  int status = 0;
  {
    std::string sheetPath = bench::Absolute(VM_BENCH_DATA_DIR "/large.ssh");
    vm::CountedRef<vm::ExtId> sheetId =
        vm::MakeCounted<vm::ExtId>(Context().GetCatalog(), nullptr, nullptr, sheetPath.c_str(), nullptr, 0);
    sheet = Context().GetStyleSheetCache()->Get(sheetId.Get());
    navigator = vm::MakeCounted<vm::Navigator>();
    navigator->AddEntry("SECT", "TITLE", nullptr, 0);
    navigator->AddEntry("APPENDIX", "TITLE", nullptr, 0);
    for (Document* document : {&small, &large}) {
      document->parser = Parse(document->path);
      if (!sheet || !document->parser->Document() || !document->parser->Document()->Root()) {
        std::fprintf(stderr, "first_screen_bench: %s did not load\n", sheet ? document->path.c_str() : "large.ssh");
        status = 1;
        break;
      }
      auto* display = new vm::DocDisplay(document->parser->Document(), sheet, 0);
      display->Reformat();
      document->display = display;
      auto* nav = new vm::NavDisplay(document->parser->Document(), sheet, navigator.Get());
      nav->Reformat();
      document->navDisplay = nav;
    }
    if (status == 0) {
      for (Document* document : {&small, &large}) {
        std::string prefix = std::string("FirstScreen.") + document->name + "/";
        benchmark::RegisterBenchmark((prefix + "load").c_str(), Load, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "format").c_str(), Format, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "first_screen").c_str(), FirstScreen, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "jump").c_str(), Jump, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "line_down").c_str(), LineDown, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "drag_step").c_str(), DragStep, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "nav_format").c_str(), NavFormat, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
        benchmark::RegisterBenchmark((prefix + "nav_first_screen").c_str(), NavFirstScreen, document)
            ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
      }
      benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    for (Document* document : {&small, &large}) {
      if (document->display) document->display->Release();
      if (document->navDisplay) document->navDisplay->Release();
      document->parser.reset();
    }
  }
  navigator = vm::CountedRef<vm::Navigator>();
  bench::StopEngine();
  if (status == 0) PrintSummary(small, large);
  return status;
}
