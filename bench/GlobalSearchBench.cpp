// global_search_bench: a global search for a common word against the same search for a word the
// files do not hold. The files are those of a technician's worst case: a generated service manual
// of 600 removal blocks (about 1.1 MB: procedure steps whose step groups start with captioned
// figures, the word about four times a block) listed 40 times, and the sample vehicle's four
// service documents, 44 files. CTrevikDoc::SearchFiles runs as the global search runs it with
// no box ticked (every information type's element, each file loaded, laid out off screen,
// searched, its hits listed by block, unloaded) on the real engine, headless, pinned to one
// processor; 3 rounds alternating, medians of the wall-clock times.
//
// Printed beside their goals: the common word's time at most 1.5 times the absent word's (the
// per-hit work is small beside loading the files), and the longest time between two turns of
// the windows (the progress box's pumps) at most 0.2 s.
//
// Then, on a screen (DISPLAY; run it under Xvfb), past the search to the usable list: the common
// word over 200 files (the manual 196 times and the sample's four), the match list shown in GTK
// as the command shows it. Printed beside their goals: the time from the search's end until the
// list is drawn and the windows turn again, with the search, at most 1.5 times the search alone;
// the longest gap between two turns of the windows from the search's end until then at most
// 0.2 s; and the processor time in the second after the list shows (idle: near 0).
//
// usage: global_search_bench [WORD]   (default: gasket)
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ViewerBenchFiles.h"
#include "DocTypeTable.h"
#include "GlobalSearchDlg.h"
#include "MainFrame.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/ScriptedMessageBoxes.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "gdi/Gdi.h"

#include <gtk/gtk.h>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using bench::BenchProfile;
using bench::Median;
using bench::ReadFile;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr int kCopies = 40;
constexpr int kListCopies = 196;  // with the sample's four files: 200
constexpr int kBlocks = 600;
constexpr double kGoalRatio = 1.5;
constexpr double kGoalTurn = 0.2;
const char* const kAbsent = "zqxvbn";

// The manual: each removal block a title, a note and two procedure steps of two step groups,
// each group led by a captioned figure.
std::string Manual(const std::string& word) {
  const char* const parts[] = {"oil pump", "water pump", "thermostat housing", "valve cover",
                               "intake manifold", "exhaust manifold", "timing cover", "oil pan"};
  const std::string filler =
      "Clean the mating faces with a plastic scraper and wipe them with a lint-free cloth; check "
      "the faces for scoring and the bolt holes for damaged threads before going on.";
  std::string text =
      "<!DOCTYPE SERVINFO PUBLIC \"-//Trevik Sample//DTD Service Information//EN\">\n"
      "<SERVINFO MODEL=\"Orla Wagon\" YEAR=\"2000\" SECTION=\"30-1\">\n"
      "<TITLE>Engine Removal and Installation - Orla Wagon 2000</TITLE>\n"
      "<SYSTEM SYSNO=\"3\"><SYSGROUP GRPNO=\"0\"><SYSSECT SECTNO=\"1\"></SYSGROUP></SYSTEM>\n"
      "<APPLIC>Orla Wagon 2000, all engines</APPLIC>\n";
  for (int block = 0; block < kBlocks; ++block) {
    const std::string part = parts[block % 8];
    const std::string n = std::to_string(block + 1);
    text += "<REMOVE>\n<TITLE>" + part + " " + n + " Removal and Installation</TITLE>\n"
            "<NOTE><PARA>Drain the coolant before work on the " + part + ".</PARA></NOTE>\n"
            "<PROCSTEP LABOP=\"3" + n + "1\" SRO=\"30" + n + "A\">\n<TITLE>Removal</TITLE>\n"
            "<STEPGRP>\n<ILLUS FIGURE=\"caliper\"><PICT FIGURE=\"caliper\"><TITLE>" + part + " " + word +
            "</TITLE></ILLUS>\n<PARA>Remove the bolts of the " + part + " and lift it off.</PARA>\n"
            "<PARA>" + filler + "</PARA>\n</STEPGRP>\n"
            "<STEPGRP>\n<ILLUS FIGURE=\"pads\"><PICT FIGURE=\"pads\"><TITLE>Mating faces</TITLE></ILLUS>\n"
            "<PARA>Discard the old " + word + "; never reuse it.</PARA>\n<PARA>" + filler + "</PARA>\n"
            "</STEPGRP>\n</PROCSTEP>\n"
            "<PROCSTEP LABOP=\"3" + n + "4\" SRO=\"30" + n + "B\">\n<TITLE>Installation</TITLE>\n"
            "<STEPGRP>\n<ILLUS FIGURE=\"caliper\"><PICT FIGURE=\"caliper\"><TITLE>New " + word +
            "</TITLE></ILLUS>\n<PARA>Fit a new " + word + " dry, without sealant.</PARA>\n"
            "<PARA>" + filler + "</PARA>\n</STEPGRP>\n"
            "<STEPGRP>\n<ILLUS FIGURE=\"pads\"><PICT FIGURE=\"pads\"><TITLE>Bolts</TITLE></ILLUS>\n"
            "<PARA>Tighten the bolts in a cross pattern to 10 N&middot;m.</PARA>\n<PARA>" + filler + "</PARA>\n"
            "</STEPGRP>\n"
            "</PROCSTEP>\n</REMOVE>\n";
  }
  return text + "</SERVINFO>\n";
}

