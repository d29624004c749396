// The zoom window headless on the engine double, whose figures grow with their entity names.
#include <gtest/gtest.h>

#include "HexWord.h"
#include "LinksFixture.h"
#include "ZoomWnd.h"
#include "wnd/Window.h"

namespace trevik::test {
namespace {

constexpr const char* kFigures =
    "SERVINFO\n  TITLE | Figures\n  PARA | Before\n  ILLUS FIG=ab\n  PARA | Between\n"
    "  ILLUS FIG=abcdefgh\n  ILLUS\n";

class ZoomWndTest : public LinksFixture {
 protected:
  void SetUp() override {
    scratch_.WriteFile("Data/OW2001EN/figures.tree", kFigures);
    StartWithVehicle();
    Show("figures.tree");
  }
  void TearDown() override { CloseZoomWindow(); }
  vm::gdi::RECT ZoomRect() {
    vm::gdi::RECT rect;
    vm::wnd::GetWindowRect(GetZoomWindow()->Window(), &rect);
    return rect;
  }
  // The figure's window size: the double's figure of a name of n characters is 100 + 10n by
  // 40 + 5n, plus the frames, the caption and 10.
  static int Width(int n) { return 100 + 10 * n + 2 * CZoomWnd::kFrameWidth + 10; }
  static int Height(int n) { return 40 + 5 * n + 2 * CZoomWnd::kFrameWidth + CZoomWnd::kCaptionHeight; }
};

TEST_F(ZoomWndTest, AFigureOpensTheWindowAndASecondOneReusesIt) {
  vm::gdi::POINT corner{0, 0};
  vm::wnd::ClientToScreen(Pane(3), &corner);
  const size_t mark = Log().size();
  CEngineHandle first = Element("ROOT CHILD (3)");
  ASSERT_EQ(OpenZoomWindow(Pane(3), &first, 100), 1);
  ASSERT_NE(GetZoomWindow(), nullptr);
  const VmHWnd window = GetZoomWindow()->Window();
  EXPECT_TRUE(vm::wnd::IsWindowVisible(window));
  EXPECT_EQ(vm::wnd::GetWindowText(window), "Graphics Zoom Window");
  vm::gdi::RECT rect = ZoomRect();
  EXPECT_EQ(rect.left, corner.x);
  EXPECT_EQ(rect.top, corner.y);
  EXPECT_EQ(rect.right - rect.left, Width(2));
  EXPECT_EQ(rect.bottom - rect.top, Height(2));
  EXPECT_TRUE(Has(LogSince(mark), "VmShowGraphic " + Hex(window) + " ab 0 0 0 20"));

  CEngineHandle second = Element("ROOT CHILD (5)");
  ASSERT_EQ(OpenZoomWindow(Pane(3), &second, 200), 1);
  EXPECT_EQ(GetZoomWindow()->Window(), window);
  rect = ZoomRect();
  EXPECT_EQ(rect.right - rect.left, Width(8));
  EXPECT_EQ(rect.bottom - rect.top, Height(8));

  // Without a figure the window's own is shown again.
  EXPECT_EQ(OpenZoomWindow(Pane(3), nullptr, 100), 1);
  EXPECT_TRUE(Has(LogSince(mark), "VmShowGraphic " + Hex(window) + " abcdefgh 0 0 0 20"));

  EXPECT_EQ(CloseZoomWindow(), 1);
  EXPECT_EQ(GetZoomWindow(), nullptr);
  EXPECT_FALSE(vm::wnd::IsWindow(window));
  EXPECT_EQ(CloseZoomWindow(), 0);
}

TEST_F(ZoomWndTest, WithoutFigureOrWindowTheFirstFigureAfterTheFirstVisibleElementShows) {
  struct Case {
    const char* firstVisible;  // ladder of the pane's first visible element
    int answer;
    const char* shown;
  };
  const Case cases[] = {
      {"ROOT CHILD (2)", 1, " ab "},
      {"ROOT CHILD (4)", 1, " abcdefgh "},
      {"ROOT CHILD (5)", 0, nullptr},  // the figure after it has no attributes
      {"ROOT CHILD (6)", 0, nullptr},  // no figure follows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstVisible);
    ::setenv("ENGINE_DOUBLE_FIRST_VISIBLE", c.firstVisible, 1);
    const size_t mark = Log().size();
    EXPECT_EQ(OpenZoomWindow(Pane(3), nullptr, 100), c.answer);
    EXPECT_EQ(GetZoomWindow() != nullptr, c.answer == 1) << "no window is made for nothing";
    if (c.shown) {
      EXPECT_TRUE(Has(LogSince(mark), c.shown));
    }
    CloseZoomWindow();
  }
}

TEST_F(ZoomWndTest, NothingToShowMakesNoWindow) {
  CEngineHandle bare = Element("ROOT CHILD (6)");
  CEngineHandle title = Element("ROOT CHILD (1)");
  EXPECT_EQ(OpenZoomWindow(Pane(3), &bare, 100), 0);
  EXPECT_EQ(OpenZoomWindow(0, &title, 100), 0);
  EXPECT_EQ(GetZoomWindow(), nullptr);
}

}  // namespace
}  // namespace trevik::test
