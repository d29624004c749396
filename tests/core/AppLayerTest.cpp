// The application layer of the context: built-in bitmaps and their metrics, the window hook,
// raising windows, the dialog owner, the hotspot timer, program launching, the default showing
// of places, the graphics cache's readers and the stretched-picture clip.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "context/LibraryGlobals.h"
#include "core/EngineFatal.h"
#include "core/RectClipScaled.h"
#include "graphics/GraphicCache.h"
#include "layout/GraphicRegion.h"
#include "sgml/model/SgmlDoc.h"
#include "support/FakeWorld.h"
#include "support/TestContext.h"
#include "support/TestEngine.h"
#include "sys/MessageBox.h"
#include "sys/Process.h"
#include "sys/Timer.h"
#include "wnd/Cursor.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace vm {
namespace {

using test::FakeWorld;
using test::TestEngine;

// Runs the application layer of a started TestEngine and judges it by the traces it leaves: the
// fake world's log, the headless message boxes, the raise log, the listened events and the timer
// count. The AppWindows fixture gives most window tests an engine with the fakes installed and one
// top-level window. Many of these traces are shared by the whole process, so tests clear them or
// note a starting count before they act. The tables then run one case after another on the same
// engine.
constexpr int kIconNote = 10;

// The file is read on the first call and kept in a static, so the pointer handed to SetHostBitmaps
// stays valid for the rest of the run. A file that cannot be opened gives an empty vector, which
// the caller asserts against.
const std::vector<unsigned char>& NotePng() {
  static const std::vector<unsigned char> bytes = [] {
    std::ifstream in(std::string(VM_FIXTURES_DIR) + "/core/note-40x24.png", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

TEST(AppBitmaps, LibraryHostTakesTheLibraryBitmapsWithoutLookup) {
  TestEngine engine;
  // Counted before Start, so that a lookup made while the engine starts would show up as well as
  // one made by GetBitmap.
  int lookupsBefore = sys::ModuleBitmapLookups(Library().instance);
  engine.Start({.libraryInstance = true});
  HostContext* host = engine.Context();
  for (int i = 0; i < kBuiltinBitmapCount; ++i)
    EXPECT_EQ(host->GetBitmap(i), Library().bitmaps[i].get()) << kBuiltinBitmapNames[i];
  EXPECT_EQ(sys::ModuleBitmapLookups(Library().instance), lookupsBefore);
  EXPECT_EQ(host->HostBitmapCount(), 0);
}

TEST(AppBitmaps, HostBitmapWinsAndFreeingDeletesOnlyIt) {
  TestEngine engine;
  ASSERT_FALSE(NotePng().empty());
  engine.SetHostBitmaps({{"iconNote", NotePng().data(), NotePng().size()}});
  engine.Start();
  HostContext* host = engine.Context();
  // The note is 40 wide and 24 high, so its halves are 20 and 12. The descent is an eighth of the
  // half height in whole numbers: 12 / 8 = 1.
  EXPECT_EQ(host->IconHalfHeight(kIconNote), 12);
  EXPECT_EQ(host->IconHalfWidth(kIconNote), 20);
  EXPECT_EQ(host->IconDescent(kIconNote), 1);
  for (int i = 0; i < kBuiltinBitmapCount; ++i) {
    if (i == kIconNote) continue;
    const sys::Bitmap* art = Library().bitmaps[i].get();
    EXPECT_EQ(host->GetBitmap(i), art) << kBuiltinBitmapNames[i];
    EXPECT_EQ(host->IconHalfHeight(i), art->Height() / 2);
    EXPECT_EQ(host->IconHalfWidth(i), art->Width() / 2);
    EXPECT_EQ(host->IconDescent(i), art->Height() / 2 / 8);
  }
  EXPECT_EQ(host->HostBitmapCount(), 1);
  host->FreeBitmaps();
  EXPECT_EQ(host->HostBitmapCount(), 0);
  // The library's own art is untouched (the sanitizer would catch a double delete at unload).
  for (const auto& art : Library().bitmaps) EXPECT_GT(art->Width(), 0);
}

// A started engine with the fakes and a visible top-level window W.
class AppWindows : public ::testing::Test {
 protected:
  // The order matters: the context is asked for after Start, and the fakes are installed into that
  // context.
  void SetUp() override {
    engine_.Start();
    host_ = engine_.Context();
    world_.Install(*host_);
    window_ = wnd::CreateWindow(0, wnd::kWsVisible);
  }
  // Runs before the members are destroyed, so the window goes while the engine member still
  // exists.
  void TearDown() override { wnd::DestroyWindow(window_); }

  // Makes the engine know the window. The hook answers 0 for a window that was not attached.
  void Attach(VmWord window) { host_->Windows().FindOrCreate(window, 0, 0); }

  FakeWorld world_;  // outlives the engine, which stops in its own destructor
  TestEngine engine_;
  HostContext* host_ = nullptr;
  VmWord window_ = 0;
};

// Control, Shift and a left click with both coordinates below 10 bring up the version box. Any
// other click in the table goes on to the engine window.
TEST_F(AppWindows, HookCornerTable) {
  const VmWord both = wnd::kMkControl | wnd::kMkShift;
  struct Case {
    VmWord keys;
    int x;
    int y;
    bool versionBox;
  } cases[] = {
      {both, 9, 9, true},
      {both, -3, 2, true},  // "below 10" taken literally
      {both, 10, 0, false},
      {both, 5, 12, false},
      {wnd::kMkControl, 1, 1, false},
  };
  // Without this the rows that show no box would leave the log empty, as the hook would have no
  // engine window to pass the message to.
  Attach(window_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    sys::HeadlessBoxes().Clear();
    world_.log.clear();
    // 99 is neither answer, so a result of 0 proves that the hook wrote it.
    VmWord result = 99;
    int answer = HookWindowMessage(window_, wnd::kWmLButtonDown, c.keys,
                                   wnd::MakePointParam(c.x, c.y), &result);
    if (c.versionBox) {
      ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u);
      const sys::MessageBoxRecord& box = sys::HeadlessBoxes().Boxes()[0];
      EXPECT_EQ(box.text, sys::ModuleFileName(Library().instance));
      EXPECT_EQ(box.caption, "Merok Vellumat ver 2,10,04,17");
      EXPECT_EQ(box.owner, window_);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(answer, 1);
      // The click that opens the box is used up: the engine window does not see it.
      EXPECT_TRUE(world_.log.empty());
    } else {
      EXPECT_TRUE(sys::HeadlessBoxes().Boxes().empty());
      EXPECT_EQ(world_.LogText(), "message " + std::to_string(window_) + " 513");
      EXPECT_EQ(answer, 0);  // the fake engine window does not handle it
    }
  }
}

TEST_F(AppWindows, HookAnswersFromTheEngineWindow) {
  VmWord result = 0;
  // No engine window for W yet.
  EXPECT_EQ(HookWindowMessage(window_, 0x0100, 0, 0, &result), 0);
  Attach(window_);
  // The two answers run opposite ways: a handler returning 0 has dealt with the message and the
  // hook returns 1, while a handler returning 1 makes the hook return 0.
  world_.windowHandler = [](unsigned) { return 0; };
  EXPECT_EQ(HookWindowMessage(window_, 0x0100, 0, 0, &result), 1);
  EXPECT_EQ(result, 7);
  world_.windowHandler = [](unsigned) { return 1; };
  EXPECT_EQ(HookWindowMessage(window_, 0x0100, 0, 0, &result), 0);
  EXPECT_FALSE(host_->Damage().IsDamaged());

  // A fatal error must not leave the hook. It is turned into the answer 0 and a damaged engine;
  // the check just above shows that the damage was not there before.
  world_.windowHandler = [](unsigned) -> int { throw EngineFatalError(0, intptr_t{99}); };
  EXPECT_EQ(HookWindowMessage(window_, 0x0100, 0, 0, &result), 0);
  EXPECT_TRUE(host_->Damage().IsDamaged());
}

TEST_F(AppWindows, PaletteRepaintsVisibleAttachedWindowsButTheOneThatChangedIt) {
  VmWord c1 = wnd::CreateWindow(window_, wnd::kWsChild | wnd::kWsVisible);
  VmWord c2 = wnd::CreateWindow(window_, wnd::kWsChild);
  VmWord c3 = wnd::CreateWindow(window_, wnd::kWsChild | wnd::kWsVisible);
  Attach(window_);
  Attach(c1);
  Attach(c2);
  (void)c3;  // visible, but the engine draws nothing in it
  std::string w = std::to_string(window_);
  // The whole log is compared, so both the set and the order count. With c1 as the cause, W alone
  // is repainted; with 0 no window is left out and c1 follows W. The hidden c2 and the unattached
  // c3 appear in neither.
  struct Case {
    VmWord changedBy;
    std::string repainted;
  } cases[] = {
      {c1, "repaint " + w},
      {0, "repaint " + w + "; repaint " + std::to_string(c1)},
  };
  for (const Case& c : cases) {
    world_.log.clear();
    VmWord result = 99;
    EXPECT_EQ(HookWindowMessage(window_, wnd::kWmPaletteChanged, c.changedBy, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(world_.LogText(), c.repainted);
  }
}

TEST_F(AppWindows, BringToTopRaisesThroughTheChildChainAfterEvent9) {
  VmWord parent = wnd::CreateWindow(0, wnd::kWsVisible);
  VmWord child = wnd::CreateWindow(parent, wnd::kWsChild);
  VmWord grandchild = wnd::CreateWindow(child, wnd::kWsChild);
  // A listener answering 0 leaves the raising to the engine. The answer 1, set after the loop,
  // stops it.
  engine_.Listen(VM_EV_BRING_TO_TOP, 0);
  struct Case {
    VmWord window;
    std::vector<wnd::WindowHandle> raised;
  } cases[] = {
      {child, {child, parent}},
      {grandchild, {grandchild, child, parent}},
      {window_, {window_}},
  };
  // The raise log runs from the window asked for up to its top-level parent, yet each call sends
  // one event, which names the window asked for.
  for (const Case& c : cases) {
    wnd::ClearRaiseLog();
    engine_.ClearRecords();
    host_->BringToTop(c.window);
    EXPECT_EQ(wnd::RaiseLog(), c.raised);
    auto events = engine_.EventsOf(VM_EV_BRING_TO_TOP);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object, c.window);
    EXPECT_EQ(events[0].a, 0);
    EXPECT_EQ(events[0].b, 0);
  }
  // The host raised it itself.
  engine_.Listen(VM_EV_BRING_TO_TOP, 1);
  wnd::ClearRaiseLog();
  host_->BringToTop(child);
  EXPECT_TRUE(wnd::RaiseLog().empty());
  // TearDown destroys just the fixture's own window, so this tree has to be removed here.
  wnd::DestroyWindow(parent);
}

TEST_F(AppWindows, DialogOwner) {
  VmSetOwnerWindow(4242);
  // With no window given the owner set by the host is used, and it is handed back as it stands. A
  // window that is given wins over it.
  EXPECT_EQ(host_->GetDlgOwner(0), 4242);
  EXPECT_EQ(host_->GetDlgOwner(window_), window_);
}

TEST_F(AppWindows, HotspotTimerTicksWithTheOwnerCurrentUntilDone) {
  int timersBefore = sys::TimerCount();
  host_->StartHotspotTimer();
  host_->StartHotspotTimer();
  EXPECT_EQ(sys::TimerCount(), timersBefore + 1);
  EXPECT_EQ(HotspotTimerOwner(), host_);
  // Each tick takes one step, and the step that returns true ends the animation and with it the
  // timer.
  world_.animationSteps = {[] { return false; }, [] { return false; }, [] { return true; }};
  {
    test::TestContext elsewhere;  // current during the ticks
    // The period is 250 ms: nothing happens at 249, and one more millisecond brings the first
    // tick.
    sys::AdvanceClock(249);
    EXPECT_TRUE(world_.animationContexts.empty());
    sys::AdvanceClock(1);
    ASSERT_EQ(world_.animationContexts.size(), 1u);
    EXPECT_EQ(world_.animationContexts[0], static_cast<CoreContext*>(host_));
    // The tick switches to the timer's owner and must put back the context that was current before
    // it.
    EXPECT_EQ(CurrentContext(), &elsewhere);
    // This leaves room for four more ticks, but the third step in all, at 750 ms, returns true, so
    // the total stays at three.
    sys::AdvanceClock(1000);
  }
  EXPECT_EQ(world_.animationContexts.size(), 3u);
  EXPECT_FALSE(host_->HotspotTimerRunning());
  EXPECT_EQ(HotspotTimerOwner(), nullptr);
  EXPECT_EQ(sys::TimerCount(), timersBefore);
}

TEST_F(AppWindows, HotspotTickWithoutOwnerBeepsAndAFatalTickStopsTheTimer) {
  sys::HeadlessBoxes().Clear();
  // Called directly while no timer runs, so there is no owner whose animation could be stepped.
  HotspotTimerProc(0);
  EXPECT_EQ(sys::HeadlessBoxes().BeepCount(), 1);
  EXPECT_TRUE(world_.animationContexts.empty());

  int timersBefore = sys::TimerCount();
  host_->StartHotspotTimer();
  world_.animationSteps = {[]() -> bool { throw EngineFatalError(0, intptr_t{1}); }};
  sys::AdvanceClock(250);
  EXPECT_TRUE(host_->Damage().IsDamaged());
  EXPECT_FALSE(host_->HotspotTimerRunning());
  EXPECT_EQ(sys::TimerCount(), timersBefore);
  // The switch to the owner has to be undone even when the step throws.
  EXPECT_EQ(CurrentContext(), static_cast<CoreContext*>(host_));
}

TEST_F(AppWindows, StoppingTheEngineStopsTheHotspotTimer) {
  int timersBefore = sys::TimerCount();
  host_->StartHotspotTimer();
  EXPECT_EQ(sys::TimerCount(), timersBefore + 1);
  // After the stop the test asks the timer count and the global owner, and no longer goes through
  // host_.
  VmStopEngine();
  EXPECT_EQ(sys::TimerCount(), timersBefore);
  EXPECT_EQ(HotspotTimerOwner(), nullptr);
}

// Installs a launcher answering a fixed code for one test.
class FixedLauncher {
 public:
  // The lambda holds this object's address, so the object must stay in place while its launcher is
  // installed.
  explicit FixedLauncher(int code) {
    previous_ = sys::SetLauncher([this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return code_;
    });
    // Setting the code after installing is fine, because the lambda reads code_ when it is called
    // and not when it is made.
    code_ = code;
  }
  // Puts back the launcher found at construction, so launchers must be destroyed in the reverse
  // order of their making, as scopes do.
  ~FixedLauncher() { sys::SetLauncher(std::move(previous_)); }
  std::vector<std::vector<std::string>> calls;

 private:
  int code_ = 0;
  sys::Launcher previous_;
};

TEST(AppLaunch, FailureCodesBecomeMessages) {
  TestEngine engine;
  engine.Start();
  engine.Listen(VM_EV_MESSAGE, 0);
  // Codes from 32 up mean success. Failures with a message of their own carry the argument 0; the
  // others share message 64 and pass the code along, so 7 gives message 64 with argument 7.
  struct Case {
    int code;
    int message;  // -1: nothing reported
    VmWord argument;
  } cases[] = {
      {0, 48, 0},  {2, 49, 0},  {3, 50, 0},  {5, 51, 0},  {6, 52, 0},   {8, 53, 0},   {10, 54, 0},
      {11, 55, 0}, {12, 56, 0}, {13, 57, 0}, {14, 58, 0}, {15, 59, 0},  {16, 60, 0},  {19, 61, 0},
      {20, 62, 0}, {21, 63, 0}, {1, 64, 1},  {7, 64, 7},  {31, 64, 31}, {32, -1, 0}, {33, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    engine.ClearRecords();
    FixedLauncher launcher(c.code);
    // The second argument holds a space and must reach the launcher as one piece, not split in
    // two.
    engine.Context()->LaunchCommand({"viewer", "a file.sgm"});
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"viewer", "a file.sgm"}));
    auto events = engine.EventsOf(VM_EV_MESSAGE);
    if (c.message < 0) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].a, c.message);
    EXPECT_EQ(events[0].words[0], c.argument);
  }
  engine.ClearRecords();
  // The listener still answers 0, so the message also ends in a box, where code 7 is filled into
  // the text of message 64.
  FixedLauncher launcher(7);
  engine.Context()->LaunchCommand({"viewer"});
  ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u);
  EXPECT_EQ(sys::HeadlessBoxes().Boxes()[0].text, "WinExec Error: 7");
}

