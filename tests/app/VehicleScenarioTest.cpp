// The vehicle scenario on the real engine, headless: the sample opens, the technician picks the
// Orla Wagon 2001 and opens a service document. The screenshot shows both panes filled and the
// document's figure, the engine stops with nothing locked, and the sample's files are left
// untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "EngineHandle.h"
#include "EngineStubs.h"
#include "SampleSettings.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "afx/FrameWnd.h"
#include "afx/HeadlessBackEnd.h"
#include "wnd/Window.h"
#include "sys/Resource.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

namespace fs = std::filesystem;

// Notes where the navigator and document panes sit in the frame when the script takes its
// screenshot, and what the navigator pane's view is: its kind and its top-level entries (level
// and flags, element and title), through the exports.
class PaneNotingBackEnd : public vm::afx::HeadlessBackEnd {
 public:
  bool SaveScreenshot(vm::afx::FrameWnd& frame, const std::string& path) override {
    if (auto* doc = dynamic_cast<CTrevikDoc*>(frame.CreationDocument())) {
      vm::gdi::POINT origin{0, 0};
      vm::wnd::ClientToScreen(frame.Window(), &origin);
      for (int pane : {1, 3}) {
        vm::gdi::POINT at{0, 0};
        vm::gdi::RECT client;
        vm::wnd::ClientToScreen(doc->PaneWindow(pane), &at);
        vm::wnd::GetClientRect(doc->PaneWindow(pane), &client);
        panes[pane] = {at.x - origin.x, at.y - origin.y, at.x - origin.x + client.right,
                       at.y - origin.y + client.bottom};
      }
      currentFile = doc->CurrentFile();
      const VmHWnd navigator = doc->PaneWindow(1);
      navigatorKind = CallVmGetViewKind(navigator);
      VmWord flags = 0, level = 0, count = 0;
      CEngineHandle entry(CallVmNavFirstEntry(navigator, &flags, &level, &count));
      for (bool more = entry.IsValid(); more;
           more = CallVmNavNextEntry(navigator, entry.Get(), &flags, &level, &count) != 0) {
        // The entry's element and its title, the text of its first child.
        CEngineHandle title;
        title.Assign(entry);
        title.GoFirstChild();
        topEntries.push_back(std::to_string(level) + "/" + std::to_string(flags) + " " +
                             entry.GetName() + " " + title.GetText());
      }
    }
    return HeadlessBackEnd::SaveScreenshot(frame, path);
  }
  std::map<int, vm::gdi::RECT> panes;
  VmWord navigatorKind = 0;
  std::vector<std::string> topEntries;
  std::string currentFile;
};

// Whether the area holds a pixel of exactly that colour (0xRRGGBB).
bool HoldsColour(const vm::sys::Bitmap& image, const vm::gdi::RECT& area, uint32_t colour) {
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.Height()); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, image.Width()); ++x)
      if ((image.Pixels()[static_cast<size_t>(y) * image.Width() + x] & 0xFFFFFF) == colour) return true;
  return false;
}

size_t ColoursIn(const vm::sys::Bitmap& image, const vm::gdi::RECT& area) {
  std::set<uint32_t> colours;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, image.Height()); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, image.Width()); ++x)
      colours.insert(image.Pixels()[static_cast<size_t>(y) * image.Width() + x] & 0xFFFFFF);
  return colours.size();
}

std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = vm::test::ReadWholeFile(entry.path());
  return files;
}

