// What a technician sees after opening a search hit, on the real engine, headless: the Orla Wagon
// 2000 data (procedure steps whose step groups start with captioned figures) and an engine
// specification with a long chassis section added. Each row runs a search from the menu, opens
// a line of the match list by its text (a missing line fails the script) and notes what the
// document pane shows: the block it starts at, its first visible element, the marked hits and
// the visible range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "EngineHandle.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "SampleSettings.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "afx/FrameWnd.h"
#include "afx/HeadlessBackEnd.h"
#include "wnd/Window.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

namespace fs = std::filesystem;

using Ranges = std::vector<std::pair<long, long>>;

struct Shown {
  std::string file;
  std::string block;  // the view's start element: its name and its title
  std::string first;  // the first visible element: its name and text
  Ranges marks;       // the hits marked on opening
  Ranges local;       // what the current document's search finds there for the same text
  long visibleFrom = 0, visibleTo = 0;
  int covered = 0;   // the pane's rows under "Search Current Document" at the screen's top-left
  int hitRow = -1;   // the first row showing the first hit the local search finds
};

// The pane's rows under a dialog of the local search's size at the screen's top-left.
int RowsUnderLocalSearch(VmHWnd pane, int* width, int* height) {
  vm::gdi::POINT origin{0, 0};
  vm::gdi::RECT client{};
  vm::wnd::ClientToScreen(pane, &origin);
  vm::wnd::GetClientRect(pane, &client);
  *width = client.right;
  *height = client.bottom;
  if (origin.x >= 330) return 0;
  return std::max(0, std::min(150 - origin.y, client.bottom));
}

int FirstRowShowing(VmHWnd pane, long start, long length, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 3) {
      const auto at = static_cast<int32_t>(CallVmPosAtPoint(pane, static_cast<VmWord>(x), static_cast<VmWord>(y)));
      if (at >= start && at < start + length) return y;
    }
  return -1;
}

// Notes, at screenshot N.png, the document pane as Shown; the current document's search runs for
// texts[N] with flags[N] after the marks are read.
class PaneNotingBackEnd : public vm::afx::HeadlessBackEnd {
 public:
  PaneNotingBackEnd(std::vector<std::string> texts, std::vector<VmWord> flags, std::vector<bool> rowsOfHit)
      : texts_(std::move(texts)), flags_(std::move(flags)), rowsOfHit_(std::move(rowsOfHit)) {}
  bool SaveScreenshot(vm::afx::FrameWnd& frame, const std::string& path) override {
    auto* doc = dynamic_cast<CTrevikDoc*>(frame.CreationDocument());
    const size_t row = std::stoul(fs::path(path).stem().string());
    if (!doc || row >= texts_.size()) return false;
    Shown& shown = shown_[row];
    shown.file = doc->CurrentFile();
    const VmHWnd pane = doc->PaneWindow(3);
    CEngineHandle root, title, first;
    root.SetViewRoot(pane);
    title.Assign(root);
    title.GoFirstChild();
    shown.block = root.GetName() + ":" + title.GetText();
    first.SetFirstVisible(pane);
    shown.first = first.GetName() + ":" + first.GetText();
    VmWord from = 0, length = 0;
    CallVmGetVisibleRange(pane, &from, &length);
    shown.visibleFrom = static_cast<long>(from);
    shown.visibleTo = static_cast<long>(from + length);
    shown.marks = Pairs(ViewRanges(pane));
    if (!texts_[row].empty()) {
      CallVmFindText(pane, texts_[row].c_str(), flags_[row] | 0x10);
      shown.local = Pairs(ViewRanges(pane));
    }
    int width = 0, height = 0;
    shown.covered = RowsUnderLocalSearch(pane, &width, &height);
    if (rowsOfHit_[row] && !shown.local.empty())
      shown.hitRow = FirstRowShowing(pane, shown.local[0].first, shown.local[0].second, width, height);
    return true;
  }
  const std::map<size_t, Shown>& shown() const { return shown_; }

 private:
  static Ranges Pairs(const std::vector<VmRangeRecord>& records) {
    Ranges pairs;
    for (const VmRangeRecord& record : records) pairs.emplace_back(record.start, record.length);
    return pairs;
  }
  std::vector<std::string> texts_;
  std::vector<VmWord> flags_;
  std::vector<bool> rowsOfHit_;  // where to find the hit's row
  std::map<size_t, Shown> shown_;
};

