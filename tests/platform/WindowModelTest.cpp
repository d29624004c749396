// The window model: creation and destruction messages, paint delivery, resizing and backing images,
// scroll bars, window timers, capture, stale handles, the default procedure and PNG output.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "WindowTestSupport.h"
#include "sys/Resource.h"
#include "sys/Timer.h"
#include "wnd/Backend.h"
#include "wnd/Capture.h"
#include "wnd/Input.h"
#include "wnd/ScrollBar.h"
#include "wnd/WindowTimer.h"

namespace vm::wnd {
namespace {

using testing::Log;
using testing::MakeWindow;
using testing::Messages;

// Gives its DC back before returning. A DC still out would hold up the resizing of the backing
// image, which the resize test measures between calls.
gdi::COLORREF PixelOf(WindowHandle window, int x, int y) {
  gdi::HDC dc = GetDC(window);
  gdi::COLORREF color = gdi::GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return color;
}

// The right and bottom edges of a rectangle are exclusive, so x + 1 and y + 1 cover exactly one
// pixel.
void SetPixelRed(WindowHandle window, int x, int y) {
  gdi::HDC dc = GetDC(window);
  gdi::HBRUSH red = gdi::CreateSolidBrush(gdi::RGB(255, 0, 0));
  gdi::RECT one{x, y, x + 1, y + 1};
  gdi::FillRect(dc, &one, red);
  ReleaseDC(window, dc);
  gdi::DeleteObject(red);
}

// Measures the backing image, not the client area; the two differ while a resize waits for a DC.
// The null last argument asks for the size without the pixels.
gdi::SIZE ImageSize(WindowHandle window) {
  gdi::SIZE size;
  gdi::GetBitmapPixels(WindowImage(window), &size.cx, &size.cy, nullptr);
  return size;
}

TEST(WindowModel, CreationSendsCreateThenOneSizeAndARefusedCreateLeavesNoWindow) {
  Log().clear();
  WindowHandle window = MakeWindow(120, 40);
  ASSERT_NE(window, 0);
  ASSERT_GE(Log().size(), 2u);
  // Only the place of the create message is fixed; other messages may follow it besides the single
  // size message.
  EXPECT_EQ(Log()[0].message, kWmCreate);
  EXPECT_EQ(Messages(window, kWmSize).size(), 1u);
  // Width is in the low 16 bits and height in the high ones: 120 by 40 is 0x00280078.
  EXPECT_EQ(Messages(window, kWmSize)[0].longParam, 120 | (40 << 16));
  gdi::RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(client.bottom, 40);
  // A fresh image is the class background, white without one.
  EXPECT_EQ(PixelOf(window, 5, 5), gdi::RGB(255, 255, 255));
  DestroyWindow(window);

  WindowSpec refused;
  // Answering -1 to the create message is the refusal; CreateWindow then returns 0 instead of a
  // handle.
  refused.proc = [](WindowHandle, unsigned message, uintptr_t, intptr_t) -> intptr_t {
    return message == kWmCreate ? -1 : 0;
  };
  EXPECT_EQ(CreateWindow(refused), 0);
}

TEST(WindowModel, InvalidationsMergeIntoOnePaintAndAnUnvalidatedWindowIsPaintedAgain) {
  WindowHandle painter = MakeWindow(100, 50);
  // Without kPaintsProperly the logging procedure returns from WM_PAINT without validating, so
  // this window stays invalid after each paint.
  WindowHandle lazy = MakeWindow(100, 50, 0);
  // Gets the paints owed since creation out of the way. The lazy window is still invalid after the
  // pump and has to be validated by hand, or it would be painted again in the counts below.
  PumpMessages();
  ValidateRect(lazy);
  Log().clear();

  gdi::RECT first{10, 10, 20, 20};
  gdi::RECT second{30, 5, 40, 15};
  // The update area is the box around both rectangles: left 10 and bottom 20 come from the first,
  // top 5 and right 40 from the second. One call asking for an erase is enough, although the other
  // did not.
  EXPECT_TRUE(InvalidateRect(painter, &first, false));
  EXPECT_TRUE(InvalidateRect(painter, &second, true));
  gdi::RECT update;
  ASSERT_TRUE(GetUpdateRect(painter, &update));
  EXPECT_EQ((std::vector<int>{update.left, update.top, update.right, update.bottom}),
            (std::vector<int>{10, 5, 40, 20}));
  PumpMessages();
  EXPECT_EQ(Messages(painter, kWmPaint).size(), 1u);
  // The erase asked for by the second call reaches the procedure inside BeginPaint.
  EXPECT_EQ(Messages(painter, kWmEraseBkgnd).size(), 1u);
  // BeginPaint and EndPaint validated the window, so another pump adds no paint.
  PumpMessages();
  EXPECT_EQ(Messages(painter, kWmPaint).size(), 1u);

  // One invalidation and two pumps give two paints: a pump paints a window that stays invalid
  // once, rather than looping on it.
  InvalidateRect(lazy, nullptr, false);
  PumpMessages();
  PumpMessages();
  EXPECT_EQ(Messages(lazy, kWmPaint).size(), 2u);

  // A hidden window waits; UpdateWindow paints at once.
  ShowWindow(painter, false);
  InvalidateRect(painter, nullptr, false);
  PumpMessages();
  EXPECT_EQ(Messages(painter, kWmPaint).size(), 1u);
  ShowWindow(painter, true);
  // No pump runs between showing and counting, so the second paint can only come from this call.
  UpdateWindow(painter);
  EXPECT_EQ(Messages(painter, kWmPaint).size(), 2u);

  // A shown child of a hidden window is not visible either.
  WindowHandle child = MakeWindow(20, 20, testing::kPaintsProperly, painter);
  ShowWindow(painter, false);
  InvalidateRect(child, nullptr, false);
  PumpMessages();
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_EQ(Messages(child, kWmPaint).size(), 0u);
  // The child's invalid area outlasts the hiding, so showing the parent is enough for the next
  // pump to paint the child.
  ShowWindow(painter, true);
  PumpMessages();
  EXPECT_EQ(Messages(child, kWmPaint).size(), 1u);
  DestroyWindow(painter);
  DestroyWindow(lazy);
}

// What BeginPaint reported for one WM_PAINT, copied out because the PAINTSTRUCT is local to the
// procedure.
struct PaintSeen {
  bool erase;
  gdi::RECT area;
};

// Shared by InvalidatingProc and its test. The procedure tells the first paint by the length of
// this list, so the test has to empty it before pumping.
std::vector<PaintSeen>& PaintsSeen() {
  static std::vector<PaintSeen> seen;
  return seen;
}

// Paints, and asks once for more while painting, as a view does when a bar appears mid-paint.
intptr_t InvalidatingProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (message != kWmPaint) return DefWindowProc(window, message, wordParam, longParam);
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  PaintsSeen().push_back(PaintSeen{paint.fErase, paint.rcPaint});
  // The current paint is already in the list, so a size of 1 means the first one. Invalidating on
  // every paint would leave the window owing another forever.
  if (PaintsSeen().size() == 1) {
    gdi::RECT more{1, 2, 3, 4};
    // Comes between BeginPaint and EndPaint, so EndPaint must not validate the whole window: this
    // area has to survive it and bring the second paint.
    InvalidateRect(window, &more, false);
  }
  EndPaint(window, &paint);
  return 0;
}

TEST(WindowModel, WhatIsInvalidatedWhilePaintingIsPaintedNext) {
  WindowSpec spec;
  spec.style = kWsVisible;
  spec.rect = gdi::RECT{0, 0, 60, 40};
  spec.proc = InvalidatingProc;
  WindowHandle window = CreateWindow(spec);
  PaintsSeen().clear();
  PumpMessages();
  PumpMessages();
  // One pump more than the two expected paints, to show that the second paint leaves nothing owed.
  PumpMessages();
  ASSERT_EQ(PaintsSeen().size(), 2u);
  // No class background: DefWindowProc leaves the erase to the painter.
  EXPECT_TRUE(PaintsSeen()[0].erase);
  EXPECT_EQ(PaintsSeen()[0].area.right, 60);
  EXPECT_EQ(PaintsSeen()[0].area.bottom, 40);
  // The first paint's erase flag does not carry over; this area was invalidated without one.
  EXPECT_FALSE(PaintsSeen()[1].erase);
  EXPECT_EQ((std::vector<int>{PaintsSeen()[1].area.left, PaintsSeen()[1].area.top, PaintsSeen()[1].area.right,
                              PaintsSeen()[1].area.bottom}),
            (std::vector<int>{1, 2, 3, 4}));
  DestroyWindow(window);
}

TEST(WindowModel, ResizeKeepsOldPixelsTopLeftAndWaitsForOutstandingDcs) {
  WindowSpec spec;
  spec.style = kWsVisible;
  spec.rect = gdi::RECT{0, 0, 100, 50};
  spec.proc = testing::LoggingProc;
  spec.background = gdi::RGB(0, 0, 128);
  WindowHandle window = CreateWindow(spec);
  // The last pixel of the 100 by 50 image. It marks the corner that has to stay at the same
  // coordinates through growing and shrinking.
  SetPixelRed(window, 99, 49);
  Log().clear();

  ASSERT_TRUE(MoveWindow(window, 0, 0, 200, 80, false));
  ASSERT_EQ(Messages(window, kWmSize).size(), 1u);
  EXPECT_EQ(Messages(window, kWmSize)[0].longParam, 200 | (80 << 16));
  EXPECT_TRUE(GetUpdateRect(window, nullptr));
  EXPECT_EQ(ImageSize(window).cx, 200);
  EXPECT_EQ(ImageSize(window).cy, 80);
  EXPECT_EQ(PixelOf(window, 99, 49), gdi::RGB(255, 0, 0));
  // Outside the old 100 by 50 pixels, so it shows the new area filled with the class background.
  EXPECT_EQ(PixelOf(window, 150, 70), gdi::RGB(0, 0, 128));
  EXPECT_EQ(PixelOf(window, 98, 49), gdi::RGB(0, 0, 128));

  // The same size again sends nothing.
  MoveWindow(window, 5, 5, 200, 80, false);
  EXPECT_EQ(Messages(window, kWmSize).size(), 1u);

  gdi::HDC held = GetDC(window);
  // With a DC out, the window itself changes size and sends its message at once, but the backing
  // image stays 200 wide.
  MoveWindow(window, 0, 0, 100, 50, false);
  EXPECT_EQ(Messages(window, kWmSize).size(), 2u);
  EXPECT_EQ(ImageSize(window).cx, 200);
  // Taken while the first DC is still out. Releasing the first must not resize the image; only the
  // release of the last one does.
  gdi::HDC another = GetDC(window);
  ReleaseDC(window, held);
  EXPECT_EQ(ImageSize(window).cx, 200);
  ReleaseDC(window, another);
  EXPECT_EQ(ImageSize(window).cx, 100);
  EXPECT_EQ(ImageSize(window).cy, 50);
  EXPECT_EQ(PixelOf(window, 99, 49), gdi::RGB(255, 0, 0));

  // Narrower rows: every kept row moves to its new place.
  SetPixelRed(window, 60, 30);
  // Counted row by row, pixel 60,30 is number 30 * 100 + 60 = 3060 in the old image and 30 * 70 +
  // 60 = 2160 in the new one. The neighbours checked below would show a row copied with the wrong
  // width.
  MoveWindow(window, 0, 0, 70, 45, false);
  EXPECT_EQ(ImageSize(window).cx, 70);
  EXPECT_EQ(ImageSize(window).cy, 45);
  EXPECT_EQ(PixelOf(window, 60, 30), gdi::RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(window, 61, 30), gdi::RGB(0, 0, 128));
  EXPECT_EQ(PixelOf(window, 60, 31), gdi::RGB(0, 0, 128));
  EXPECT_EQ(PixelOf(window, 60, 29), gdi::RGB(0, 0, 128));
  DestroyWindow(window);
}

TEST(WindowModel, ScrollBarsChangeTheClientArea) {
  WindowHandle window = MakeWindow(200, 100);
  // The steps run on one window and each starts from the state the last one left. That is why the
  // fourth expects no size message: the bar is already shown and the client stays 200 - 16 = 184
  // wide. The highest position is max - page + 1, so 9000 becomes 8192 - 819 + 1 = 7374. A page is
  // cut to the size of the range, 101 for 0 to 100; such a bar disappears unless
  // kSifDisableNoScroll keeps it shown but disabled.
  struct Step {
    const char* call;
    int range;  // -1: SetScrollInfo with the fields below
    unsigned mask;
    int max;
    unsigned page;
    int pos;
    bool shown;
    bool enabled;
    int wantPage;
    int wantPos;
    int clientWidth;
    size_t sizeMessages;
  } steps[] = {
      {"range 0..16", 16, 0, 0, 0, 0, true, true, 0, 0, 184, 1},
      {"range 0..0", 0, 0, 0, 0, 0, false, true, 0, 0, 200, 1},
      {"all, pos past the end", -1, kSifAll, 8192, 819, 9000, true, true, 819, 7374, 184, 1},
      {"page past the range, disable-no-scroll", -1, kSifAll | kSifDisableNoScroll, 100, 200, 0, true, false, 101, 0,
       184, 0},
      {"page past the range", -1, kSifAll, 100, 200, 0, false, false, 101, 0, 200, 1},
  };
  for (const Step& step : steps) {
    Log().clear();
    if (step.range >= 0) {
      SetScrollRange(window, kSbVert, 0, step.range, true);
    } else {
      SCROLLINFO info;
      info.fMask = step.mask;
      info.nMax = step.max;
      info.nPage = step.page;
      info.nPos = step.pos;
      // The answer is the position after clamping, not the one asked for.
      EXPECT_EQ(SetScrollInfo(window, kSbVert, &info, true), step.wantPos) << step.call;
    }
    std::optional<ScrollBarState> state = GetScrollBarState(window, kSbVert);
    ASSERT_TRUE(state) << step.call;
    EXPECT_EQ(state->shown, step.shown) << step.call;
    // A hidden bar's enabled flag is not compared, so its value in those rows of the table means
    // nothing.
    if (step.shown) {
      EXPECT_EQ(state->enabled, step.enabled) << step.call;
    }
    EXPECT_EQ(state->page, step.wantPage) << step.call;
    EXPECT_EQ(state->pos, step.wantPos) << step.call;
    gdi::RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, step.clientWidth) << step.call;
    EXPECT_EQ(client.bottom, 100) << step.call;
    EXPECT_EQ(Messages(window, kWmSize).size(), step.sizeMessages) << step.call;
  }