TEST(VehicleScenario, RunsHeadlessOnTheRealEngine) {
  vm::test::ScratchDir scratch;
  const std::string source = VM_SAMPLE_SOURCE_DIR;
  test::SampleSettings settings(scratch);
  vm::test::EnvOverride dataPath("DATA_PATH", source + "/data");
  // Kept for a person to compare with the screen run's picture.
  const std::string picture = VM_HEADLESS_VEHICLE_PNG;
  std::filesystem::remove(picture);
  vm::test::EnvOverride shot("SCREENSHOT", picture);
  const auto before = Files(source);

  PaneNotingBackEnd backEnd;
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = std::string(VM_FIXTURES_DIR) + "/app/vehicle.script";
  EXPECT_EQ(RunTrevik(options), 0);

  const std::string png = vm::test::ReadWholeFile(picture);
  auto image = vm::sys::DecodePng(reinterpret_cast<const unsigned char*>(png.data()), png.size());
  ASSERT_TRUE(image) << "no screenshot";
  ASSERT_EQ(backEnd.panes.size(), 2u);
  for (const auto& [pane, area] : backEnd.panes)
    EXPECT_GT(ColoursIn(*image, area), 1u) << "pane " << pane << " shows nothing";
  // The document's figure shows: the caliper's red body, a colour no text or rule has.
  EXPECT_TRUE(HoldsColour(*image, backEnd.panes[3], 0xFF0000)) << "the figure does not show";
  // A navigator view (kind 2) whose top-level entries are the vehicle's three main groups, at
  // level 0 and collapsed.
  EXPECT_EQ(backEnd.navigatorKind, 2u);
  EXPECT_EQ(backEnd.topEntries,
            (std::vector<std::string>{"0/0 MAINGRP Brakes", "0/0 MAINGRP Engine",
                                      "0/0 MAINGRP Electrical"}));
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
  EXPECT_EQ(Files(source), before) << "the run changed the sample";
  EXPECT_FALSE(vm::test::PathExists(source + "/sdata.mpc"));
}