size_t Occurrences(std::string text, std::string word) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++count;
  return count;
}

// The headless dialogs, noting the longest time between two turns of a modeless box.
class TurnTimingDialogs : public vm::dlg::HeadlessDialogBackEnd {
 public:
  void ShowModeless(vm::dlg::DialogModel& model) override {
    HeadlessDialogBackEnd::ShowModeless(model);
    last_ = Clock::now();
  }
  void PumpModeless(vm::dlg::DialogModel& model) override {
    HeadlessDialogBackEnd::PumpModeless(model);
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }
  void CloseModeless(vm::dlg::DialogModel& model) override {
    PumpModeless(model);
    HeadlessDialogBackEnd::CloseModeless(model);
  }
  double longest = 0;

 private:
  Clock::time_point last_;
};

const char* Verdict(bool met) { return met ? "met" : "not met"; }

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The screen's dialogs, noting the modal dialog that runs and the longest gap between two turns
// of a modeless box.
class ScreenDialogs : public vm::dlg::DialogBackEnd {
 public:
  explicit ScreenDialogs(vm::dlg::DialogBackEnd& screen) : screen_(screen) {}
  int RunModal(vm::dlg::DialogModel& model) override {
    running = &model;
    const int result = screen_.RunModal(model);
    running = nullptr;
    return result;
  }
  void ShowModeless(vm::dlg::DialogModel& model) override {
    screen_.ShowModeless(model);
    last_ = Clock::now();
  }
  void PumpModeless(vm::dlg::DialogModel& model) override {
    screen_.PumpModeless(model);
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }
  void CloseModeless(vm::dlg::DialogModel& model) override { screen_.CloseModeless(model); }
  vm::dlg::DialogModel* running = nullptr;
  double longest = 0;

 private:
  vm::dlg::DialogBackEnd& screen_;
  Clock::time_point last_;
};

// Watches the main loop's turns from the search's end: the longest gap until the list is drawn,
// the time until then, the processor time in the second after; then done.
struct ListWatch {
  ScreenDialogs* dialogs = nullptr;
  Clock::time_point last{}, usableAt{};
  double longestGap = 0;
  double toUsable = -1;
  double idleFrom = 0;
  double busy = -1;
  bool done = false;
  static gboolean Tick(gpointer data) { return static_cast<ListWatch*>(data)->Step() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; }
  bool Step() {
    const Clock::time_point now = Clock::now();
    if (toUsable < 0) longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
    last = now;
    if (toUsable < 0) {
      bool shown = false;
      GList* windows = gtk_window_list_toplevels();
      for (GList* at = windows; at; at = at->next)
        if (const char* title = gtk_window_get_title(GTK_WINDOW(at->data));
            title && std::string(title) == "Documents containing matches.." && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
          shown = true;
      g_list_free(windows);
      if (!shown) return true;
      toUsable = std::chrono::duration<double>(now - start).count();
      usableAt = now;
      idleFrom = ProcessorSeconds();
      return true;
    }
    if (now - usableAt < std::chrono::seconds(1)) return true;
    busy = ProcessorSeconds() - idleFrom;
    done = true;
    return false;
  }
  Clock::time_point start{};
};

}  // namespace

