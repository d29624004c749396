// The end of a document in a headless window: the End key, view command 5 and Page Downs past
// the end each leave the last text in the window, painted, with the host's bar showing a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "support/HookedWindows.h"
#include "context/EngineApp.h"
#include "gdi/Gdi.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// What a painted window shows: the rows holding any pixel other than the background (the most
// frequent colour) and the lowest of them.
struct Ink {
  int rows = 0;
  int lowest = -1;
};

Ink InkOf(VmWord window) {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  gdi::GetBitmapPixels(wnd::WindowImage(window), &width, &height, &pixels);
  std::map<uint32_t, int> counts;
  for (uint32_t pixel : pixels) ++counts[pixel];
  const uint32_t background =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  Ink ink;
  for (int y = 0; y < height; ++y) {
    const auto row = pixels.begin() + static_cast<ptrdiff_t>(y) * width;
    if (std::all_of(row, row + width, [&](uint32_t pixel) { return pixel == background; }))
      continue;
    ++ink.rows;
    ink.lowest = y;
  }
  return ink;
}

// A longer manual than the fixture's: 40 sections, the last ending in a verbatim block.
std::string LongManual() {
  std::string text = "<!DOCTYPE MANUAL PUBLIC \"-//Test//DTD Manual//EN\">\n<MANUAL>\n"
                     "<TITLE>Long service</TITLE>\n";
  for (int section = 1; section <= 40; ++section) {
    const std::string number = std::to_string(section);
    text += "<SECTION><TITLE>Part " + number + "</TITLE>\n";
    for (int para = 1; para <= 8; ++para)
      text += "<PARA>Paragraph " + number + "." + std::to_string(para) +
              ": the caliper bracket holds the pads against the disc while the piston presses "
              "them, and the pads wear evenly when the slides move freely.</PARA>\n";
    text += "<STEP>Check part " + number + " before going on.</STEP>\n";
    if (section == 40) text += "<PRE>torque 30 Nm\nbleed screw 8 Nm\nlast line</PRE>\n";
    text += "</SECTION>\n";
  }
  return text + "</MANUAL>\n";
}

class ViewEnd : public ManualFixture {
 protected:
  void SetUp() override {
    ManualFixture::SetUp();
    std::ofstream(Home() + "long.sgm") << LongManual();
    // The host draws the vertical bar: the last values it was given for it.
    auto bar = bar_;
    engine_.Listen(VM_EV_SCROLL_BARS, [bar](const RecordedEvent& event) {
      const auto* record = reinterpret_cast<const VmScrollBarRecord*>(event.a);
      if (record->bar == 0) *bar = *record;
      return VmWord{0};
    });
  }
  void TearDown() override {
    windows_.DestroyAll();
  }

  VmWord Open(const std::string& name) {
    const VmWord window = windows_.Make(kWidth, kHeight);
    doc_ = VmLoadDoc((Home() + name).c_str(), nullptr, 0, nullptr, 0);
    EXPECT_NE(doc_, 0) << name;
    EXPECT_EQ(VmOpenDocView(window, doc_, 0, 0, 0, 0, 0, VM_VIEW_HOST_VBAR), 1) << name;
    wnd::PumpMessages();
    return window;
  }
  DocView* ViewOf(VmWord window) { return engine_.Context()->Views().FindDocView(window); }
  static void Key(VmWord window, unsigned key) {
    wnd::SendMessage(window, wnd::kWmKeyDown, key, 1);
    wnd::PumpMessages();
  }

  std::shared_ptr<VmScrollBarRecord> bar_ = std::make_shared<VmScrollBarRecord>();
  VmWord doc_ = 0;
  HookedWindows windows_;
};

TEST_F(ViewEnd, EveryWayToTheEndShowsTheLastText) {
  struct Way {
    const char* name;
    std::function<void(VmWord)> go;
    bool lastPage;  // the last text line at the window bottom; paging may stop short of that
  };
  const Way ways[] = {
      {"End key", [](VmWord window) { Key(window, wnd::kVkEnd); }, true},
      {"view command 5",
       [](VmWord window) {
         EXPECT_EQ(VmViewCommand(window, 5), 1);
         wnd::PumpMessages();
       },
       true},
      {"Page Down until the window stays",
       [](VmWord window) {
         for (int press = 0; press < 400; ++press) Key(window, wnd::kVkNext);
       },
       false},
  };
  for (const char* name : {"manual.sgm", "long.sgm"}) {
    std::map<std::string, int32_t> firstVisible;
    for (const Way& way : ways) {
      const std::string row = std::string(name) + ", " + way.name;
      const VmWord window = Open(name);
      DocView* view = ViewOf(window);
      ASSERT_NE(view, nullptr) << row;
      const int32_t length = static_cast<int32_t>(VmGetDocLength(doc_));
      way.go(window);
      // The document's last character and its line lie wholly in the window, painted.
      EXPECT_TRUE(view->IsPosVisible(length - 1)) << row;
      const Ink ink = InkOf(window);
      if (way.lastPage) {
        EXPECT_GT(ink.rows, kHeight / 3) << row;
        EXPECT_GT(ink.lowest, kHeight * 3 / 4) << row;
      } else {
        EXPECT_GE(ink.rows, 8) << row;
      }
      EXPECT_GT(view->FirstVisiblePos(), 0) << row;
      EXPECT_LT(view->FirstVisiblePos(), length) << row;
      EXPECT_GT(bar_->page, 0) << row;
      EXPECT_EQ(view->CheckLayout(), "") << row;
      firstVisible[way.name] = view->FirstVisiblePos();

      // A Page Down more changes nothing.
      const int32_t before = view->FirstVisiblePos();
      Key(window, wnd::kVkNext);
      EXPECT_EQ(view->FirstVisiblePos(), before) << row;
      EXPECT_EQ(InkOf(window).rows, ink.rows) << row;
      EXPECT_EQ(VmCloseView(window), 1);
      VmUnlockHandle(doc_);
    }
    EXPECT_EQ(firstVisible["End key"], firstVisible["view command 5"]) << name;
    // The last page starts as high as the end can be seen from; paging stops at or below it.
    EXPECT_GE(firstVisible["Page Down until the window stays"], firstVisible["End key"]) << name;
  }
}

}  // namespace
}  // namespace vm::test