TEST(AppLaunch, RealLauncher) {
  TestEngine engine;
  engine.Start();
  engine.Context()->LaunchCommand({engine.Scratch() / "no-such-program"});
  ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u);
  EXPECT_EQ(sys::HeadlessBoxes().Boxes()[0].text, "Executable file was not found");
  // This also empties the box list; otherwise the box of the failed launch would still be there at
  // the check below.
  engine.ClearRecords();
  engine.Context()->LaunchCommand({"true"});
  // The launched program runs on its own, so the test waits for it to end before it looks for
  // messages.
  sys::WaitForChildren();
  EXPECT_TRUE(sys::HeadlessBoxes().Boxes().empty());
  EXPECT_TRUE(engine.Messages().empty());
}

TEST_F(AppWindows, DefaultShowRange) {
  engine_.Listen(VM_EV_MESSAGE, 1);
  SgmlDoc* doc = world_.NewDoc("D");
  // The qualified name calls the EngineApp version itself, whatever a derived class overrides.
  // With no view of the document yet, it returns null and reports a message instead.
  EXPECT_EQ(host_->EngineApp::ShowRange(nullptr, nullptr, doc, 150, 10, 0), nullptr);
  auto events = engine_.EventsOf(VM_EV_MESSAGE);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].a, 0);
  EXPECT_EQ(events[0].words[0], 17);
  EXPECT_TRUE(world_.log.empty());

  test::FakeView* view = world_.NewView("V", world_.NewDisplay("S", doc, doc->Root()));
  // The rows run in order on one view. The selection ends at position plus length, 150 + 10 = 160,
  // and a length of 0 selects nothing. Force repeats the jump even for a visible place.
  struct Case {
    int32_t position;
    int32_t length;
    int force;
    std::string log;
  } cases[] = {
      {150, 10, 0, "front V; goto V 150; select V 150 160"},  // not visible yet
      {160, 0, 0, "front V"},                                 // visible, no range
      {170, 5, 1, "front V; goto V 170; select V 170 175"},   // forced
  };
  for (const Case& c : cases) {
    world_.log.clear();
    EXPECT_EQ(
        host_->EngineApp::ShowRange(nullptr, nullptr, doc, c.position, c.length, c.force), view);
    EXPECT_EQ(world_.LogText(), c.log);
  }
}