  // SetScrollPos answers the old position and clamps to the reachable range.
  SCROLLINFO info;
  info.fMask = kSifAll;
  info.nMax = 100;
  info.nPage = 10;
  SetScrollInfo(window, kSbHorz, &info, true);
  gdi::RECT client;
  GetClientRect(window, &client);
  // The horizontal bar takes its 16 pixels from the height: 100 - 16 = 84.
  EXPECT_EQ(client.bottom, 84);
  EXPECT_EQ(SetScrollPos(window, kSbHorz, 500, true), 0);
  // The 91 answered here is where the call before ended up: 500 was clamped to 100 - 10 + 1. The
  // -3 is clamped to 0 in turn.
  EXPECT_EQ(SetScrollPos(window, kSbHorz, -3, true), 91);
  EXPECT_EQ(GetScrollPos(window, kSbHorz), 0);

  // The widest range: its span and the clamps do not fit in an int. The page stays an int, so
  // the largest one leaves the positions up to 1 reachable.
  info.nMin = INT32_MIN;
  info.nMax = INT32_MAX;
  info.nPage = 0xFFFFFFFF;
  info.nPos = INT32_MAX;
  // The page is cut to INT32_MAX, so the highest position is INT32_MAX - INT32_MAX + 1 = 1.
  EXPECT_EQ(SetScrollInfo(window, kSbHorz, &info, true), 1);
  // The mask leaves out the range, so the widest one stays in force. With a page of 100 the
  // highest position is INT32_MAX - 100 + 1.
  info.fMask = kSifPage | kSifPos;
  info.nPage = 100;
  EXPECT_EQ(SetScrollInfo(window, kSbHorz, &info, true), INT32_MAX - 99);
  DestroyWindow(window);
  EXPECT_FALSE(GetScrollBarState(window, kSbVert));
}

