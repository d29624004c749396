// search_files_bench: the viewer's search over many files (CTrevikDoc::SearchFiles, as a global
// search runs it: each file loaded off screen, laid out in the search view, searched, its hits
// listed by title, unloaded) against a shell script doing comparable work on the same files:
// per file `onsgmls` writing ESIS into `grep -c -i` of the same phrase (one process pair a file).
// `grep -l -i -r` over the folder is printed as the floor (a search that neither parses nor lays
// out).
//
// Set-up (not timed): the sample's service documents (data/*/ files whose document element is
// SERVINFO) are copied round-robin into a private folder until it holds 200 documents; the viewer
// starts headless on the real engine with a profile whose data folder is that folder and the
// built sample's engine settings (catalog, figures); this process and its children are pinned
// to one processor. Each of 5 rounds runs ours, then the peer, then the floor (alternating);
// CPU time (user and system; the children's from wait4, which counts what the shell waited
// for); medians of the 5 rounds are printed, per file, beside the goal: SearchFiles at least
// 3 times faster per file than the peer. The exit status is 0 either way.
//
// usage: search_files_bench [PHRASE]   (default: pad)
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ViewerBenchFiles.h"
#include "MainFrame.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/ScriptedMessageBoxes.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchProfile;
using bench::Median;
using bench::ReadFile;

constexpr int kRounds = 5;
constexpr size_t kDocuments = 200;
constexpr double kGoalRatio = 3;

long SumOfLines(const std::string& path) {
  std::ifstream in(path);
  long sum = 0;
  for (long count; in >> count;) sum += count;
  return sum;
}

const char* Verdict(bool met) { return met ? "met" : "not met"; }

}  // namespace

