// A common word over 205 files on the GTK screen: copies of the sample vehicle's manuals under a
// scratch data folder, searched as the global search searches them with its progress box on the
// screen, then the match list shown as the command shows it. The windows must get their turn (a
// repaint, a click on Cancel) at least every 0.2 s from the box showing until the list shows
// (checked loosely, at 0.5 s, for the sanitizers' build on a busy machine; the figure is printed
// beside its goal), every file is searched, the list shows every line, and the processor is idle
// in the second after it shows. The list's look is saved to argv[3].
//   trevik_common_word_screen SAMPLE_SOURCE SAMPLE_BUILD PICTURE
#include <stdlib.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DocTypeTable.h"
#include "support/ProcessorTime.h"
#include "GlobalSearchDlg.h"
#include "MainFrame.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/ScriptedMessageBoxes.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/gtk/GtkDialogBackEnd.h"
#include "gdi/Gdi.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 205;
constexpr double kGoalTurn = 0.2;
constexpr double kLooseTurn = 0.5;
const char* const kWord = "the";
const char* const kListCaption = "Documents containing matches..";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The built profile with its data folder replaced and no start file.
std::string Profile(const std::string& built, const std::string& dataPath) {
  std::istringstream in(built);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("DataPath=", 0) == 0) line = "DataPath=" + dataPath;
    if (line.rfind("StartFile=", 0) == 0) line = "StartFile=";
    out += line + "\n";
  }
  return out;
}

using vm::test::ProcessorSeconds;

// The screen's dialogs, noting the longest gap between two turns of the windows from the
// progress box showing: each pump of a modeless box gives GTK its turn.
class TurnWatch : public vm::dlg::DialogBackEnd {
 public:
  explicit TurnWatch(vm::dlg::DialogBackEnd& screen) : screen_(screen) {}
  int RunModal(vm::dlg::DialogModel& model) override { return screen_.RunModal(model); }
  void ShowModeless(vm::dlg::DialogModel& model) override {
    screen_.ShowModeless(model);
    Turn();
  }
  void PumpModeless(vm::dlg::DialogModel& model) override {
    screen_.PumpModeless(model);
    Turn();
  }
  void CloseModeless(vm::dlg::DialogModel& model) override { screen_.CloseModeless(model); }
  void Turn() {
    ++turns;
    const Clock::time_point now = Clock::now();
    if (watching_) longest = std::max(longest, std::chrono::duration<double>(now - last_).count());
    watching_ = true;
    last_ = now;
  }
  double longest = 0;
  int turns = 0;

 private:
  vm::dlg::DialogBackEnd& screen_;
  Clock::time_point last_{};
  bool watching_ = false;
};