// Collects the ticks of both kinds of timer in one string, so their order is checked along with
// their times.
std::string& TickText() {
  static std::string text;
  return text;
}

// The start time is taken on the first call and kept, so every later tick is written relative to
// that call.
void AddTick(const std::string& what) {
  static uint64_t start = sys::ClockNow();
  TickText() += what + "@" + std::to_string(sys::ClockNow() - start) + " ";
}

// The timer's id arrives in the word parameter and becomes the name of the tick.
intptr_t TickProc(WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (message == kWmTimer) AddTick(std::to_string(wordParam));
  return DefWindowProc(window, message, wordParam, longParam);
}

TEST(WindowModel, WindowTimersRunOnTheSharedClockAndDieWithTheWindow) {
  // Makes the first call only to fix time zero before any timer is set; the text it writes is
  // thrown away.
  AddTick("start");
  TickText().clear();
  WindowSpec spec;
  spec.proc = TickProc;
  WindowHandle window = CreateWindow(spec);
  ASSERT_EQ(SetTimer(window, 31795, 100), 31795u);
  sys::TimerId plain = sys::SetTimer(0, 250, [](sys::TimerId) { AddTick("plain"); });
  // Both timers are due at 500, and the window's tick is expected ahead of the plain one.
  sys::AdvanceClock(500);
  sys::KillTimer(plain);
  EXPECT_EQ(TickText(), "31795@100 31795@200 plain@250 31795@300 31795@400 31795@500 plain@500 ");

  // The same id restarts the timer; another id runs beside it.
  TickText().clear();
  sys::AdvanceClock(50);
  // Set again at 550, the timer starts its 100 ms over and fires at 650 instead of 600. The second
  // timer fires at 550 + 120 = 670, and the clock stops at 680, before either is due again.
  SetTimer(window, 31795, 100);
  SetTimer(window, 5, 120);
  sys::AdvanceClock(130);
  EXPECT_EQ(TickText(), "31795@650 5@670 ");
  int before = sys::TimerCount();
  DestroyWindow(window);
  // Both window timers, 31795 and 5, go with the window; the plain one was already killed before
  // the count was taken.
  EXPECT_EQ(sys::TimerCount(), before - 2);
  EXPECT_EQ(SetTimer(window, 7, 30), 0u);
  EXPECT_FALSE(KillTimer(window, 5));
}

