// search_bench: plain text search over one large document, ours against `grep -o -F`.
//
// Set-up (not timed): gen_large_sgml writes the document (as for parse_bench) and we parse it;
// the text of its root is copied byte for byte into a plain file, copies separated by a line
// feed, until the file holds at least 100 MB. Timed, best of three, in CPU time: SearchDoc over
// the document once per copy (case-blind, then with flag 1), and `grep -o -F [-i] WORD FILE`
// with LC_ALL=C as a child started with posix_spawn (its CPU time from wait4). -o because the
// text has no line ends of its own: -c would stop at the first match of each huge line. Our hits
// times the copies must equal grep's matches (checked once). The rare word has a goal: our
// rate at least half of grep's; a common word is shown beside it, and the page walk alone (the
// floor of any scan of the store). A regular expression that must run to the end of every stretch,
// ".*nothing" (case-blind), is timed the same way against `grep -o -E -i`; its counts differ by
// design (grep answers one match a line, we one a stretch between element boundaries), so only
// the rates are compared, with the goal of grep's rate. Last, with the engine started, the search
// export VmFindText (the rare word, case-blind, the view left where it is) runs on a headless
// 800 x 600 view of the same document once per copy, its hits made the view's marks each time;
// its goal is that of SearchDoc, half of grep's rate. The exit status is 0 either way.
//
// usage: search_bench [FILE]. Without FILE, gen_large_sgml (beside this program) writes the
// document to $TMPDIR (else /tmp) when it is not there yet.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchContext.h"
#include "ChildProcess.h"
#include "LargeDocument.h"
#include "StartedEngine.h"
#include "api/Vellumat.h"
#include "context/LibraryGlobals.h"
#include "context/StyleSheetCache.h"
#include "layout/DocDisplay.h"
#include "style/StyleSheet.h"
#include "view/DocView.h"
#include "view/ScreenDocView.h"
#include "core/BlockCache.h"
#include "core/CoreContext.h"
#include "core/PagedText.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"