int main(int argc, char** argv) {
  const std::string phrase = argc > 1 ? argv[1] : "pad";
  const fs::path source = VM_SAMPLE_SOURCE_DIR;
  const fs::path built = VM_SAMPLE_BUILD_DIR;
  if (!fs::exists(built / "trevik.ini") || !fs::exists(built / "win.ini")) {
    std::fprintf(stderr, "search_files_bench: build the sample first (%s)\n", built.c_str());
    return 1;
  }
  std::vector<fs::path> samples;
  for (const auto& entry : fs::recursive_directory_iterator(source / "data"))
    if (entry.is_regular_file() && entry.path().extension() == ".sgm" &&
        ReadFile(entry.path()).find("<SERVINFO") != std::string::npos)
      samples.push_back(entry.path());
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) {
    std::fprintf(stderr, "search_files_bench: no service documents under %s\n", (source / "data").c_str());
    return 1;
  }

  char pattern[] = "/tmp/vm-search-files-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "search_files_bench: no private folder\n");
    return 1;
  }
  const fs::path home = pattern;
  const fs::path folder = home / "data" / "BENCH";
  fs::create_directories(folder);
  std::vector<std::string> names;
  long long bytes = 0;
  for (size_t i = 0; i < kDocuments; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "doc%03zu.sgm", i);
    fs::copy_file(samples[i % samples.size()], folder / name);
    bytes += static_cast<long long>(fs::file_size(folder / name));
    names.push_back(name);
  }
  std::ofstream(home / "trevik.ini") << BenchProfile(ReadFile(built / "trevik.ini"), (home / "data").string());
  std::ofstream(home / "win.ini") << ReadFile(built / "win.ini") << "MAINHOME=" << home.string()
                                  << "\nTEMPHOME=" << home.string() << "\n";
  setenv("TREVIK_INI", (home / "trevik.ini").c_str(), 1);
  setenv("VELLUMAT_WIN_INI", (home / "win.ini").c_str(), 1);

  // The peer: a shell loop over the files, parse into ESIS and count the lines holding the phrase.
  const std::string peerScript =
      "catalog=$1 decl=$2 phrase=$3; shift 3\n"
      "for file do onsgmls -c \"$catalog\" \"$decl\" \"$file\" | grep -c -i -F -- \"$phrase\"; done\n";
  std::vector<std::string> peerArgs = {"sh", "-c", peerScript, "sh", (source / "catalog").string(),
                                       (source / "sample.dcl").string(), phrase};
  for (const std::string& name : names) peerArgs.push_back((folder / name).string());
  const std::string peerOut = (home / "peer.out").string();
  const std::vector<std::string> floorArgs = {"grep", "-l", "-i", "-r", "-F", "--", phrase, folder.string()};
  const std::string floorOut = (home / "floor.out").string();

  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");

  vm::afx::HeadlessBackEnd backEnd;
  vm::afx::ScriptedMessageBoxes boxes;
  trevik::TrevikOptions options;
  options.backEnd = &backEnd;
  trevik::CTrevikApp app(options);
  trevik::CTrevikDoc* doc = app.InitInstance() ? trevik::CTrevikDoc::Active() : nullptr;
  if (!doc) {
    std::fprintf(stderr, "search_files_bench: the viewer did not start\n");
    fs::remove_all(home);
    return 1;
  }
  doc->SetDataFolderPath(folder.string());
  const trevik::FileSearch search{phrase, {"SERVINFO"}};

  std::vector<double> ours, peer, floorTimes;
  size_t listed = 0;
  long peerLines = 0, floorFiles = 0;
  bool peerRan = true;
  for (int round = 0; round < kRounds; ++round) {
    const size_t before = doc->FoundFiles().size();
    const double start = bench::SelfCpuSeconds();
    doc->SearchFiles(names, search);
    ours.push_back(bench::SelfCpuSeconds() - start);
    // The found files hold one entry a listed hit and the query last.
    listed = doc->FoundFiles().size() - before - 1;

    bench::ChildResult shell = bench::Spawn(peerArgs, peerOut, true);
    peerRan = peerRan && shell.ran;
    peer.push_back(shell.cpuSeconds);
    peerLines = SumOfLines(peerOut);

    bench::ChildResult grep = bench::Spawn(floorArgs, floorOut, true);
    floorTimes.push_back(grep.cpuSeconds);
    std::ifstream lines(floorOut);
    floorFiles = std::count(std::istreambuf_iterator<char>(lines), std::istreambuf_iterator<char>(), '\n');
  }
  boxes.Answer(vm::sys::kIdYes);
  static_cast<trevik::CMainFrame*>(app.MainFrame())->OnCommand(vm::afx::kIdAppExit);
  app.Run();
  fs::remove_all(home);
  if (!peerRan || peerLines == 0) {
    std::fprintf(stderr, "search_files_bench: the peer did not run (packages opensp, grep)\n");
    return 1;
  }

  const double perOurs = Median(ours) * 1000 / kDocuments;
  const double perPeer = Median(peer) * 1000 / kDocuments;
  const double perFloor = Median(floorTimes) * 1000 / kDocuments;
  std::printf("%zu documents (%zu sample files repeated), %lld bytes; phrase \"%s\"; CPU time, "
              "median of %d rounds, alternating\n",
              kDocuments, samples.size(), bytes, phrase.c_str(), kRounds);
  std::printf("SearchFiles                   %8.1f ms  %6.2f ms a file  (%zu hits listed by title)\n",
              Median(ours) * 1000, perOurs, listed);
  std::printf("onsgmls | grep -c -i, a file  %8.1f ms  %6.2f ms a file  (%ld lines)\n",
              Median(peer) * 1000, perPeer, peerLines);
  std::printf("grep -l -i -r (floor)         %8.1f ms  %6.2f ms a file  (%ld files)\n",
              Median(floorTimes) * 1000, perFloor, floorFiles);
  const double ratio = perOurs > 0 ? perPeer / perOurs : 0;
  std::printf("goal: SearchFiles at least %.0f times faster a file than onsgmls | grep: %.2f times: %s\n",
              kGoalRatio, ratio, Verdict(ratio >= kGoalRatio));
  return 0;
}