TEST(WindowModel, CaptureRoutesMouseInputInTheCapturingWindowsCoordinates) {
  WindowHandle a = MakeWindow(50, 50);
  WindowHandle b = MakeWindow(100, 50);
  SetScreenOrigin(a, 100, 100);
  SetScreenOrigin(b, 0, 100);
  Log().clear();
  EXPECT_EQ(SetCapture(a), 0);
  // The point is given in b's coordinates. Screen x is 0 + 90, which in a, whose origin is at 100,
  // is -10, or 0xFFF6 in 16 bits. Both origins have y 100, so 5 stays 5.
  InputButton(b, 1, true, 90, 5, 0, 0);
  ASSERT_EQ(Messages(a, kWmLButtonDown).size(), 1u);
  EXPECT_EQ(Messages(b, kWmLButtonDown).size(), 0u);
  EXPECT_EQ(Messages(a, kWmLButtonDown)[0].longParam & 0xFFFF, 0xFFF6);
  EXPECT_EQ(PointParamY(Messages(a, kWmLButtonDown)[0].longParam), 5);
  // The answer is the window that held the capture before, as with the 0 from the first call.
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), 0);
  // Destroying the capturing window releases the capture.
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), 0);
  // A destroyed window cannot take the capture, so it stays with nobody.
  EXPECT_EQ(SetCapture(a), 0);
  EXPECT_EQ(GetCapture(), 0);
  DestroyWindow(b);
}