GtkWindow* ShownWindow(const char* title) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at; at = at->next)
    if (const char* shown = gtk_window_get_title(GTK_WINDOW(at->data));
        shown && std::string(shown) == title && gtk_widget_get_mapped(GTK_WIDGET(at->data)))
      found = GTK_WINDOW(at->data);
  g_list_free(windows);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: trevik_common_word_screen SAMPLE_SOURCE SAMPLE_BUILD PICTURE\n");
    return 2;
  }
  const fs::path source = argv[1], built = argv[2];
  const std::string picture = argv[3];
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  char pattern[] = "/tmp/vm-common-word-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path home = pattern;
  const fs::path folder = home / "data" / "OW2000EN";
  fs::create_directories(folder);
  // The sample's manuals copied round until there are 205 files, each under a name of its own.
  const char* const manuals[] = {"brakes.sgm", "engspec.sgm", "charging.sgm", "nav.sgm", "bcmOW2000EN.sgm"};
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    const std::string manual = manuals[i % std::size(manuals)];
    names.push_back(std::to_string(i) + "-" + manual);
    fs::copy_file(source / "data/OW2000EN" / manual, folder / names.back());
  }
  std::ofstream(home / "trevik.ini") << Profile(ReadFile(built / "trevik.ini"), (home / "data").string());
  std::ofstream(home / "win.ini") << ReadFile(built / "win.ini") << "MAINHOME=" << home.string()
                                  << "\nTEMPHOME=" << home.string() << "\n";
  setenv("TREVIK_INI", (home / "trevik.ini").c_str(), 1);
  setenv("VELLUMAT_WIN_INI", (home / "win.ini").c_str(), 1);

  bool ok = false;
  {
    // The viewer starts headless (its vehicle dialog cancelled); the search's box and the list
    // are on the screen.
    vm::dlg::HeadlessDialogBackEnd headless;
    vm::dlg::DialogBackEnd* before = vm::dlg::SetDialogBackEnd(&headless);
    vm::afx::HeadlessBackEnd backEnd;
    vm::afx::ScriptedMessageBoxes boxes;
    trevik::TrevikOptions options;
    options.backEnd = &backEnd;
    trevik::CTrevikApp app(options);
    trevik::CTrevikDoc* doc = app.InitInstance() ? trevik::CTrevikDoc::Active() : nullptr;
    if (!doc) {
      std::fprintf(stderr, "the viewer did not start\n");
      vm::dlg::SetDialogBackEnd(before);
      fs::remove_all(home);
      return 1;
    }
    // Pango under GTK holds fontconfig's objects at the exit.
    vm::gdi::KeepSharedCachesAtUnload();
    vm::dlg::gtk::InstallGtkDialogs();
    TurnWatch watch(vm::dlg::CurrentDialogBackEnd());
    vm::dlg::SetDialogBackEnd(&watch);
    doc->SetDataFolderPath(folder.string());
    trevik::GlobalSearchRequest request;
    request.text = kWord;
    const trevik::FileSearch search =
        trevik::BuildFileQuery(request, [](const std::string& key) { return trevik::DtdName(key); }).search;
    doc->ClearSearchResults();
    const Clock::time_point start = Clock::now();
    const bool whole = doc->SearchFiles(names, search);
    const double searched = std::chrono::duration<double>(Clock::now() - start).count();
    // The files here are small: the box must have had its turn at every file, however quick.
    const int searchTurns = watch.turns;
    const size_t lines = doc->HitTitles().size();
    // The list shows while the program's own loop turns: each turn is one of the windows'.
    doc->RunMatchList();
    const Clock::time_point listStart = Clock::now();
    while (doc->MatchListShown() && !ShownWindow(kListCaption) &&
           Clock::now() - listStart < std::chrono::seconds(10)) {
      gtk_main_iteration_do(FALSE);
      watch.Turn();
    }
    const double toShown = std::chrono::duration<double>(Clock::now() - listStart).count();
    GtkWindow* list = ShownWindow(kListCaption);
    const double idleFrom = ProcessorSeconds();
    const Clock::time_point shownAt = Clock::now();
    while (Clock::now() - shownAt < std::chrono::seconds(1)) {
      while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
      g_usleep(20000);
    }
    const double busy = ProcessorSeconds() - idleFrom;
    if (list) {
      if (fs::path(picture).has_parent_path()) fs::create_directories(fs::path(picture).parent_path());
      GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(list));
      GdkPixbuf* pixels = gdk_pixbuf_get_from_window(shown, 0, 0, gdk_window_get_width(shown), gdk_window_get_height(shown));
      if (!pixels || !gdk_pixbuf_save(pixels, picture.c_str(), "png", nullptr, nullptr))
        std::printf("cannot write %s\n", picture.c_str());
      if (pixels) g_object_unref(pixels);
    }
    const std::vector<std::string> listed = doc->MatchListLines();
    doc->CloseMatchList();
    vm::dlg::SetDialogBackEnd(&headless);
    boxes.Answer(vm::sys::kIdYes);
    static_cast<trevik::CMainFrame*>(app.MainFrame())->OnCommand(vm::afx::kIdAppExit);
    app.Run();
    vm::dlg::SetDialogBackEnd(before);
    ok = whole && lines > static_cast<size_t>(kFiles) && listed.size() == lines && list && searchTurns > kFiles &&
         watch.longest <= kLooseTurn && busy < 0.4;
    std::printf("%s: \"%s\" over %d files: searched in %.2f s with %d turns of the windows, %zu lines listed, the "
                "list shown %.3f s after the search's end; the windows' longest wait for their turn %.3f s (goal "
                "%.1f s: %s); the processor %.3f s in the second after the list shows\n",
                ok ? "ok" : "FAILED", kWord, kFiles, searched, searchTurns, lines, toShown, watch.longest, kGoalTurn,
                watch.longest <= kGoalTurn ? "met" : "not met", busy);
  }
  fs::remove_all(home);
  return ok ? 0 : 1;
}