TEST_F(AppWindows, DefaultShowGraphicRegionZoomsAnExistingView) {
  ExtId* entity = world_.NewId("pic");
  GraphicRegion region{1, 2, 3, 4, 512};
  // No view shows the entity yet, so the answer is 0 and no window is made for it.
  EXPECT_EQ(host_->EngineApp::ShowGraphicRegion(nullptr, entity, &region), 0);
  VmWord graphicWindow = wnd::CreateWindow(0, 0);
  world_.NewGraphicView("G", entity, graphicWindow);
  wnd::ClearRaiseLog();
  EXPECT_EQ(host_->EngineApp::ShowGraphicRegion(nullptr, entity, &region), 1);
  EXPECT_EQ(world_.LogText(), "zoom G 1 2 3 4 512");
  EXPECT_EQ(wnd::RaiseLog(), std::vector<wnd::WindowHandle>{graphicWindow});
  wnd::DestroyWindow(graphicWindow);
}

TEST(StdGraphicCacheReaders, FormatPicksTheReaderUnderTheWaitCursor) {
  TestEngine engine;
  engine.Start();
  FakeWorld world(*engine.Context());
  // The host context's own cache, whose readers are those of the context's graphics factory.
  GraphicCache& cache = *engine.Context()->GetGraphicCache();
  ExtId* entity = world.NewId("pic");
  // The format's letter case does not matter, and two formats share the raster reader. PNG has no
  // reader here, so neither a load nor a wait cursor is expected.
  struct Case {
    const char* format;
    const char* reader;  // none: no reader runs
  } cases[] = {
      {"xpm", "xpm"}, {"Bmp", "raster"}, {"RGR", "raster"}, {"WMF", "wmf"},
      {"cgm", "cgm"}, {"XBM", "xbm"},    {"PNG", nullptr},
  };
  const sys::Cursor* before = wnd::GetCursor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    world.log.clear();
    world.waitCursorAtLoad.clear();
    // The result is null in every row, so the log is what tells which reader ran.
    EXPECT_EQ(cache.CreateForEntity(entity, c.format, nullptr), nullptr);
    EXPECT_EQ(world.LogText(), c.reader ? c.reader : "");
    // One entry, true, when a reader ran under the wait cursor, and an empty list when none did.
    // The parentheses make this a count and a value; braces would list two elements.
    EXPECT_EQ(world.waitCursorAtLoad, std::vector<bool>(c.reader ? 1 : 0, true));
    EXPECT_EQ(wnd::GetCursor(), before);
  }
  // WMF has a reader for entities but none for inline elements, and CanBeInline has to agree with
  // that.
  struct InlineCase {
    const char* format;
    const char* reader;
    int canBeInline;
  } inlineCases[] = {{"XPM", "xpm-element", 1}, {"xbm", "xbm-element", 1}, {"WMF", nullptr, 0}};
  for (const InlineCase& c : inlineCases) {
    world.log.clear();
    cache.CreateForElement(nullptr, nullptr, c.format);
    EXPECT_EQ(world.LogText(), c.reader ? c.reader : "") << c.format;
    EXPECT_EQ(cache.CanBeInline(c.format), c.canBeInline) << c.format;
  }
}