TEST(WindowModel, DestroyedWindowsAnswerNothingAndParentsHearDestroyFirst) {
  WindowHandle parent = MakeWindow(100, 100);
  WindowHandle child = MakeWindow(50, 50, testing::kPaintsProperly, parent);
  WindowHandle grandchild = MakeWindow(20, 20, testing::kPaintsProperly, child);
  WindowHandle sibling = MakeWindow(50, 50, testing::kPaintsProperly, parent);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<WindowHandle> order;
  for (const LoggedMessage& each : Log()) {
    if (each.message == kWmDestroy) order.push_back(each.window);
  }
  // Depth first: the whole branch under child is told before its sibling, and each parent before
  // its own children.
  EXPECT_EQ(order, (std::vector<WindowHandle>{parent, child, grandchild, sibling}));

  Log().clear();
  for (WindowHandle gone : {parent, child, grandchild}) {
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(GetDC(gone), 0);
    EXPECT_FALSE(InvalidateRect(gone, nullptr, true));
    EXPECT_EQ(SendMessage(gone, kWmPaint, 0, 0), 0);
    EXPECT_FALSE(PostMessage(gone, kWmClose, 0, 0));
    EXPECT_FALSE(MoveWindow(gone, 0, 0, 5, 5, true));
    EXPECT_FALSE(SaveWindowPng(gone, "/nonexistent.png"));
  }
  // None of the calls above, SendMessage included, may reach the window procedure of a destroyed
  // window.
  EXPECT_TRUE(Log().empty());
  WindowHandle fresh = MakeWindow(10, 10);
  // The sibling was the last window created before this one, so a greater handle shows that none
  // of the destroyed ones was reused.
  EXPECT_GT(fresh, sibling);
  DestroyWindow(fresh);
}