int main(int argc, char** argv) {
  const std::string word = argc > 1 ? argv[1] : "gasket";
  const fs::path source = VM_SAMPLE_SOURCE_DIR;
  const fs::path built = VM_SAMPLE_BUILD_DIR;
  if (!fs::exists(built / "trevik.ini") || !fs::exists(built / "win.ini")) {
    std::fprintf(stderr, "global_search_bench: build the sample first (%s)\n", built.c_str());
    return 1;
  }
  char pattern[] = "/tmp/vm-global-search-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "global_search_bench: no private folder\n");
    return 1;
  }
  const fs::path home = pattern;
  const fs::path folder = home / "data" / "BENCH";
  fs::create_directories(folder);
  const std::string manual = Manual(word);
  std::ofstream(folder / "manual.sgm", std::ios::binary) << manual;
  std::vector<std::string> names(kCopies, "manual.sgm");
  size_t occurrences = Occurrences(manual, word) * kCopies;
  long long bytes = static_cast<long long>(manual.size()) * kCopies;
  for (const char* sample : {"brakes.sgm", "engspec.sgm", "charging.sgm", "bcmOW2000EN.sgm"}) {
    const std::string text = ReadFile(source / "data/OW2000EN" / sample);
    std::ofstream(folder / sample, std::ios::binary) << text;
    names.push_back(sample);
    occurrences += Occurrences(text, word);
    bytes += static_cast<long long>(text.size());
  }
  std::ofstream(home / "trevik.ini") << BenchProfile(ReadFile(built / "trevik.ini"), (home / "data").string());
  std::ofstream(home / "win.ini") << ReadFile(built / "win.ini") << "MAINHOME=" << home.string()
                                  << "\nTEMPHOME=" << home.string() << "\n";
  setenv("TREVIK_INI", (home / "trevik.ini").c_str(), 1);
  setenv("VELLUMAT_WIN_INI", (home / "win.ini").c_str(), 1);
  if (!bench::PinToOneProcessor()) std::printf("note: the processor affinity could not be set\n");

  TurnTimingDialogs dialogs;
  vm::dlg::DialogBackEnd* before = vm::dlg::SetDialogBackEnd(&dialogs);
  vm::afx::HeadlessBackEnd backEnd;
  vm::afx::ScriptedMessageBoxes boxes;
  trevik::TrevikOptions options;
  options.backEnd = &backEnd;
  trevik::CTrevikApp app(options);
  trevik::CTrevikDoc* doc = app.InitInstance() ? trevik::CTrevikDoc::Active() : nullptr;
  if (!doc) {
    std::fprintf(stderr, "global_search_bench: the viewer did not start\n");
    vm::dlg::SetDialogBackEnd(before);
    fs::remove_all(home);
    return 1;
  }
  doc->SetDataFolderPath(folder.string());
  // No box ticked: every type's element.
  auto search = [&](const std::string& text) {
    trevik::GlobalSearchRequest request;
    request.text = text;
    return trevik::BuildFileQuery(request, [](const std::string& key) { return trevik::DtdName(key); }).search;
  };
  const trevik::FileSearch common = search(word), absent = search(kAbsent);

  std::vector<double> commonTimes, absentTimes;
  size_t listed = 0, listedAbsent = 0;
  double longestTurn = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const trevik::FileSearch* run : {&common, &absent}) {
      // Each search starts with an empty list, as the command's does.
      doc->ClearSearchResults();
      dialogs.longest = 0;
      const Clock::time_point start = Clock::now();
      doc->SearchFiles(names, *run);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      longestTurn = std::max(longestTurn, dialogs.longest);
      (run == &common ? commonTimes : absentTimes).push_back(seconds);
      (run == &common ? listed : listedAbsent) = doc->FoundFiles().size() - 1;
    }
  }
  // Past the search to the usable list, on the screen: 200 files.
  const bool screen = gtk_init_check(&argc, &argv);
  double listSearch = 0;
  size_t listLines = 0;
  ListWatch watch;
  if (screen) {
    // Pango under GTK holds fontconfig's objects at the exit.
    vm::gdi::KeepSharedCachesAtUnload();
    vm::dlg::gtk::InstallGtkDialogs();
    ScreenDialogs onScreen(vm::dlg::CurrentDialogBackEnd());
    vm::dlg::SetDialogBackEnd(&onScreen);
    std::vector<std::string> many(kListCopies, "manual.sgm");
    for (size_t i = kCopies; i < names.size(); ++i) many.push_back(names[i]);
    doc->ClearSearchResults();
    const Clock::time_point start = Clock::now();
    doc->SearchFiles(many, common);
    watch.start = watch.last = Clock::now();
    listSearch = std::chrono::duration<double>(watch.start - start).count();
    listLines = doc->HitTitles().size();
    watch.dialogs = &onScreen;
    g_timeout_add(10, &ListWatch::Tick, &watch);
    // The list is modeless: the program's own loop turns while it shows.
    doc->RunMatchList();
    while (!watch.done && doc->MatchListShown()) gtk_main_iteration_do(TRUE);
    doc->CloseMatchList();
    g_source_remove_by_user_data(&watch);
    vm::dlg::SetDialogBackEnd(&dialogs);
  }
  boxes.Answer(vm::sys::kIdYes);
  static_cast<trevik::CMainFrame*>(app.MainFrame())->OnCommand(vm::afx::kIdAppExit);
  app.Run();
  vm::dlg::SetDialogBackEnd(before);
  fs::remove_all(home);

  const double ratio = Median(absentTimes) > 0 ? Median(commonTimes) / Median(absentTimes) : 0;
  std::printf("%zu files (the manual %d times, %zu sample files), %lld bytes; wall-clock, median of %d "
              "rounds, alternating\n",
              names.size(), kCopies, names.size() - kCopies, bytes, kRounds);
  std::printf("\"%s\" (%zu in the files' text)  %8.2f s  %zu lines listed\n", word.c_str(), occurrences,
              Median(commonTimes), listed);
  std::printf("\"%s\" (absent)                 %8.2f s  %zu lines listed\n", kAbsent, Median(absentTimes),
              listedAbsent);
  std::printf("goal: the common word within %.1f times the absent word: %.2f times: %s\n", kGoalRatio, ratio,
              Verdict(ratio <= kGoalRatio));
  std::printf("goal: the windows' turn at least every %.1f s: longest gap %.3f s: %s\n", kGoalTurn, longestTurn,
              Verdict(longestTurn <= kGoalTurn));
  if (!screen) {
    std::printf("the list on the screen: not measured (no display; run under Xvfb)\n");
    return 0;
  }
  const double whole = listSearch + watch.toUsable;
  std::printf("\"%s\" over %d files: the search %.2f s, %zu lines listed; the list usable %.3f s after the "
              "search's end\n",
              word.c_str(), kListCopies + static_cast<int>(names.size()) - kCopies, listSearch, listLines,
              watch.toUsable);
  std::printf("goal: the list usable within %.1f times the search itself: %.2f times: %s\n", kGoalRatio,
              listSearch > 0 ? whole / listSearch : 0, Verdict(watch.toUsable >= 0 && whole <= kGoalRatio * listSearch));
  std::printf("goal: the windows' turn at least every %.1f s until the list shows: longest gap %.3f s: %s\n",
              kGoalTurn, watch.longestGap, Verdict(watch.longestGap <= kGoalTurn));
  std::printf("the processor in the second after the list shows: %.3f s (idle: near 0)\n", watch.busy);
  return 0;
}