// Global search, the match list and local search on the real engine, headless: the first hit
// opens its file and the engine stops with nothing locked.
TEST(SearchScenario, RunsHeadlessOnTheRealEngine) {
  vm::test::ScratchDir scratch;
  const std::string build = VM_SAMPLE_BUILD_DIR;
  test::SampleSettings settings(scratch);
  // The screenshots are app.trevik_search's to compare.
  vm::test::EnvOverride shots("SHOTS", scratch.Path());
  PaneNotingBackEnd backEnd;
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = std::string(VM_FIXTURES_DIR) + "/app/search.script";
  EXPECT_EQ(RunTrevik(options), 0);
  EXPECT_EQ(backEnd.currentFile, build + "/data/OW2001EN/brakes.sgm");
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

// Notes, at each screenshot, the document pane's file, its marks (the hits the match list marked
// on opening the file) and what the current document's search (the whole text, flag 8) finds
// there for the text named by the screenshot's file name.
class SearchNotingBackEnd : public vm::afx::HeadlessBackEnd {
 public:
  struct Seen {
    std::string file;
    std::vector<std::pair<long, long>> marks, local;
  };
  explicit SearchNotingBackEnd(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  bool SaveScreenshot(vm::afx::FrameWnd& frame, const std::string& path) override {
    auto* doc = dynamic_cast<CTrevikDoc*>(frame.CreationDocument());
    const size_t row = std::stoul(fs::path(path).stem().string());
    if (!doc || row >= texts_.size()) return false;
    Seen& seen = seen_[path];
    seen.file = doc->CurrentFile();
    const VmHWnd pane = doc->PaneWindow(3);
    CallVmEnumSelRanges(pane, &Collect, reinterpret_cast<VmWord>(&seen.marks));
    CallVmFindText(pane, texts_[row].c_str(), 8);
    CallVmEnumSelRanges(pane, &Collect, reinterpret_cast<VmWord>(&seen.local));
    return true;
  }
  const std::map<std::string, Seen>& seen() const { return seen_; }

 private:
  static VmWord Collect(VmWord range, VmWord into) {
    const auto* record = reinterpret_cast<const VmRangeRecord*>(range);
    reinterpret_cast<std::vector<std::pair<long, long>>*>(into)->emplace_back(record->start, record->length);
    return 0;
  }
  std::vector<std::string> texts_;
  std::map<std::string, Seen> seen_;
};

// Typed texts holding pattern characters, accents and inline elements, each in a SPEC section of
// its own added to the Orla Wagon 2000 engine specification: Global Search (Specifications) and
// Torque Search list the text's section, and the file opened from either list marks what the
// current document's search finds for the same text.
TEST(SearchScenario, TypedTextsAreFoundAsTheCurrentDocumentsSearchFindsThem) {
  const std::string sentence97 =
      "Check the belt. Adjust to 8.5 mm at the idler. Replace it at 60000 km. Torque the bolt to spec.";
  const std::string sentence150 =
      "Remove the cover. Disconnect the sensor at the block. Undo the three bolts (M6). Lift the pump "
      "out. Fit a new seal. Refit in reverse order of removal.";
  ASSERT_EQ(sentence97.size() + 2, 97u);
  ASSERT_EQ(sentence150.size(), 150u);
  struct Case {
    std::string content;  // a PARA's content in the section
    std::string typed;
  };
  const std::vector<Case> cases = {
      {"Use bolt M10x1.5 flange type.", "M10x1.5 flange"},
      {"Fit seal [new] each time.", "seal [new]"},
      {"Tool path C:\\SST\\12 on the tester.", "C:\\SST\\12"},
      {"SOUPAPE D'\xC9" "CHAPPEMENT.", "d'\xE9" "chappement."},
      {"Torque <EMPH>25 N.m</EMPH> maximum.", "Torque 25 N.m maximum."},
      {"Note: " + sentence97 + " Done.", sentence97 + " D"},
      {"Note: " + sentence150 + " Done.", sentence150},
  };
  ASSERT_EQ(cases[5].typed.size(), 97u);

  vm::test::ScratchDir scratch;
  const std::string build = VM_SAMPLE_BUILD_DIR;
  const std::string source = VM_SAMPLE_SOURCE_DIR;
  fs::create_directories(scratch / "data");
  fs::copy(source + "/data/OW2000EN", scratch / "data/OW2000EN", fs::copy_options::recursive);
  std::string spec = vm::test::ReadWholeFile(source + "/data/OW2000EN/engspec.sgm");
  std::string sections;
  for (size_t i = 0; i < cases.size(); ++i)
    sections += "<SPEC>\n<TITLE>Case " + std::to_string(i) + "</TITLE>\n<PARA>" + cases[i].content + "</PARA>\n</SPEC>\n";
  spec.insert(spec.rfind("</SERVINFO>"), sections);
  scratch.WriteFile("data/OW2000EN/engspec.sgm", spec);
  std::string profile = vm::test::ReadWholeFile(build + "/trevik.ini");
  const std::string dataKey = "DataPath=" + build + "/data";
  ASSERT_NE(profile.find(dataKey), std::string::npos);
  profile.replace(profile.find(dataKey), dataKey.size(), "DataPath=" + (scratch / "data"));
  test::SampleSettings settings(scratch, profile);

  // Each row twice: Global Search (screenshot 2i) and Torque Search (2i + 1), each opening the
  // listed line; a line missing from the list or any message box fails the script.
  std::string script =
      "wait-ready\nidle\ndialog 177 select 1019 Orla Wagon\ndialog 177 select 1018 2000\n"
      "dialog 177 click 1\ncommand 32795\ncommand 32793\n";
  std::vector<std::string> texts;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string& typed = cases[i].typed;
    script += "dialog 148 type 102 " + typed + "\ndialog 148 check 1008 1\ndialog 148 click 1\n"
              "dialog 149 select 1016 20-1  :  Case " + std::to_string(i) + "\n"
              "dialog 149 click 1\ndialog 149 click 2\ncommand 32785\nidle\n"
              "screenshot ${SHOTS}/" + std::to_string(2 * i) + ".png\n";
    script += "dialog 186 type 1025 " + typed + "\ndialog 186 click 1\n"
              "dialog 149 select 1016 20-1  :  Case " + std::to_string(i) + "\n"
              "dialog 149 click 1\ndialog 149 click 2\ncommand 32790\nidle\n"
              "screenshot ${SHOTS}/" + std::to_string(2 * i + 1) + ".png\n";
    texts.push_back(typed);
    texts.push_back(typed);
  }
  script += "answer yes\nclose\n";
  scratch.WriteFile("typed.script", script);

  vm::test::EnvOverride shots("SHOTS", scratch.Path());
  SearchNotingBackEnd backEnd(texts);
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = scratch / "typed.script";
  EXPECT_EQ(RunTrevik(options), 0);
  for (size_t row = 0; row < texts.size(); ++row) {
    SCOPED_TRACE(testing::Message() << (row % 2 ? "torque " : "global ") << texts[row]);
    auto seen = backEnd.seen().find(scratch / (std::to_string(row) + ".png"));
    ASSERT_NE(seen, backEnd.seen().end()) << "the search did not open a file";
    EXPECT_EQ(seen->second.file, (scratch / "data/OW2000EN/engspec.sgm"));
    EXPECT_EQ(seen->second.local.size(), 1u);
    EXPECT_EQ(seen->second.marks, seen->second.local);
  }
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

}  // namespace
}  // namespace trevik