TEST(WindowModel, DefaultProcedureErasesClosesAndLogs) {
  WindowSpec spec;
  spec.style = kWsVisible;
  spec.rect = gdi::RECT{0, 0, 30, 20};
  spec.background = gdi::RGB(10, 20, 30);
  // The spec names no procedure, so messages go straight to the default one and show up in its own
  // log.
  WindowHandle plain = CreateWindow(spec);
  SetPixelRed(plain, 3, 3);
  ClearDefWindowProcLog();

  gdi::HDC dc = GetDC(plain);
  // The DC to erase travels in the word parameter. The answer 1 says the background was filled,
  // which the red pixel's disappearance confirms.
  EXPECT_EQ(SendMessage(plain, kWmEraseBkgnd, static_cast<uintptr_t>(dc), 0), 1);
  ReleaseDC(plain, dc);
  EXPECT_EQ(PixelOf(plain, 3, 3), gdi::RGB(10, 20, 30));
  EXPECT_EQ(DefWindowProcLog().size(), 1u);

  // Posted messages wait for the pump; WM_CLOSE destroys.
  InvalidateRect(plain, nullptr, false);
  EXPECT_TRUE(PostMessage(plain, kWmClose, 0, 0));
  EXPECT_TRUE(IsWindow(plain));
  // The window is invalid as well, but the log has the close right after the erase: the posted
  // message is handled before any paint, and the destroyed window is then never painted.
  PumpMessages();
  EXPECT_FALSE(IsWindow(plain));
  ASSERT_GE(DefWindowProcLog().size(), 3u);
  EXPECT_EQ(DefWindowProcLog()[1], (LoggedMessage{plain, kWmClose, 0, 0}));
  EXPECT_EQ(DefWindowProcLog()[2].message, kWmDestroy);

  spec.background.reset();
  WindowHandle bare = CreateWindow(spec);
  dc = GetDC(bare);
  // With no class background there is nothing to fill with, so the answer is 0 and the erase is
  // left to the caller.
  EXPECT_EQ(SendMessage(bare, kWmEraseBkgnd, static_cast<uintptr_t>(dc), 0), 0);
  ReleaseDC(bare, dc);
  // WM_PAINT validates.
  InvalidateRect(bare, nullptr, false);
  PumpMessages();
  EXPECT_FALSE(GetUpdateRect(bare, nullptr));
  DestroyWindow(bare);
}