TEST(SearchOpensHit, TheBlockHoldingTheHitOpensWithTheHitMarkedInView) {
  vm::test::ScratchDir scratch;
  const std::string build = VM_SAMPLE_BUILD_DIR;
  const std::string source = VM_SAMPLE_SOURCE_DIR;
  fs::create_directories(scratch / "data");
  fs::copy(source + "/data/OW2000EN", scratch / "data/OW2000EN", fs::copy_options::recursive);
  // A chassis section whose torque lies well below its first screen.
  std::string chassis = "<SPEC>\n<TITLE>Chassis Specifications</TITLE>\n";
  for (int i = 0; i < 60; ++i) chassis += "<PARA>Chassis value " + std::to_string(i) + ".</PARA>\n";
  chassis += "<PARA>Tighten the wheel nuts to 110 N&middot;m in a cross pattern.</PARA>\n</SPEC>\n";
  std::string spec = vm::test::ReadWholeFile(source + "/data/OW2000EN/engspec.sgm");
  spec.insert(spec.rfind("</SERVINFO>"), chassis);
  scratch.WriteFile("data/OW2000EN/engspec.sgm", spec);
  std::string profile = vm::test::ReadWholeFile(build + "/trevik.ini");
  const std::string dataKey = "DataPath=" + build + "/data";
  ASSERT_NE(profile.find(dataKey), std::string::npos);
  profile.replace(profile.find(dataKey), dataKey.size(), "DataPath=" + (scratch / "data"));
  test::SampleSettings settings(scratch, profile);

  const std::string pads = scratch / "data/OW2000EN/brakes.sgm";
  const std::string engine = scratch / "data/OW2000EN/engspec.sgm";
  struct Row {
    const char* what;
    std::string steps;  // dialog steps and the command
    std::string text;   // searched again in the opened pane ("" for none)
    VmWord flags;
    std::string file;
    std::string block;
    std::string first;  // "" when the view had to scroll down to the hit
  };
  const std::vector<Row> rows = {
      {"a figure's caption and the step's sentence: one line named after the step",
       "dialog 148 type 102 rattle\ndialog 148 click 1\n"
       "dialog 149 select 1016 10-1  :  Installation\ndialog 149 click 1\ndialog 149 click 2\ncommand 32785\n",
       "rattle", 8, pads, "PROCSTEP:Installation", "TITLE:Installation"},
      {"a hit below the step's first screen is scrolled into view",
       "dialog 148 type 102 seat the pads\ndialog 148 click 1\n"
       "dialog 149 select 1016 10-1  :  Installation\ndialog 149 click 1\ndialog 149 click 2\ncommand 32785\n",
       "seat the pads", 8, pads, "PROCSTEP:Installation", ""},
      {"Match Case marks only the case typed",
       "dialog 148 type 102 Caliper\ndialog 148 check 1010 1\ndialog 148 click 1\n"
       "dialog 149 select 1016 10-1  :  Front Brake Pads Removal and Installation\n"
       "dialog 149 click 1\ndialog 149 click 2\ncommand 32785\n",
       "Caliper", 9, pads, "REMOVE:Front Brake Pads Removal and Installation",
       "TITLE:Front Brake Pads Removal and Installation"},
      {"torque: the section holding the part, scrolled to it",
       "dialog 186 type 1025 wheel nuts\ndialog 186 click 1\n"
       "dialog 149 select 1016 20-1  :  Chassis Specifications\ndialog 149 click 1\ndialog 149 click 2\n"
       "command 32790\n",
       "wheel nuts", 8, engine, "SPEC:Chassis Specifications", ""},
      // The torque row left the hit a line below the pane's top, under the dialog: OK scrolls it
      // clear (Cancel clears the marks, not the place).
      {"local search: the hit below the dialog",
       "dialog 130 type 1000 wheel nuts\ndialog 130 click 1\ndialog 130 click 2\ncommand 32784\n",
       "wheel nuts", 8, engine, "SPEC:Chassis Specifications", ""},
      {"SRO: its step under its heading",
       "dialog 185 type 1025 101012B\ndialog 185 click 1\ncommand 32786\n", "", 0, pads,
       "PROCSTEP:Installation", "TITLE:Installation"},
      // No match: the box, then the dialog again with the text as typed (a "wait" fails the
      // script when the edit holds anything else).
      {"no match keeps the text", "dialog 148 type 102 zqxv\ndialog 148 click 1\nanswer ok\n"
       "dialog 148 wait 102 zqxv\ndialog 148 click 2\ncommand 32785\n", "", 0, "", "", ""},
  };
  std::string script =
      "wait-ready\nidle\ndialog 177 select 1019 Orla Wagon\ndialog 177 select 1018 2000\n"
      "dialog 177 click 1\ncommand 32795\ncommand 32793\n";
  std::vector<std::string> texts;
  std::vector<VmWord> flags;
  std::vector<bool> rowsOfHit;
  for (size_t i = 0; i < rows.size(); ++i) {
    rowsOfHit.push_back(std::string(rows[i].what).rfind("local", 0) == 0);
    script += rows[i].steps + "idle\nscreenshot ${SHOTS}/" + std::to_string(i) + ".png\n";
    texts.push_back(rows[i].text);
    flags.push_back(rows[i].flags);
  }
  script += "answer yes\nclose\n";
  scratch.WriteFile("open-hit.script", script);

  vm::test::EnvOverride shots("SHOTS", scratch.Path());
  PaneNotingBackEnd backEnd(texts, flags, rowsOfHit);
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = scratch / "open-hit.script";
  EXPECT_EQ(RunTrevik(options), 0) << "a line was not listed, or a box or dialog went otherwise";
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.what);
    auto found = backEnd.shown().find(i);
    ASSERT_NE(found, backEnd.shown().end());
    const Shown& shown = found->second;
    if (row.file.empty()) continue;
    EXPECT_EQ(shown.file, row.file);
    EXPECT_EQ(shown.block, row.block);
    if (!row.first.empty()) {
      EXPECT_EQ(shown.first, row.first);
    }
    if (row.text.empty()) continue;
    if (rowsOfHit[i]) {
      EXPECT_GT(shown.covered, 0) << "the dialog does not stand over the pane";
      EXPECT_GE(shown.hitRow, shown.covered) << "the hit is under the dialog";
      continue;
    }
    // The hits of the text in the block, no more (Match Case kept) and no fewer, and the first
    // of them in view.
    EXPECT_FALSE(shown.marks.empty());
    EXPECT_EQ(shown.marks, shown.local);
    ASSERT_FALSE(shown.marks.empty());
    EXPECT_GE(shown.marks[0].first, shown.visibleFrom);
    EXPECT_LE(shown.marks[0].first + shown.marks[0].second, shown.visibleTo);
  }
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

}  // namespace
}  // namespace trevik
