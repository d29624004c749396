// A window device's messages through the engine's window hook: the table, scroll codes and the
// deferred bars, the wheel and middle-button autoscroll.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "ViewTestSupport.h"
#include "context/LibraryGlobals.h"
#include "wnd/Capture.h"
#include "wnd/Cursor.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"
#include "sys/Timer.h"
#include "wnd/WindowTimer.h"

namespace vm::test {
namespace {

using namespace wnd;

// Feeds a window device messages, through Send and the window procedure or straight into its
// handlers, and compares what its view was told with one expected line. TakeLog empties the log as
// it reads it, so each check covers what happened since the one before. Time moves when a test
// advances the clock, which is how ticks and autoscroll steps come about. Tests that call MakeView
// in a loop get a new window and record for each case, while the earlier windows stay open until
// TearDown.
class ViewWndMessages : public ViewFixture {};

TEST_F(ViewWndMessages, WithoutAViewOnlyTheSizeIsKept) {
  window_ = MakeWindow(100, 50);
  record_ = Attach(window_, 0x2A);
  // Starts at 5, so the zero checked below must have been written by HandleMessage.
  intptr_t result = 5;
  EXPECT_EQ(record_->HandleMessage(kWmSize, 0, MakeSizeParam(70, 30), &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(record_->Width(), 70);
  EXPECT_EQ(record_->Height(), 30);
  // An answer of 1 leaves the message to the default procedure, since there is no view to take it.
  for (unsigned message : {kWmPaint, kWmKeyDown, kWmLButtonDown, kWmEraseBkgnd, kWmDestroy})
    EXPECT_EQ(record_->HandleMessage(message, 0, 0, &result), 1) << message;
}

TEST_F(ViewWndMessages, TheTableHandsMessagesToTheView) {
  MakeView(200, 100, 0x2A);
  struct Case {
    unsigned message;
    // For kWmTimer this is the timer's id: 31795 becomes a tick, while 5 is left to the default
    // procedure.
    uintptr_t wordParam;
    // Mouse messages hold x in the low word and y in the high word, both signed: 0x0007FFFB is x =
    // 0xFFFB = -5 and y = 7.
    intptr_t longParam;
    int answer;        // the hook's: 0 handled, 1 the default procedure's
    intptr_t result;   // what the handled message answers
    const char* calls;
  } cases[] = {
      {kWmKeyDown, kVkNext, 1, 0, 0, "OnKey 34"},
      {kWmTimer, 31795, 0, 0, 0, "OnTick"},
      {kWmTimer, 5, 0, 1, 0, ""},
      {kWmLButtonDown, kMkLButton | kMkShift, MakePointParam(4, 5), 0, 0,
       "OnLButtonDown 4 5 shift"},
      {kWmLButtonUp, 0, MakePointParam(4, 6), 0, 0, "OnLButtonUp 4 6"},
      {kWmLButtonDblClk, kMkLButton, MakePointParam(1, 2), 0, 0, "OnLButtonDblClk 1 2"},
      {kWmRButtonDown, kMkRButton, MakePointParam(3, 3), 1, 0, "OnRButtonDown 3 3"},
      {kWmMouseMove, 0, 0x0007FFFB, 0, 0, "OnMouseMove -5 7"},
      {kWmEraseBkgnd, 0, 0, 0, 1, ""},
      {0x0400, 0, 0, 1, 0, ""},
  };
  for (const Case& c : cases) {
    intptr_t result = -1;
    // Turns the hook's true and false into the 0 and 1 that HandleMessage answers.
    int answer = HookWindowMessage(window_, c.message, c.wordParam, c.longParam, &result) ? 0 : 1;
    EXPECT_EQ(answer, c.answer) << c.message;
    // A message left to the default procedure has no result to compare. The right button is such a
    // case although the view hears it, with the view's rightAnswer at 0.
    if (answer == 0) {
      EXPECT_EQ(result, c.result) << c.message;
    }
    EXPECT_EQ(TakeLog(), c.calls) << c.message;
  }
}

// The release has to undo everything at once: the button flag, the capture and a tick timer that
// nobody stopped with SetTickTimer(0).
TEST_F(ViewWndMessages, TheLeftButtonCapturesAndItsReleaseStopsTheTick) {
  MakeView(200, 100, 0x2A);
  record_->SetTickTimer(1);
  Send(kWmLButtonDown, kMkLButton, MakePointParam(1, 1));
  EXPECT_EQ(record_->Flags() & ViewWnd::kLeftButtonDown, ViewWnd::kLeftButtonDown);
  EXPECT_EQ(GetCapture(), window_);
  Send(kWmLButtonUp, 0, MakePointParam(1, 1));
  EXPECT_EQ(record_->Flags() & (ViewWnd::kLeftButtonDown | ViewWnd::kTickRunning), 0);
  EXPECT_EQ(GetCapture(), 0);
  // Drops the lines of the press and release, so that the last check sees ticks alone.
  TakeLog();
  sys::AdvanceClock(300);
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(ViewWndMessages, TheTickTimerRunsOnceHoweverOftenItIsStarted) {
  MakeView(200, 100, 0x2A);
  record_->SetTickTimer(1);
  record_->SetTickTimer(1);
  // A second timer would log "OnTick; OnTick" here.
  sys::AdvanceClock(100);
  EXPECT_EQ(TakeLog(), "OnTick");
  record_->SetTickTimer(0);
  sys::AdvanceClock(200);
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(ViewWndMessages, DestroyingTheWindowTakesDeviceAndView) {
  MakeView(200, 100, 0x2A);
  DestroyWindow(window_);
  // The view must hear that its device is gone while it still exists, so this order matters.
  EXPECT_EQ(TakeLog(), "OnDeviceGone; deleted");
  EXPECT_EQ(host_->Windows().Find(window_), nullptr);
}

// A host may destroy the window from an event the view raises while it paints: the view lets go
// at once, and the device lasts until the paint is over (the sanitizer build sees any use after).
TEST_F(ViewWndMessages, DestroyingTheWindowWhileItPaintsEndsThePaintFirst) {
  LoggingView* view = MakeView(200, 100, 0x2A);
  view->onPaint = [this] { DestroyWindow(window_); };
  // The update region makes UpdateWindow paint before it returns, so the window is destroyed from
  // inside OnPaint.
  InvalidateRect(window_, nullptr, true);
  UpdateWindow(window_);
  // The view has been deleted by now, so the local pointer to it must not be used below.
  EXPECT_EQ(TakeLog(), "OnPaint 200 100; OnDeviceGone; deleted");
  EXPECT_EQ(host_->Windows().Find(window_), nullptr);
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(ViewWndMessages, ScrollCodesReachTheViewOnce) {
  LoggingView* view = MakeView(200, 100, 0x2A);
  struct Case {
    // The view gets a numbering of its own: 0 page up, 1 line up, 2 line down, 3 page down, 4
    // thumb position.
    unsigned code;
    unsigned position;
    // 1 marks the codes the device does not take, among them kSbThumbTrack, so dragging the thumb
    // does not scroll the view until it is let go.
    intptr_t answer;
    const char* calls;
  } cases[] = {
      {kSbLineUp, 0, 0, "OnScroll v 1 0"},     {kSbLineDown, 0, 0, "OnScroll v 2 0"},
      {kSbPageUp, 0, 0, "OnScroll v 0 0"},     {kSbPageDown, 0, 0, "OnScroll v 3 0"},
      {kSbThumbPosition, 4096, 0, "OnScroll v 4 4096"},
      {kSbThumbTrack, 4000, 1, ""},             {kSbTop, 0, 1, ""},
      {kSbBottom, 0, 1, ""},                    {99, 0, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record_->HandleMessage(kWmVScroll, MakeWordParam(c.code, c.position), 0, nullptr),
              c.answer)
        << c.code;
    EXPECT_EQ(TakeLog(), c.calls) << c.code;
  }
  // A scroll message the view sends itself while it scrolls is dropped.
  view->onScroll = [&] {
    view->onScroll = nullptr;
    record_->HandleMessage(kWmHScroll, MakeWordParam(kSbLineDown, 0), 0, nullptr);
  };
  record_->HandleMessage(kWmHScroll, MakeWordParam(kSbLineUp, 0), 0, nullptr);
  // The nested line down would have added "OnScroll h 2 0".
  EXPECT_EQ(TakeLog(), "OnScroll h 1 0");
}

TEST_F(ViewWndMessages, BarsAreRescaledToTheirOwnScale) {
  struct Case {
    // With 0x20 set the vertical bar gets a page of 0 in place of 819.
    uint8_t flags;
    bool horizontal;
    int position, page, maximum;
    // A vertical bar is scaled to 0..8192: position 50 of 100 gives 50 x 8192 / 100 = 4096, and
    // page 10 gives 819.2, cut to 819. A horizontal bar keeps the caller's numbers.
    ScrollBarState bar;  // min, max, page, pos
  } cases[] = {
      {0, false, 50, 10, 100, {0, 8192, 819, 4096}},
      {0x20, false, 50, 10, 100, {0, 8192, 0, 4096}},
      // 32 bits would wrap: 300000 x 8192 is past 2^31.
      {0, false, 300000, 1000, 400000, {0, 8192, 20, 6144}},
      {0, true, 30, 200, 500, {0, 500, 200, 30}},
      {0, true, 30, 0, 500, {0, 500, 0, 30}},
  };
  for (const Case& c : cases) {
    MakeView(200, 100, c.flags);
    if (c.horizontal)
      record_->SetHScroll(c.position, c.page, c.maximum);
    else
      record_->SetVScroll(c.position, c.page, c.maximum);
    auto bar = GetScrollBarState(window_, c.horizontal ? kSbHorz : kSbVert);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->min, c.bar.min) << c.position;
    EXPECT_EQ(bar->max, c.bar.max) << c.position;
    EXPECT_EQ(bar->page, c.bar.page) << c.position;
    EXPECT_EQ(bar->pos, c.bar.pos) << c.position;
    // Setting a bar's values also shows it, without a ShowVScroll or ShowHScroll call.
    EXPECT_TRUE(bar->shown);
  }
}

TEST_F(ViewWndMessages, BarChangesInsideAScrollWaitForItsEnd) {
  LoggingView* view = MakeView(200, 100, 0);
  // These calls arrive while the device is still handing the scroll message to the view, so it has
  // to keep them for later.
  view->onScroll = [&] {
    record_->ShowVScroll();
    record_->SetVScroll(50, 10, 100);
    record_->ShowHScroll();
    record_->SetHScroll(30, 0, 500);
  };
  Send(kWmVScroll, MakeWordParam(kSbLineDown, 0));
  // Nothing shown yet, so the view heard no size change while it scrolled.
  EXPECT_EQ(TakeLog(), "OnScroll v 2 0");
  EXPECT_FALSE(GetScrollBarState(window_, kSbVert)->shown);
  EXPECT_FALSE(GetScrollBarState(window_, kSbHorz)->shown);
  // The end of the vertical scroll settles the horizontal bar's changes as well.
  Send(kWmVScroll, MakeWordParam(kSbEndScroll, 0));
  auto vertical = GetScrollBarState(window_, kSbVert);
  auto horizontal = GetScrollBarState(window_, kSbHorz);
  EXPECT_TRUE(vertical->shown);
  EXPECT_EQ(vertical->pos, 4096);
  EXPECT_EQ(vertical->page, 819);
  EXPECT_TRUE(horizontal->shown);
  EXPECT_EQ(horizontal->max, 500);
  EXPECT_EQ(horizontal->pos, 30);
  EXPECT_EQ(record_->ScrollState(), 0);
  // The vertical bar comes first and takes 16 off the width, 200 to 184; the horizontal bar then
  // takes 16 off the height, 100 to 84. Each reports its own size change.
  EXPECT_EQ(TakeLog(), "OnSize 184 100; OnSize 184 84");

  // Hiding waits for the end of the scroll just as showing does.
  view->onScroll = [&] { record_->HideVScroll(); };
  Send(kWmVScroll, MakeWordParam(kSbPageUp, 0));
  EXPECT_TRUE(GetScrollBarState(window_, kSbVert)->shown);
  Send(kWmVScroll, MakeWordParam(kSbEndScroll, 0));
  EXPECT_FALSE(GetScrollBarState(window_, kSbVert)->shown);
}

TEST_F(ViewWndMessages, WheelDeltasBecomeLinesAtTheClientPoint) {
  struct Case {
    // A full notch of 120 makes three lines, and smaller deltas add up until one is reached: 40 +
    // 40 + 40 gives a single call. 200 gives one notch and leaves 80, which the following -80
    // cancels.
    std::vector<int> deltas;
    uintptr_t keys;
    unsigned message;
    const char* calls;
    // What is left short of a notch: 250 is two notches, or 6 lines, and 10 over.
    int rest;
  } cases[] = {
      {{40, 40, 40}, 0, kWmMouseWheel, "OnWheel 3 30 20", 0},
      {{-120}, 0, kWmMouseWheel, "OnWheel -3 30 20", 0},
      {{200, -80}, 0, kWmMouseWheel, "OnWheel 3 30 20", 0},
      {{250}, 0, kWmMouseWheel, "OnWheel 6 30 20", 10},
      {{120}, kMkControl, kWmMouseWheel, "OnWheel 3 ctrl 30 20", 0},
      {{120}, 0, kWmWheelRoll, "OnWheel 3 30 20", 0},
  };
  for (const Case& c : cases) {
    MakeView(200, 100, 0x2A, 100, 50);
    for (int delta : c.deltas) {
      // kWmWheelRoll carries the delta as the word itself, without key flags; kWmMouseWheel has it
      // in the high word above them.
      uintptr_t wordParam = c.message == kWmWheelRoll
                                ? static_cast<uintptr_t>(delta)
                                : MakeWordParam(static_cast<unsigned>(c.keys), static_cast<unsigned>(delta));
      // Wheel points are in screen coordinates: (130, 70) less the window's origin (100, 50) is
      // the (30, 20) the view hears.
      Send(c.message, wordParam, MakePointParam(130, 70));
    }
    EXPECT_EQ(TakeLog(), c.calls) << c.calls;
    EXPECT_EQ(record_->WheelRest(), c.rest) << c.calls;
  }
}

// The registered wheel message's delta is its word's low 16 bits, signed; whatever the delta and
// the lines per notch, one message asks the view for a window's worth of line steps at most
// (the window is 100 high: 12 steps of 8 pixels).
TEST_F(ViewWndMessages, OneWheelMessageStepsAWindowAtMost) {
  struct Case {
    unsigned message;
    // The low 16 bits of 0x7FFFFFFF and UINTPTR_MAX are 0xFFFF, a delta of -1 and less than a
    // notch; those of 1 << 31 are 0. 0x10078 leaves 0x78 = 120, one notch. 0x7FFF is 273 notches,
    // or 819 lines, cut to 12.
    uintptr_t wordParam;
    // With 0x7FFFFFFF lines a notch, the product with the notches does not fit 32 bits for 0x8000,
    // yet the step must still come out as 12 with the right sign.
    int linesPerNotch;
    const char* calls;
  } cases[] = {
      {kWmWheelRoll, 0x7FFF, 3, "OnWheel 12 30 20"},
      {kWmWheelRoll, 0x8000, 3, "OnWheel -12 30 20"},
      {kWmWheelRoll, 0x7FFFFFFF, 3, ""},
      {kWmWheelRoll, UINTPTR_MAX, 3, ""},
      {kWmWheelRoll, uintptr_t{1} << 31, 3, ""},
      {kWmWheelRoll, 0x10078, 3, "OnWheel 3 30 20"},
      {kWmMouseWheel, MakeWordParam(0, 0x7FFF), 3, "OnWheel 12 30 20"},
      {kWmMouseWheel, MakeWordParam(0, 0x8000), 3, "OnWheel -12 30 20"},
      {kWmWheelRoll, 120, 0x7FFFFFFF, "OnWheel 12 30 20"},
      {kWmWheelRoll, 0x8000, 0x7FFFFFFF, "OnWheel -12 30 20"},
  };
  for (const Case& c : cases) {
    Library().wheelScrollLines = c.linesPerNotch;
    MakeView(200, 100, 0x2A, 100, 50);
    Send(c.message, c.wordParam, MakePointParam(130, 70));
    EXPECT_EQ(TakeLog(), c.calls) << c.wordParam;
    // Lines cut off by the limit are not saved up for the next message; less than one notch stays
    // behind.
    EXPECT_LT(std::abs(record_->WheelRest()), 120) << c.wordParam;
  }
  // The other wheel test counts on three lines a notch.
  Library().wheelScrollLines = 3;
}

TEST_F(ViewWndMessages, AWheelWithoutAViewDoesNothing) {
  window_ = MakeWindow(200, 100);
  record_ = Attach(window_, 0x2A);
  record_->HandleWheel(120, 0, 0, 0);
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(ViewWndMessages, AutoscrollStepsBeyondTheDeadZone) {
  struct Case {
    // Offsets are taken from the press at (50, 50), and 8 pixels each way are dead: 70 is 20 away
    // and steps 12, 41 is -9 away and steps -1, 42 is -8 away and does not step.
    int x, y;
    int cursorCell;  // of the wheel cursors, row by row from north-west
    const char* steps;
  } cases[] = {
      {55, 50, 4, ""},
      {42, 42, 4, ""},
      {70, 50, 5, "OnAutoScroll 12 0"},
      {41, 80, 6, "OnAutoScroll -1 22"},
  };
  for (const Case& c : cases) {
    MakeView(200, 100, 0x2A);
    record_->SetScrollState(0);
    RecordDrawing(window_, true);
    Send(kWmMButtonDown, kMkMButton, MakePointParam(50, 50));
    // The marker is 24 pixels square and centred on the press: 50 - 12 = 38.
    EXPECT_NE(DrawingLog(window_).find("BitBlt 38 38 24 24 0 24 SRCPAINT"), std::string::npos);
    EXPECT_EQ(GetCursor(), host_->WheelCursor(4));
    EXPECT_EQ(GetCapture(), window_);
    Send(kWmMouseMove, 0, MakePointParam(c.x, c.y));
    EXPECT_EQ(GetCursor(), host_->WheelCursor(c.cursorCell)) << c.x;
    sys::AdvanceClock(100);
    // The exact match also shows that the move steered the autoscroll and did not reach
    // OnMouseMove.
    EXPECT_EQ(TakeLog(), c.steps) << c.x;
    Send(kWmMButtonUp, 0, MakePointParam(c.x, c.y));
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_FALSE(record_->AutoScrolling());
    // The marker was drawn straight onto the window, so the end of the autoscroll must leave an
    // area to repaint.
    EXPECT_TRUE(GetUpdateRect(window_, nullptr));
    sys::AdvanceClock(300);
    EXPECT_EQ(TakeLog(), "") << "the step timer is gone";
  }
}

TEST_F(ViewWndMessages, AMiddlePressStartsNothingWithoutAutoscroll) {
  // 0x08 lacks the bits 0x02 and 0x20 of the 0x2A used in the autoscroll test above.
  MakeView(200, 100, 0x08);
  Send(kWmMButtonDown, kMkMButton, MakePointParam(50, 50));
  EXPECT_FALSE(record_->AutoScrolling());
  Send(kWmMouseMove, 0, MakePointParam(70, 50));
  EXPECT_EQ(TakeLog(), "OnMouseMove 70 50");
}

}  // namespace
}  // namespace vm::test