TEST(WindowModel, SavedPngReadsBackAsTheBackingImageAndRecordingTeesDrawing) {
  test::ScratchDir dir;
  WindowHandle window = MakeWindow(40, 30);
  // Recording goes on beside the drawing: the rectangle is found in the log and its outline is in
  // the image too.
  RecordDrawing(window, true);
  gdi::HDC dc = GetDC(window);
  gdi::Rectangle(dc, 2, 2, 30, 20);
  EXPECT_NE(DrawingLog(window).find("Rectangle"), std::string::npos);
  ReleaseDC(window, dc);
  RecordDrawing(window, false);
  // Turning recording off keeps what was logged; ClearDrawingLog is what empties it.
  EXPECT_NE(DrawingLog(window).find("Rectangle"), std::string::npos);
  EXPECT_EQ(PixelOf(window, 2, 2), gdi::RGB(0, 0, 0));
  ClearDrawingLog(window);
  EXPECT_EQ(DrawingLog(window), "");

  std::string path = dir.Path() + "/window.png";
  ASSERT_TRUE(SaveWindowPng(window, path));
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::unique_ptr<sys::Bitmap> read = sys::DecodePng(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(gdi::GetBitmapPixels(WindowImage(window), &width, &height, &pixels));
  // Equal sizes come first because the loop below indexes the decoded pixels by the backing
  // image's count.
  ASSERT_EQ(read->Width(), width);
  ASSERT_EQ(read->Height(), height);
  // The mask drops the top byte of the decoded pixel only, so the backing image's pixels must have
  // zero there.
  for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(read->Pixels()[i] & 0xFFFFFF, pixels[i]) << i;
  // A missing directory makes the save fail; it is not created.
  EXPECT_FALSE(SaveWindowPng(window, dir.Path() + "/missing/window.png"));
  DestroyWindow(window);
}

TEST(WindowModel, AComposedImageStacksShownChildrenCutToTheirParents) {
  auto fill = [](WindowHandle window, gdi::COLORREF color) {
    gdi::HDC dc = GetDC(window);
    gdi::HBRUSH brush = gdi::CreateSolidBrush(color);
    // Larger than any window in this test, so every fill covers its whole window and relies on
    // being clipped to it.
    gdi::RECT whole{0, 0, 100, 100};
    gdi::FillRect(dc, &whole, brush);
    ReleaseDC(window, dc);
    gdi::DeleteObject(brush);
  };
  WindowHandle top = MakeWindow(40, 30);
  WindowHandle first = MakeWindow(20, 10, testing::kPaintsProperly, top, 2, 2);
  // Placed relative to its parent: 2 + 15 = 17 across and 2 + 5 = 7 down from the top window. It
  // would reach x 27, but its parent ends at 22, so the point 24,7 must stay white.
  WindowHandle inner = MakeWindow(10, 10, testing::kPaintsProperly, first, 15, 5);
  WindowHandle later = MakeWindow(20, 8, testing::kPaintsProperly, top, 12, 9);
  WindowHandle hidden = MakeWindow(10, 10, testing::kPaintsProperly, top, 0, 20);
  fill(first, gdi::RGB(0, 0, 255));
  fill(inner, gdi::RGB(255, 0, 0));
  fill(later, gdi::RGB(0, 255, 0));
  // Black appears nowhere else here, so a hidden window drawn by mistake would show at 3,25.
  fill(hidden, gdi::RGB(0, 0, 0));
  ShowWindow(hidden, false);

  gdi::HBITMAP composed = ComposeWindowImage(top);
  int width = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(gdi::GetBitmapPixels(composed, &width, nullptr, &pixels));
  ASSERT_EQ(width, 40);
  struct Case {
    int x, y;
    // Red is in the high byte of the three: the blue fill reads back as 0x0000FF and the red one
    // as 0xFF0000.
    uint32_t rgb;
    const char* what;
  } cases[] = {
      {1, 1, 0xFFFFFF, "the window's own image"},
      {3, 3, 0x0000FF, "a child over its parent, at its place"},
      {18, 7, 0xFF0000, "a grandchild over its parent"},
      {24, 7, 0xFFFFFF, "a grandchild cut to its parent's client area"},
      {18, 10, 0x00FF00, "a later child above an earlier one and its children"},
      {3, 25, 0xFFFFFF, "a hidden child left out"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pixels[static_cast<size_t>(c.y) * width + c.x], c.rgb) << c.what;
  EXPECT_EQ(PixelOf(top, 3, 3), gdi::RGB(255, 255, 255)) << "the window's own image is left alone";
  // The composed image is a bitmap of its own and the caller has to delete it.
  gdi::DeleteObject(composed);
  DestroyWindow(top);
  EXPECT_EQ(ComposeWindowImage(top), 0);
}

TEST(WindowModel, ABackEndFollowsTheModelAndTheScreenSizesOnlyTopLevelWindows) {
  // Writes down what the model reports, in order. Its bar width of 10 differs from the 16 used
  // without a back end, so a child 40 wide ending up with a client of 30 shows that the model asks
  // the back end.
  struct Recorder : Backend {
    std::vector<std::string> heard;
    int work = 0;
    void WindowCreated(WindowHandle) override { heard.push_back("created"); }
    void WindowDestroyed(WindowHandle window) override { heard.push_back("destroyed " + std::to_string(window)); }
    void ImageChanged(WindowHandle window) override { heard.push_back("image " + std::to_string(window)); }
    void ScrollBarChanged(WindowHandle, int bar) override { heard.push_back("bar " + std::to_string(bar)); }
    void WorkPending() override { ++work; }
    int ScrollBarWidth() const override { return 10; }
  } recorder;
  // Answers the back end installed before, here none. It has to come before the windows are made,
  // so that their creation is heard.
  ASSERT_EQ(InstallBackend(&recorder), nullptr);
  WindowHandle top = MakeWindow(100, 50);
  WindowHandle child = MakeWindow(40, 30, testing::kPaintsProperly, top);
  SetScrollRange(child, kSbVert, 0, 5, true);
  gdi::RECT client;
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 30);
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"created", "created", "bar 1"}));
  EXPECT_GT(recorder.work, 0);

  Log().clear();
  recorder.heard.clear();
  // A top-level window takes the size the screen gave it; a child keeps what its parent set.
  ASSERT_TRUE(SetClientSizeFromScreen(top, 120, 60));
  // The call succeeds for the child too, but its width stays 30 and it gets no size message.
  ASSERT_TRUE(SetClientSizeFromScreen(child, 25, 30));
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(client.bottom, 60);
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 30);
  EXPECT_EQ(testing::Messages(top, kWmSize).size(), 1u);
  EXPECT_EQ(testing::Messages(child, kWmSize).size(), 0u);

  // Taking and releasing a DC counts as a change of the image even though nothing was drawn.
  ReleaseDC(child, GetDC(child));
  std::string childName = std::to_string(child);
  std::string topName = std::to_string(top);
  DestroyWindow(top);
  // The back end hears of the child's end before its parent's, the reverse of the order in which
  // the windows get WM_DESTROY.
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"image " + childName, "destroyed " + childName,
                                                      "destroyed " + topName}));
  // The recorder is a local of this test, so it has to be taken out before it goes out of scope,
  // or the model would keep a dangling pointer.
  EXPECT_EQ(InstallBackend(nullptr), &recorder);
}

}  // namespace
}  // namespace vm::wnd