namespace {

using bench::BenchContext;
using bench::BinDir;
using bench::ChildResult;
using bench::EnsureLargeDocument;
using bench::FileSize;
using bench::SelfCpuSeconds;

// The reference tools run in the C locale, so grep compares bytes as we do.
bench::ChildResult Spawn(const std::vector<std::string>& args,
                         const std::string& out = "/dev/null") {
  return bench::Spawn(args, out, true);
}

constexpr double kGoal = 0.5;  // our rate over grep's, for the rare word
constexpr double kRegexGoal = 1.0;  // our rate over grep -E's, for the regular expression
const char* const kRegex = ".*nothing";
constexpr long long kFileBytes = 100'000'000;

struct Setup {
  vm::SgmlDoc* doc = nullptr;
  std::string textFile;
  long long docBytes = 0;  // the root's text
  int copies = 0;
};
Setup setup;

// Best CPU seconds per side and case.
struct Best {
  double seconds = 0;
  void Take(double s) {
    if (seconds == 0 || s < seconds) seconds = s;
  }
};
Best best[2][2][2];  // [word][match case][ours, grep]
const char* const kWords[2] = {"nothing", "engine"};

void Ours(benchmark::State& state, int word, int flags) {
  for (auto _ : state) {
    const double cpu = SelfCpuSeconds();
    int hits = 0;
    for (int i = 0; i < setup.copies; ++i) {
      vm::RangeList result;
      hits += vm::SearchDoc(kWords[word], *setup.doc, nullptr, result, flags);
    }
    benchmark::DoNotOptimize(hits);
    const double spent = SelfCpuSeconds() - cpu;
    state.SetIterationTime(spent);
    best[word][flags][0].Take(spent);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * setup.docBytes * setup.copies);
}

Best regexBest[2];  // [ours, grep]

void OursRegex(benchmark::State& state) {
  for (auto _ : state) {
    const double cpu = SelfCpuSeconds();
    int hits = 0;
    for (int i = 0; i < setup.copies; ++i) {
      vm::RangeList result;
      hits += vm::SearchDoc(kRegex, *setup.doc, nullptr, result, vm::kSearchRegex | vm::kSearchWholeText);
    }
    benchmark::DoNotOptimize(hits);
    const double spent = SelfCpuSeconds() - cpu;
    state.SetIterationTime(spent);
    regexBest[0].Take(spent);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * setup.docBytes * setup.copies);
}

void GrepRegex(benchmark::State& state) {
  for (auto _ : state) {
    const ChildResult child = Spawn({"grep", "-o", "-E", "-i", kRegex, setup.textFile});
    if (!child.ran || child.status > 1) {
      state.SkipWithError("grep did not run");
      return;
    }
    state.SetIterationTime(child.cpuSeconds);
    regexBest[1].Take(child.cpuSeconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * setup.docBytes * setup.copies);
}

// Only the page walk our search makes: every page of the root's range through the text store,
// once per copy. It bounds what any scan over the store can reach.
double pageWalkSeconds = 0;
void PageWalk(benchmark::State& state) {
  vm::PagedText& text = *setup.doc->Text();
  const vm::ElemNode* root = setup.doc->Root();
  for (auto _ : state) {
    const double cpu = SelfCpuSeconds();
    unsigned sum = 0;
    for (int i = 0; i < setup.copies; ++i) {
      for (auto at = static_cast<int32_t>(root->Start()); at < static_cast<int32_t>(root->End());) {
        const uint8_t* end;
        const uint8_t* run = text.TextAt(at, &end);
        sum += *run;
        at += static_cast<int32_t>(end - run);
      }
    }
    benchmark::DoNotOptimize(sum);
    const double spent = SelfCpuSeconds() - cpu;
    state.SetIterationTime(spent);
    if (pageWalkSeconds == 0 || spent < pageWalkSeconds) pageWalkSeconds = spent;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * setup.docBytes * setup.copies);
}

void Grep(benchmark::State& state, int word, int flags) {
  for (auto _ : state) {
    std::vector<std::string> args{"grep", "-o", "-F"};
    if (!(flags & 1)) args.push_back("-i");
    args.push_back(kWords[word]);
    args.push_back(setup.textFile);
    const ChildResult child = Spawn(args);
    if (!child.ran || child.status > 1) {
      state.SkipWithError("grep did not run");
      return;
    }
    state.SetIterationTime(child.cpuSeconds);
    best[word][flags][1].Take(child.cpuSeconds);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * setup.docBytes * setup.copies);
}

long long CountLines(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  long long lines = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
  std::fclose(file);
  return lines;
}

// Our hits times the copies against grep's matches, once per word and case.
bool CheckCounts(const std::string& folder) {
  bool same = true;
  for (int word = 0; word < 2; ++word) {
    for (int flags = 0; flags < 2; ++flags) {
      vm::RangeList result;
      const long long ours =
          static_cast<long long>(vm::SearchDoc(kWords[word], *setup.doc, nullptr, result, flags)) *
          setup.copies;
      std::vector<std::string> args{"grep", "-o", "-F"};
      if (!flags) args.push_back("-i");
      args.push_back(kWords[word]);
      args.push_back(setup.textFile);
      const std::string out = folder + "/grep.out";
      Spawn(args, out);
      const long long theirs = CountLines(out);
      std::remove(out.c_str());
      std::printf("%-8s %-10s ours %lld, grep %lld: %s\n", kWords[word],
                  flags ? "match case" : "case-blind", ours, theirs, ours == theirs ? "same" : "DIFFERENT");
      same = same && ours == theirs;
    }
  }
  return same;
}

// VmFindText on a headless view: best CPU seconds of one call per copy, and the hits of one call.
double findTextSeconds = 0;
int findTextHits = -1;

void TimeFindText(const std::string& path) {
  if (!bench::StartEngine("search_bench")) {
    std::fprintf(stderr, "search_bench: the engine did not start; no VmFindText row\n");
    return;
  }
  {
    std::unique_ptr<vm::SgmlParser> parser = bench::Parse(path);
    std::string sheetPath = std::filesystem::absolute(VM_BENCH_DATA_DIR "/large.ssh").string();
    vm::CountedRef<vm::ExtId> sheetId = vm::MakeCounted<vm::ExtId>(bench::Context().GetCatalog(), nullptr, nullptr,
                                                                   sheetPath.c_str(), nullptr, 0);
    vm::StyleSheet* sheet = bench::Context().GetStyleSheetCache()->Get(sheetId.Get());  // the cache keeps it
    if (parser->Document() && parser->Document()->Root() && sheet) {
      auto* display = new vm::DocDisplay(parser->Document(), sheet, 0);
      display->Reformat();
      vm::wnd::WindowHandle window = bench::NewViewWindow(800, 600);
      auto* view = new vm::ScreenDocView(window, vm::ScreenDocView::kWindowFlags);  // the window's record owns it
      view->SetDisplay(display, 0, true);  // the view takes the display's use
      bench::Paint(window);
      const auto hwnd = static_cast<VmHWnd>(window);
      for (int round = 0; round < 3; ++round) {
        const double cpu = SelfCpuSeconds();
        for (int i = 0; i < setup.copies; ++i)
          findTextHits = static_cast<int>(VmFindText(hwnd, kWords[0], vm::DocView::kFindNoMove));
        const double spent = SelfCpuSeconds() - cpu;
        if (findTextSeconds == 0 || spent < findTextSeconds) findTextSeconds = spent;
      }
      vm::wnd::DestroyWindow(window);
    } else {
      std::fprintf(stderr, "search_bench: the document or large.ssh did not load; no VmFindText row\n");
    }
  }
  bench::StopEngine();
}

void PrintSummary() {
  const double mb = 1e6;
  const double bytes = static_cast<double>(setup.docBytes) * setup.copies;
  std::printf("\ntext: %d copies of %lld bytes (%.1f MB; MB = 10^6 bytes); best of three, CPU time\n",
              setup.copies, setup.docBytes, bytes / mb);
  for (int word = 0; word < 2; ++word) {
    for (int flags = 0; flags < 2; ++flags) {
      const double ours = best[word][flags][0].seconds;
      const double grep = best[word][flags][1].seconds;
      const double oursRate = ours > 0 ? bytes / ours / mb : 0;
      const double grepRate = grep > 0 ? bytes / grep / mb : 0;
      const double ratio = grepRate > 0 ? oursRate / grepRate : 0;
      std::printf("%-8s %-10s ours %8.1f MB/s  grep %8.1f MB/s  ratio %.2f", kWords[word],
                  flags ? "match case" : "case-blind", oursRate, grepRate, ratio);
      if (word == 0) {
        std::printf("  goal >= %.1f: %s", kGoal, ratio >= kGoal ? "met" : "NOT met");
      }
      std::printf("\n");
    }
  }
  {
    const double ours = regexBest[0].seconds;
    const double grep = regexBest[1].seconds;
    const double oursRate = ours > 0 ? bytes / ours / mb : 0;
    const double grepRate = grep > 0 ? bytes / grep / mb : 0;
    const double ratio = grepRate > 0 ? oursRate / grepRate : 0;
    std::printf("%-8s %-10s ours %8.1f MB/s  grep -E %5.1f MB/s  ratio %.2f  goal >= %.1f: %s\n", kRegex,
                "case-blind", oursRate, grepRate, ratio, kRegexGoal, ratio >= kRegexGoal ? "met" : "NOT met");
  }
  if (findTextSeconds > 0) {
    const double grep = best[0][0][1].seconds;
    const double oursRate = bytes / findTextSeconds / mb;
    const double grepRate = grep > 0 ? bytes / grep / mb : 0;
    const double ratio = grepRate > 0 ? oursRate / grepRate : 0;
    std::printf("%-8s %-10s VmFindText %6.1f MB/s  grep %8.1f MB/s  ratio %.2f  goal >= %.1f: %s  (%d hits a call)\n",
                kWords[0], "case-blind", oursRate, grepRate, ratio, kGoal, ratio >= kGoal ? "met" : "NOT met",
                findTextHits);
  }
  if (pageWalkSeconds > 0) {
    std::printf("the page walk alone (no search) ours %8.1f MB/s\n", bytes / pageWalkSeconds / mb);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (int twin = bench::RunDoubleByteTwin(argc, argv, "search_bench-j"); twin >= 0) return twin;
  const std::string path = argc > 1 && argv[1][0] != '-' ? argv[1] : EnsureLargeDocument();
  if (argc > 1 && argv[1][0] != '-') {
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  if (path.empty() || FileSize(path) <= 0) {
    std::fprintf(stderr, "search_bench: no input document\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // grep runs as a child on the same processor: both sides meet the same one.
  if (!bench::PinToOneProcessor()) std::fprintf(stderr, "search_bench: not pinned to one processor\n");
  vm::LibraryInit();
  int status = 0;
  {
    // The text copy for grep and grep's output go in the context's private folder too.
    BenchContext context;
    const std::string& folder = context.Home();
    vm::EntityResolver resolver;
    vm::ExtId* id = new vm::ExtId(&resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
    {
      vm::SgmlParser parser(&resolver, nullptr, nullptr, nullptr);
      parser.ParseDoc(id, false);
      setup.doc = parser.Document();
      if (setup.doc && setup.doc->Root()) setup.doc->AddRef(); else setup.doc = nullptr;
    }
    id->Release();
    if (!setup.doc) {
      std::fprintf(stderr, "search_bench: the document did not parse\n");
      status = 1;
    } else {
      const vm::ElemNode* root = setup.doc->Root();
      setup.docBytes = root->End() - root->Start();
      std::string text(static_cast<size_t>(setup.docBytes) + 1, '\0');
      setup.doc->Text()->CopyText(text.data(), static_cast<int32_t>(root->Start()),
                                  static_cast<int32_t>(root->End()), false);
      text.resize(static_cast<size_t>(setup.docBytes));
      setup.textFile = folder + "/text.txt";
      FILE* file = std::fopen(setup.textFile.c_str(), "wb");
      long long written = 0;
      while (file && written < kFileBytes) {
        if (setup.copies > 0) written += static_cast<long long>(std::fwrite("\n", 1, 1, file));
        written += static_cast<long long>(std::fwrite(text.data(), 1, text.size(), file));
        ++setup.copies;
      }
      if (file) std::fclose(file);
      CheckCounts(folder);
      for (int word = 0; word < 2; ++word) {
        for (int flags = 0; flags < 2; ++flags) {
          const std::string name = std::string("Search.") + kWords[word] + (flags ? "/case" : "/blind");
          benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, word, flags)
              ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
          benchmark::RegisterBenchmark((name + "/grep").c_str(), Grep, word, flags)
              ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
        }
      }
      benchmark::RegisterBenchmark("Search.regex/blind/ours", OursRegex)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
      benchmark::RegisterBenchmark("Search.regex/blind/grep", GrepRegex)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
      benchmark::RegisterBenchmark("Search.pagewalk/ours", PageWalk)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);
      benchmark::RunSpecifiedBenchmarks();
      setup.doc->Release();
    }
  }
  benchmark::Shutdown();
  vm::LibraryFini();
  if (status == 0) {
    // The engine starts only once the bare context is gone; it brings its own library set-up.
    TimeFindText(path);
    PrintSummary();
  }
  return status;
}