TEST(RectClipScaled, Table) {
  // Clip edges are scaled from the target to the picture and rounded down: in a target 3 wide
  // showing a picture 10 wide, a clip from 1 starts at 1 * 10 / 3 = 3. In the large row 15000 *
  // 200000 is 3000000000, beyond 32 bits. An empty target or a clip outside it answers 0.
  struct Case {
    IntRect target;
    IntRect clip;
    int32_t width;
    int32_t height;
    int answer;
    IntRect source;
    IntRect visible;
  } cases[] = {
      {{0, 0, 100, 100}, {50, 0, 100, 100}, 200, 200, 1, {100, 0, 200, 200}, {50, 0, 100, 100}},
      {{0, 0, 3, 3}, {1, 0, 3, 3}, 10, 10, 1, {3, 0, 10, 10}, {1, 0, 3, 3}},
      // Large sizes do not overflow: the products are taken in 64 bits.
      {{0, 0, 30000, 30000},
       {0, 15000, 30000, 30000},
       200000,
       200000,
       1,
       {0, 100000, 200000, 200000},
       {0, 15000, 30000, 30000}},
      {{5, 5, 5, 50}, {0, 0, 100, 100}, 10, 10, 0, {}, {}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, 10, 10, 0, {}, {}},
  };
  for (const Case& c : cases) {
    // Both start zeroed, so the rows answering 0 can expect empty rectangles.
    IntRect source{};
    IntRect visible{};
    EXPECT_EQ(RectClipScaled(c.target, c.clip, &source, &visible, c.width, c.height), c.answer);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(visible, c.visible);
  }
}

}  // namespace
}  // namespace vm
