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
  const std::string build = VM_SAMPLE_BUILD_DIR;
  const std::string source = VM_SAMPLE_SOURCE_DIR;
  scratch.WriteFile("trevik.ini", vm::test::ReadWholeFile(build + "/trevik.ini"));
  scratch.WriteFile("win.ini", vm::test::ReadWholeFile(build + "/win.ini") + "MAINHOME=" +
                                   scratch.Path() + "\nTEMPHOME=" + scratch.Path() + "\n");
  vm::test::EnvOverride profile("TREVIK_INI", scratch / "trevik.ini");
  vm::test::EnvOverride winIni("VELLUMAT_WIN_INI", scratch / "win.ini");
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
  scratch.WriteFile("trevik.ini", vm::test::ReadWholeFile(build + "/trevik.ini"));
  scratch.WriteFile("win.ini", vm::test::ReadWholeFile(build + "/win.ini") + "MAINHOME=" +
                                   scratch.Path() + "\nTEMPHOME=" + scratch.Path() + "\n");
  vm::test::EnvOverride profile("TREVIK_INI", scratch / "trevik.ini");
  vm::test::EnvOverride winIni("VELLUMAT_WIN_INI", scratch / "win.ini");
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

}  // namespace
}  // namespace trevik
