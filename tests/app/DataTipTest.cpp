// The data tip on headless windows and the manual clock: the delay, the same point tracked again,
// keys, buttons and leaving the hover rectangle.
#include <gtest/gtest.h>

#include <functional>

#include "DataTip.h"
#include "sys/Timer.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace trevik::test {
namespace {

namespace wnd = vm::wnd;

class DataTipTest : public ::testing::Test {
 protected:
  DataTipTest() {
    frame_ = wnd::CreateWindow({0, wnd::kWsVisible, {0, 0, 800, 600}, "frame", nullptr, 0, {}});
    wnd::SetScreenOrigin(frame_, 100, 50);
    pane_ = wnd::CreateWindow({frame_, wnd::kWsChild | wnd::kWsVisible, {20, 30, 320, 330}, "", nullptr, 0, {}});
    RKVDataTip::SetShowDelay(100);
    EXPECT_TRUE(tip_.Create(pane_));
    tip_.Enable(true);
  }
  ~DataTipTest() override {
    tip_.Destroy();
    wnd::DestroyWindow(frame_);
    RKVDataTip::SetShowDelay(500);
  }
  bool Shown() const { return wnd::IsWindowVisible(tip_.Window()) && RKVDataTip::Shown() == &tip_; }

  wnd::WindowHandle frame_ = 0;
  wnd::WindowHandle pane_ = 0;
  RKVDataTip tip_;
};

TEST_F(DataTipTest, ShowsAfterTheDelayNextToThePoint) {
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(99);
  EXPECT_FALSE(Shown());
  vm::sys::AdvanceClock(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(tip_.Text(), "Front brakes");
  vm::gdi::RECT rect;
  wnd::GetWindowRect(tip_.Window(), &rect);
  // The pane's point (40, 60) is (60, 90) of the frame; less 4 and 2, plus the offset (10, 5).
  EXPECT_EQ(rect.left, 66);
  EXPECT_EQ(rect.top, 93);
  EXPECT_GT(rect.right - rect.left, 8);
}

TEST_F(DataTipTest, TheSamePointDoesNotRestartTheDelay) {
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(60);
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(40);
  EXPECT_TRUE(Shown());
}

TEST_F(DataTipTest, AMoveRestartsTheDelayAndAPointOutsideShowsNothing) {
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(60);
  tip_.Track(41, 60, "Front brakes");
  vm::sys::AdvanceClock(60);
  EXPECT_FALSE(Shown());
  vm::sys::AdvanceClock(40);
  EXPECT_TRUE(Shown());
  tip_.Hide();
  // Outside the pane's client area: nothing is tracked, and the mouse has left the last point.
  tip_.Track(41, 61, "Rear");
  tip_.Track(900, 900, "Outside");
  vm::sys::AdvanceClock(200);
  EXPECT_FALSE(Shown());
}

TEST_F(DataTipTest, KeysButtonsAndLeavingTheHoverRectangleHide) {
  struct Case {
    const char* what;
    std::function<void(RKVDataTip&)> act;
    bool shownAfter;
  };
  const std::vector<Case> cases = {
      {"a key", [](RKVDataTip&) { RKVDataTip::OnKeyMessage(); }, false},
      {"a button on the tip", [](RKVDataTip& tip) { wnd::SendMessage(tip.Window(), wnd::kWmLButtonDown, 0, 0); }, false},
      {"a move inside the hover rectangle",
       [](RKVDataTip& tip) {
         // The tip sits 6 right of and 3 below the point it rested at.
         wnd::SendMessage(tip.Window(), wnd::kWmMouseMove, 0, wnd::MakePointParam(-6, -3));
       },
       true},
      {"a move out of it",
       [](RKVDataTip& tip) { wnd::SendMessage(tip.Window(), wnd::kWmMouseMove, 0, wnd::MakePointParam(20, 20)); },
       false},
  };
  int x = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tip_.Track(++x, 60, "Front brakes");
    vm::sys::AdvanceClock(100);
    ASSERT_TRUE(Shown());
    c.act(tip_);
    EXPECT_EQ(Shown(), c.shownAfter);
    tip_.Hide();
  }
}

// A user who typed while the mouse rested expects no tip: resting on at that point shows none,
// and a move starts the delay afresh.
TEST_F(DataTipTest, AKeyDuringTheDelayCancelsThePendingTip) {
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(60);
  RKVDataTip::OnKeyMessage();
  vm::sys::AdvanceClock(100);
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(100);
  EXPECT_FALSE(Shown());
  tip_.Track(41, 60, "Front brakes");
  vm::sys::AdvanceClock(100);
  EXPECT_TRUE(Shown());
}

TEST_F(DataTipTest, ADisabledTipOrOneWithoutOwnerShowsNothing) {
  tip_.Enable(false);
  tip_.Track(40, 60, "Front brakes");
  vm::sys::AdvanceClock(200);
  EXPECT_FALSE(Shown());
  RKVDataTip orphan;
  EXPECT_FALSE(orphan.Create(0));
  orphan.Enable(true);
  orphan.Track(40, 60, "x");
  orphan.Hide();
  EXPECT_EQ(RKVDataTip::Shown(), nullptr);
}

}  // namespace
}  // namespace trevik::test
