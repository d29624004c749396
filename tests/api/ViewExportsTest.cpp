// The window and view exports on headless windows: what a view reports of its kind and flags,
// what opening a document in a window chooses and tells the host, the view commands, the entry
// queries of navigator views and the window procedure services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "ManualFixture.h"
#include "support/HookedWindows.h"
#include "context/EngineApp.h"
#include "gdi/Gdi.h"
#include "layout/DisplayNode.h"
#include "layout/LayoutBox.h"
#include "layout/NavDisplay.h"
#include "search/RangeList.h"
#include "support/ScratchDir.h"
#include "sgml/model/ElemNode.h"
#include "view/DocView.h"
#include "view/HostView.h"
#include "view/HostWnd.h"
#include "view/View.h"
#include "view/ViewFactory.h"
#include "view/WindowMap.h"
#include "web/TagCursor.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/ScrollBar.h"
#include "wnd/Window.h"

namespace vm::test {
namespace {

// A message no engine window handles.
constexpr unsigned kUserMessage = 0x0400;

// A view of another kind that keeps a host flag word and derives nothing from it.
class KindView : public View, public HostView {
 public:
  // The base class ties the view to the window's record, which is how the exports find it later
  // from the window alone.
  KindView(ViewSurface* surface, ViewKind kind) : View(surface), kind_(kind) {}
  int Kind() override { return static_cast<int>(kind_); }
  VmWord HostFlags() const override { return flags_; }
  // Only stores the word, so a test can tell a flag word that is kept from one that is also turned
  // into view flags.
  void SetHostFlags(VmWord flags) override { flags_ = flags; }

 private:
  ViewKind kind_;
  VmWord flags_ = 0;
};

// An entry box of a navigator display: answers each query with `answer`, filling the record
// when it answers 1.
class EntryBox : public LayoutBox {
 public:
  EntryBox(int answer, ElemNode* entry) : LayoutBox(0, nullptr), answer_(answer), entry_(entry) {}
  // Notes the question before answering it, so boxes that pass are logged too. The argument is
  // treated as a query record only for kinds in the query range; for others, such as expand and
  // collapse, it is left alone. The three numbers differ from one another, so swapped fields would
  // show.
  int Notify(int, int, int kind, intptr_t argument) override {
    kinds.push_back(kind);
    if (answer_ == 1 && kind >= kNavQueryEntry && kind <= kNavQueryNext) {
      auto* query = reinterpret_cast<NavEntryQuery*>(argument);
      query->entry = entry_;
      query->flags = 3;
      query->level = 2;
      query->hitCount = 7;
    }
    return answer_;
  }
  // The questions in the order they came, for tests that check which boxes were asked.
  std::vector<int> kinds;

 private:
  int answer_;
  ElemNode* entry_;
};

// Opens real documents in headless windows and looks at the outcome through the exports, through
// the view objects and through the events the engine raised. Windows come from windows_, and
// painting and the events tied to it wait until a test pumps the messages.
class ViewExports : public ManualFixture {
 protected:
  // Destroying the windows can still raise events, so listeners must not refer to a test's local
  // variables by then. That is why several tests share their lists with the listener.
  void TearDown() override {
    windows_.DestroyAll();
  }
  wnd::WindowHandle MakeWindow(int width = 400, int height = 300) {
    return windows_.Make(width, height);
  }
  HostWnd* Record(VmWord window) { return engine_.Context()->Windows().Find(window); }
  DocView* DocViewOf(VmWord window) { return engine_.Context()->Views().FindDocView(window); }
  // A window showing the manual, opened with the arguments.
  VmWord Open(VmWord doc, VmWord ssh = 0, VmWord nav = 0, VmWord flags = 0) {
    // Uses EXPECT because the function returns a value and ASSERT needs a void one. After a failed
    // opening the caller still gets the window.
    VmWord window = MakeWindow();
    EXPECT_EQ(VmOpenDocView(window, doc, ssh, nav, 0, 0, 0, flags), 1);
    return window;
  }
  std::vector<VmWord> EventNumbers() {
    std::vector<VmWord> numbers;
    for (const RecordedEvent& event : engine_.Events()) numbers.push_back(event.event);
    return numbers;
  }

  // The window's backing image after the pending paints.
  static std::vector<uint32_t> Image(VmWord window) {
    // Paints are queued, so without this the image would show the state before the last change.
    wnd::PumpMessages();
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    gdi::GetBitmapPixels(wnd::WindowImage(window), &width, &height, &pixels);
    return pixels;
  }

  HookedWindows windows_;
};

TEST_F(ViewExports, KindFollowsTheViewAndItsDisplay) {
  VmWord doc = LoadManual();
  VmWord attached = MakeWindow();
  ASSERT_NE(VmAttachWindow(attached), 0);
  VmWord empty = MakeWindow();
  // The document handle is dead, so the opening fails, yet it leaves a view without a display in
  // the window. The table below relies on that for its kind 0.
  EXPECT_EQ(VmOpenDocView(empty, 12345, 0, 0, 0, 0, 0, 0x0101), 0);
  struct Case {
    const char* what;
    VmWord window;
    VmWord kind;
  } cases[] = {
      {"no record", 0x7777, 0},
      {"a record without a view", attached, 0},
      {"a document view without a display", empty, 0},
      {"a plain document view", Open(doc), 1},
      {"a navigator view", Open(doc, 0, 1), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(VmGetViewKind(c.window), c.kind) << c.what;
  EXPECT_EQ(VmGetViewFlags(empty), 0x0101) << "the empty view keeps the word";
  const ViewKind others[] = {ViewKind::kGraphic, ViewKind::kTree, ViewKind::kOverview};
  // The expected number rises with the list, so the order of the kinds matters: graphic 3, tree 4,
  // overview 5.
  for (VmWord expected = 3; ViewKind kind : others) {
    VmWord window = MakeWindow();
    new KindView(engine_.Context()->Windows().FindOrCreate(window, 0, 1), kind);
    EXPECT_EQ(VmGetViewKind(window), expected++);
  }
}

// Sets one host bit at a time. Host bit 0x0001, for example, must give view flag 0x0020 and
// nothing else, which also shows that the bit of the row before was cleared. Bits with 0 in the
// second column set no view flag.
TEST_F(ViewExports, EachHostBitSetsItsViewFlag) {
  VmWord window = Open(LoadManual());
  struct Case {
    VmWord host;
    uint16_t view;
  } cases[] = {
      {0x0001, 0x0020}, {0x0002, 0x0080}, {0x0010, 0x0040}, {0x0080, 0x0004},
      {0x0100, 0x0008}, {0x0200, 0x0010}, {0x2000, 0x0100}, {0x4000, 0},
      {0x8000, 0},      {0x0008, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VmSetViewFlags(window, c.host), c.host);
    EXPECT_EQ(VmGetViewFlags(window), c.host) << "the word comes back whole";
    // The bits in kViewKeptBits are masked out first, since they do not follow from the host's
    // word.
    EXPECT_EQ(DocViewOf(window)->Flags() & ~DocView::kViewKeptBits, c.view) << c.host;
    // Host bit 0x0008 acts on the display's options instead of the view's flags.
    EXPECT_EQ(DocViewOf(window)->Display()->Options() & 3, c.host == 0x0008 ? 2u : 0u);
    // Host bit 0x8000 is the one that turns jumps off.
    EXPECT_EQ(DocViewOf(window)->AcceptsJumps(), c.host != 0x8000);
  }
}

TEST_F(ViewExports, SettingFlagsHandsTheBarToTheHost) {
  VmWord doc = LoadManual();
  VmWord window = Open(doc);
  // Shared with the listener, which still hears the bars hidden when the fixture closes the window.
  auto barsHeard = std::make_shared<std::vector<VmScrollBarRecord>>();
  std::vector<VmScrollBarRecord>& bars = *barsHeard;
  engine_.Listen(VM_EV_SCROLL_BARS, [barsHeard](const RecordedEvent& event) {
    // Copies the record, because the event carries no more than its address.
    barsHeard->push_back(*reinterpret_cast<const VmScrollBarRecord*>(event.a));
    return VmWord{0};
  });
  // The host must hear of bar 0 first, during this call and without any message being pumped.
  EXPECT_EQ(VmSetViewFlags(window, 0x0400), 0x0400);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.front().bar, 0);
  EXPECT_EQ(VmGetViewFlags(window), 0x0400);

  VmWord tree = MakeWindow();
  new KindView(engine_.Context()->Windows().FindOrCreate(tree, 0, 1), ViewKind::kTree);
  EXPECT_EQ(VmSetViewFlags(tree, 0x0013), 0x0013) << "a tree view stores the word";
  EXPECT_EQ(VmGetViewFlags(tree), 0x0013);
  EXPECT_EQ(VmSetViewFlags(0x7777, 1), 0) << "no record";
  // The word itself is wide enough for this bit, but flags are limited to 32 bits, and the call
  // refuses the value instead of cutting it.
  EXPECT_EQ(VmSetViewFlags(window, VmWord{1} << 40), 0) << "beyond 32 bits";
}

// A window made small shows the bars its page needs; made large enough again, the page fits, the
// bars go and the view still shows the page from its top.
TEST_F(ViewExports, TheBarsALargerWindowNoLongerNeedsGo) {
  const VmWord window = Open(LoadManual());
  auto shown = [window](int bar) { return wnd::GetScrollBarState(window, bar)->shown; };
  // Too small for the page in both directions, so both bars have to appear. The assertions after
  // it make sure there is something to remove later.
  wnd::MoveWindow(window, 0, 0, 60, 40, true);
  wnd::PumpMessages();
  ASSERT_TRUE(shown(wnd::kSbVert));
  ASSERT_TRUE(shown(wnd::kSbHorz));
  wnd::MoveWindow(window, 0, 0, 1200, 3000, true);
  wnd::PumpMessages();
  EXPECT_FALSE(shown(wnd::kSbVert));
  EXPECT_FALSE(shown(wnd::kSbHorz));
  // The view keeps its own note of which bars are shown, and it has to agree with the window's
  // state.
  EXPECT_EQ(DocViewOf(window)->Flags() & (DocView::kHBarShown | DocView::kVBarShown), 0);
  // Starts with values that would fail the checks, so the call must write both.
  VmWord first = 1, length = 0;
  VmGetVisibleRange(window, &first, &length);
  EXPECT_EQ(first, 0u);
  EXPECT_GT(length, 0u);
}

TEST_F(ViewExports, OpeningChoosesTheSheetAndNavigator) {
  VmWord doc = LoadManual();
  VmWord first = VmLoadDocSsh(doc, 0, nullptr, 0);
  VmWord contents = VmLoadDocNav(doc, 0, nullptr, 0);
  // A sheet from a memory text that no association names, so it can come into a view only by its
  // handle.
  VmWord other = VmLoadSshText("<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD "
                               "Stylesheet v2.00//EN\"><STYLESHEET></STYLESHEET>",
                               nullptr, nullptr, nullptr, 0);
  ASSERT_NE(first, 0);
  ASSERT_NE(contents, 0);
  ASSERT_NE(other, 0);
  struct Case {
    const char* what;
    // 0 takes the document's first association. A word that is not a live sheet handle, such as a
    // document handle, falls back to the default sheet rather than to the association.
    VmWord ssh;
    // 0 opens a plain view, 1 takes the document's first navigator, and a live handle takes that
    // navigator. Any other word in the table leaves the view plain, and the opening still
    // succeeds.
    VmWord nav;
    VmWord sheet;  // the handle the view's sheet answers; 0: the default sheet
    VmWord navigator;
    VmWord kind;
  } cases[] = {
      {"the first association", 0, 0, first, 0, 1},
      {"a live HSSH", other, 0, other, 0, 1},
      {"an HDOC value", doc, 0, 0, 0, 1},
      {"a dead value", 12345, 0, 0, 0, 1},
      {"navigator 1", 0, 1, first, contents, 2},
      {"a live HNAV", 0, contents, first, contents, 2},
      {"a bad navigator", 0, 12345, first, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VmWord window = Open(doc, c.ssh, c.nav);
    VmWord sheet = VmGetViewSsh(window);
    if (c.sheet) {
      EXPECT_EQ(sheet, c.sheet);
    } else {
      EXPECT_NE(sheet, 0);
      EXPECT_EQ(VmGetSystemId(sheet), nullptr) << "the default sheet has no file";
    }
    EXPECT_EQ(VmGetViewNav(window), c.navigator);
    EXPECT_EQ(VmGetViewKind(window), c.kind);
  }
  // A document without a navigator association still gets a (empty) navigator for 1.
  VmWord plain = VmLoadDoc((Home() + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
  // The same document without the 1 would open as kind 1, so the kind shows that a navigator was
  // made.
  VmWord window = Open(plain, 0, 1);
  EXPECT_EQ(VmGetViewKind(window), 2);
}

TEST_F(ViewExports, BadArgumentsAnswer0) {
  VmWord doc = LoadManual();
  const int records = engine_.Context()->Windows().Count();
  // Zero, a number that belongs to no window, and a live handle of another kind.
  for (VmWord notWindow : {VmWord{0}, VmWord{0x7777}, doc}) {
    EXPECT_EQ(VmOpenDocView(notWindow, doc, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(VmAttachWindow(notWindow), 0);
  }
  EXPECT_EQ(engine_.Context()->Windows().Count(), records) << "no record for a dead window";
  VmWord window = MakeWindow();
  // As a wide word, -1 has the bits above the lower 32 set as well.
  EXPECT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, VmWord{-1}), 0) << "flags beyond 32 bits";
  VmWord record = VmAttachWindow(window);
  // The answer is the address of the window's record, which the registry of windows must give too.
  EXPECT_EQ(record, reinterpret_cast<VmWord>(Record(window)));
  EXPECT_EQ(VmAttachWindow(window), record) << "the same record again";
}

TEST_F(ViewExports, StartReportComesBeforeTheOpeningsEvent0) {
  VmWord doc = LoadManual();
  // Shared with the listeners, which still hear the window closed by the fixture.
  auto heardEvents = std::make_shared<std::vector<std::string>>();
  std::vector<std::string>& heard = *heardEvents;
  engine_.Listen(VM_EV_SCROLL_BARS, [heardEvents](const RecordedEvent& event) {
    auto* bar = reinterpret_cast<const VmScrollBarRecord*>(event.a);
    // Tells the clearing report, with its three values at 0, from a later one with real values.
    // The order of the two is what the test is about.
    bool zero = bar->position == 0 && bar->page == 0 && bar->maximum == 0;
    heardEvents->push_back(zero ? "42 zero" : "42 values");
    return VmWord{0};
  });
  engine_.Listen(VM_EV_VIEW_START_SET, [heardEvents](const RecordedEvent& event) {
    heardEvents->push_back("27 " + std::to_string(event.a) + " " + std::to_string(event.b));
    return VmWord{0};
  });
  engine_.Listen(VM_EV_VIEW_CHANGED, [heardEvents](const RecordedEvent&) {
    heardEvents->push_back("0");
    return VmWord{0};
  });
  VmWord window = MakeWindow();
  ASSERT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0x4400), 1);
  // Gives the place of the first matching entry, or the size of the list when there is none. The
  // two assertions below therefore establish that both reports were heard before their places are
  // compared.
  auto at = [&](const std::string& what) {
    return std::find(heard.begin(), heard.end(), what) - heard.begin();
  };
  ASSERT_LT(at("42 zero"), static_cast<long>(heard.size()));
  ASSERT_LT(at("27 0 0"), static_cast<long>(heard.size()));
  EXPECT_LT(at("42 zero"), at("0"));
  EXPECT_LT(at("27 0 0"), at("0"));
  EXPECT_LT(at("27 0 0"), at("42 values"));
}

TEST_F(ViewExports, ViewCommands) {
  VmWord doc = LoadManual();
  VmWord window = Open(doc, 0, 0, 0x0080);
  wnd::PumpMessages();
  DocView* view = DocViewOf(window);
  engine_.Listen(VM_EV_VIEW_CHANGED);
  // Drops the events of the opening, so that the next check sees those of the unknown commands
  // alone.
  engine_.ClearRecords();
  EXPECT_EQ(VmViewCommand(window, 12), 0);
  // The lower 32 bits of this code are 0, and 0 is a valid command, so a code cut to 32 bits would
  // wrongly be carried out.
  EXPECT_EQ(VmViewCommand(window, VmWord{1} << 33), 0);
  wnd::PumpMessages();
  EXPECT_TRUE(engine_.Events().empty()) << "an unknown code does nothing";
  EXPECT_EQ(VmViewCommand(window, 5), 1);
  EXPECT_TRUE(view->IsPosVisible(static_cast<int32_t>(VmGetDocLength(doc)) - 1)) << "the last page";
  EXPECT_EQ(VmViewCommand(window, 0), 1);
  EXPECT_EQ(view->FirstVisiblePos(), 0);
  // These are the commands that step between hits, and this view has no marks.
  for (VmWord code = 6; code <= 9; ++code) EXPECT_EQ(VmViewCommand(window, code), 0) << code;
  EXPECT_EQ(VmViewCommand(0x7777, 3), 0) << "no view";

  // A line down tells the host once, when the moved view has been painted.
  wnd::PumpMessages();
  engine_.ClearRecords();
  EXPECT_EQ(VmViewCommand(window, 3), 1);
  // The event belongs to the paint, not to the command, so it has to wait for the messages to be
  // pumped.
  EXPECT_TRUE(engine_.Events().empty()) << "nothing before the repaint";
  wnd::PumpMessages();
  EXPECT_EQ(EventNumbers(), std::vector<VmWord>{VM_EV_VIEW_CHANGED});
  EXPECT_GT(view->FirstVisiblePos(), 0);

  // The history steps also for a window without a view.
  VmWord bare = MakeWindow();
  // The history is not tied to the window the place was left in: the way back works through a
  // window that never had a view.
  EXPECT_EQ(VmViewCommand(bare, 10), 1) << "the place left by going to the end";
  EXPECT_EQ(VmViewCommand(bare, 11), 1) << "and forward again";
}

// A command whose own events empty the view (its document's views closed from the history
// event, the view left open on nothing) answers 0, as one whose events close it does.
TEST_F(ViewExports, ACommandWhoseEventsEmptiedTheViewAnswers0) {
  VmWord doc = LoadManual();
  VmWord window = Open(doc, 0, 0, VM_VIEW_HISTORY);
  wnd::PumpMessages();
  // Holds -1 until the first history event, so the listener closes the views once even if the
  // event comes again.
  VmWord closed = -1;
  engine_.Listen(VM_EV_HISTORY_STATE, [&](const RecordedEvent&) -> VmWord {
    if (closed == -1) closed = VmCloseDocViews(doc);
    return 0;
  });
  // Going to the end leaves a place in the history, which tells the host (26).
  EXPECT_EQ(VmViewCommand(window, VM_VIEWCMD_BOTTOM), 0);
  // The listener above refers to the local variable, so it is replaced before the test ends and
  // teardown can raise the event again.
  engine_.Listen(VM_EV_HISTORY_STATE, 0);
  EXPECT_EQ(closed, 1) << "the command raised no history event";
  // The view object must survive while its display goes, the state in which the command's answer
  // is decided.
  ASSERT_NE(DocViewOf(window), nullptr) << "the view was closed, not emptied";
  EXPECT_EQ(DocViewOf(window)->Display(), nullptr);
}

// The hit commands go from mark to mark: first, last, and one back or on from what is shown.
TEST_F(ViewExports, HitCommandsStepOverTheMarks) {
  VmWord window = Open(LoadManual());
  wnd::PumpMessages();
  DocView* view = DocViewOf(window);
  // Marks the hits without moving the view, so it stays at the top and the steps below start from
  // a known place.
  ASSERT_EQ(view->FindText("Torque", DocView::kFindNoMove), 3);
  std::vector<int32_t> marks;
  // The marks come back as a more general type, and the cast to RangeList is needed to walk them
  // in order.
  auto& list = static_cast<RangeList&>(view->Marks());
  for (RangeItem* mark = list.FirstItem(); mark; mark = mark->NextItem())
    marks.push_back(mark->Start());
  ASSERT_EQ(marks.size(), 3u);
  // From the last mark, two steps back reach marks 1 and 0, one step on reaches 1, the jump to the
  // first gives 0, and two steps on end at 2.
  struct Step {
    VmWord code;
    size_t shown;  // the mark the view shows afterwards
  } steps[] = {{9, 2}, {7, 1}, {7, 0}, {8, 1}, {6, 0}, {8, 1}, {8, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    EXPECT_EQ(VmViewCommand(window, step.code), 1);
    EXPECT_TRUE(view->IsPosVisible(marks[step.shown])) << step.shown;
    // Needs a manual whose three hits lie more than a window apart. With two hits in view at once,
    // the test could not tell which one was reached.
    for (size_t other = 0; other < marks.size(); ++other) {
      if (other != step.shown) {
        EXPECT_FALSE(view->IsPosVisible(marks[other])) << other;
      }
    }
  }
  EXPECT_EQ(VmViewCommand(window, 8), 0) << "none after the last";
  EXPECT_EQ(VmViewCommand(window, 6), 1);
  EXPECT_EQ(VmViewCommand(window, 7), 0) << "none before the first";
}

// The host hears the selection state only when it changes: several ranges 2, one range 1, none 0.
TEST_F(ViewExports, SelectionStateChangesTellTheHost) {
  VmWord window = Open(LoadManual());
  wnd::PumpMessages();
  DocView* view = DocViewOf(window);
  // Shared with the listener, which still hears the view let go of its marks at teardown.
  auto heard = std::make_shared<std::vector<VmWord>>();
  std::vector<VmWord>& states = *heard;
  engine_.Listen(VM_EV_SELECTION_STATE, [heard, window](const RecordedEvent& event) {
    // Takes only reports of this window whose second value is 0; anything else is not part of the
    // sequence being checked.
    if (event.object == window && event.b == 0) heard->push_back(event.a);
    return VmWord{0};
  });
  struct Step {
    const char* what;
    void (*act)(DocView&);
    // An empty list means that no event may come: going from one range to another keeps the state
    // at 1, and clearing twice keeps it at 0.
    std::vector<VmWord> heard;
  } steps[] = {
      {"a search with many hits", [](DocView& v) { v.FindText("Paragraph", DocView::kFindNoMove); }, {2}},
      {"one range", [](DocView& v) { v.SelectRange(10, 20); }, {1}},
      {"another range", [](DocView& v) { v.SelectRange(30, 40); }, {}},
      {"clearing", [](DocView& v) { v.ClearSelection(); }, {0}},
      {"clearing again", [](DocView& v) { v.ClearSelection(); }, {}},
  };
  for (const Step& step : steps) {
    states.clear();
    step.act(*view);
    EXPECT_EQ(states, step.heard) << step.what;
  }
}

// A newly started engine has left no places yet, so neither direction has anywhere to go.
TEST_F(ViewExports, EmptyHistoryTakesNoStep) {
  VmWord window = MakeWindow();
  EXPECT_EQ(VmViewCommand(window, 10), 0);
  EXPECT_EQ(VmViewCommand(window, 11), 0);
}

TEST_F(ViewExports, ClosingAViewTellsTheHost) {
  VmWord doc = LoadManual();
  VmWord window = Open(doc);
  engine_.Listen(VM_EV_VIEW_CHANGED);
  // Listens for the graphic view's event as well, so a report of the wrong kind would appear in
  // the list.
  engine_.Listen(VM_EV_GRAPHIC_VIEW_CHANGED);
  engine_.ClearRecords();
  EXPECT_EQ(VmCloseView(window), 1);
  EXPECT_EQ(EventNumbers(), std::vector<VmWord>{VM_EV_VIEW_CHANGED});
  EXPECT_EQ(VmGetViewKind(window), 0);
  // The use that remains is the test's own, from loading the manual.
  EXPECT_EQ(VmGetLockCount(doc), 1) << "the view's use went with it";
  VmWord tree = MakeWindow();
  new KindView(engine_.Context()->Windows().FindOrCreate(tree, 0, 1), ViewKind::kTree);
  engine_.ClearRecords();
  EXPECT_EQ(VmCloseView(tree), 1);
  EXPECT_TRUE(engine_.Events().empty()) << "a tree view raises nothing";
  EXPECT_EQ(VmCloseView(0x7777), 0);
}

TEST_F(ViewExports, RefreshesNeedLiveHandles) {
  VmWord doc = LoadManual();
  VmWord ssh = VmLoadDocSsh(doc, 0, nullptr, 0);
  VmWord nav = VmLoadDocNav(doc, 0, nullptr, 0);
  // One view shows the document, the sheet and the navigator, so the three refreshes each have a
  // view to work on.
  Open(doc, ssh, nav);
  struct Case {
    const char* what;
    VmWord (*refresh)(VmWord);
    VmWord handle;
  } cases[] = {
      {"document", VmRefreshDocViews, doc},
      {"style sheet", VmRefreshSshViews, ssh},
      {"navigator", VmRefreshNavViews, nav},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.refresh(c.handle), 1) << c.what;
    EXPECT_EQ(c.refresh(12345), 0) << c.what;
    // A live handle of another kind must be refused too: the document call gets the sheet, the
    // other two get the document.
    EXPECT_EQ(c.refresh(c.handle == doc ? ssh : doc), 0) << c.what << " of another kind";
  }
}

// A changed sheet file shows after a reload and a refresh, at the same place; the old file gives
// the old image back exactly.
TEST_F(ViewExports, RefreshingASheetsViewsShowsItsReloadedFile) {
  VmWord doc = LoadManual();
  VmWord ssh = VmLoadDocSsh(doc, 0, nullptr, 0);
  VmWord window = Open(doc, ssh);
  // Moves down a line first, so that keeping the place can be told from going back to the top.
  EXPECT_EQ(VmViewCommand(window, 3), 1);
  const std::vector<uint32_t> before = Image(window);
  DocView* view = DocViewOf(window);
  const int32_t top = view->TopPos();
  ASSERT_GT(top, 0);

  const std::string file = Home() + "manual.ssh";
  const std::string original = ReadWholeFile(file);
  auto rewrite = [&](const std::string& content) {
    // The stream is a temporary, closed at the end of this statement, so the whole content is on
    // disk before the reload reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    EXPECT_EQ(VmReloadSsh(ssh), 1);
    // The reload renews the sheet and the refresh lays its views out again, so it has to come
    // second.
    EXPECT_EQ(VmRefreshSshViews(ssh), 1);
    return Image(window);
  };
  std::string coloured = original;
  const std::string title = "<STYLE TAG=\"TITLE\">";
  // Goes in directly behind the start tag of the TITLE style, inside the element, so titles change
  // colour while the text keeps its place.
  coloured.insert(coloured.find(title) + title.size(), "<FONT-COLOR V=\"Red\">");
  EXPECT_NE(rewrite(coloured), before);
  EXPECT_EQ(view->TopPos(), top);
  EXPECT_EQ(rewrite(original), before);
  EXPECT_EQ(view->TopPos(), top);
}

// Opens the manual with its navigator and lets a test put boxes with fixed answers in front of the
// real ones. An answer of 0 passes the question on, 1 answers it and -1 ends the search.
class NavigatorQueries : public ViewExports {
 protected:
  void SetUp() override {
    ViewExports::SetUp();
    doc_ = LoadManual();
    window_ = Open(doc_, 0, 1);
    document_ = Doc(doc_);
    entry_ = document_->Root()->FirstChild()->NextSibling();  // the first SECTION
    display_ = DocViewOf(window_)->Display();
  }
  // Asked before the display's own entries, in the order added.
  EntryBox* AddBox(int answer) {
    // The box lives in the display's arena, so a test keeps the plain pointer and does not delete
    // it.
    auto* box = new (*display_->BoxArena()) EntryBox(answer, entry_);
    // Remembered at the first call, so later boxes go before the same real box and thus behind
    // those added earlier. With a real box S, adding A and then B gives A, B, S.
    if (!firstOwn_) firstOwn_ = display_->FirstBox();
    if (firstOwn_) display_->InsertBefore(firstOwn_, box);
    else display_->Append(box);
    return box;
  }
  VmWord TagAt(ElemNode* element) { return Handles().RegisterTag(document_, element); }

  VmWord doc_ = 0;
  VmWord window_ = 0;
  SgmlDoc* document_ = nullptr;
  ElemNode* entry_ = nullptr;
  DisplayNode* display_ = nullptr;
  LayoutBox* firstOwn_ = nullptr;
};

// The manual's navigator makes its sections the top-level entries, their chapters below them.
TEST_F(NavigatorQueries, TheSectionsAreTheEntries) {
  VmWord flags = 99, level = 99, count = 99;
  VmWord first = VmNavFirstEntry(window_, &flags, &level, &count);
  ASSERT_NE(first, 0);
  // The steps below move the cursor behind the handle instead of making a new one, so this pointer
  // can be read again after them.
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(first));
  EXPECT_EQ(cursor->Current(), entry_);
  EXPECT_EQ((std::vector<VmWord>{flags, level, count}), (std::vector<VmWord>{0, 0, 0}));
  EXPECT_EQ(VmNavNextEntry(window_, first, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(cursor->Current(), entry_->NextSibling());
  EXPECT_EQ(VmNavPrevEntry(window_, first, nullptr, nullptr, nullptr), 1);
  // The step back has returned to the first section, so there is nothing further in that
  // direction.
  EXPECT_EQ(VmNavPrevEntry(window_, first, nullptr, nullptr, nullptr), 0) << "none before the first";
  // The fourth section holds a chapter: its child entry, then back to its parent.
  ElemNode* fourth = entry_->NextSibling()->NextSibling()->NextSibling();
  VmWord tag = TagAt(fourth);
  EXPECT_EQ(VmNavFirstChildEntry(window_, tag, nullptr, &level, nullptr), 1);
  // Top-level entries have level 0, so a child of one has level 1.
  EXPECT_EQ(level, 1);
  EXPECT_EQ(std::string(Handles().LookupTagHandle(HandleFromWord(tag))->Current()->TypeNameText()), "CHAPTER");
  EXPECT_EQ(VmNavParentEntry(window_, tag, &flags, &level, nullptr), 1);
  EXPECT_EQ(Handles().LookupTagHandle(HandleFromWord(tag))->Current(), fourth);
  EXPECT_EQ(VmNavExpandEntry(window_, tag, 1, 1), 1);
  EXPECT_EQ(VmNavLocateEntry(window_, tag, &flags, nullptr, nullptr), 1);
  EXPECT_EQ(flags, 1) << "expanded";
  // The root lies in no entry.
  VmWord root = TagAt(document_->Root());
  EXPECT_EQ(VmNavLocateEntry(window_, root, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(VmNavExpandEntry(window_, root, 1, 0), 0);
}

TEST_F(NavigatorQueries, TheFirstBoxAnswering1FillsTheRecord) {
  EntryBox* passing = AddBox(0);
  AddBox(1);
  VmWord tag = TagAt(document_->Root());
  VmWord flags = 0, level = 0, count = 0;
  EXPECT_EQ(VmNavLocateEntry(window_, tag, &flags, &level, &count), 1);
  // Asked from the root, the handle itself now stands at the entry the box named.
  EXPECT_EQ(Handles().LookupTagHandle(HandleFromWord(tag))->Current(), entry_);
  EXPECT_EQ((std::vector<VmWord>{flags, level, count}), (std::vector<VmWord>{3, 2, 7}));
  // The box that passed was asked exactly once, before the one that answered.
  EXPECT_EQ(passing->kinds, std::vector<int>{kNavQueryEntry});
  EXPECT_EQ(VmNavParentEntry(window_, tag, nullptr, nullptr, nullptr), 1) << "null addresses";

  VmWord first = VmNavFirstEntry(window_, nullptr, nullptr, nullptr);
  // The first entry comes back as a tag handle of its own; no handle is passed in to be moved.
  EXPECT_EQ(VmGetHandleKind(first), VM_KIND_HTAG);
  EXPECT_EQ(Handles().LookupTagHandle(HandleFromWord(first))->Current(), entry_);

}

TEST_F(NavigatorQueries, ACursorAtAGapStaysThere) {
  doc_ = VmLoadDocText("<!DOCTYPE A [<!ELEMENT A - - (#PCDATA|B)*><!ELEMENT B - - (#PCDATA)>]>"
                       "<A>x<B>y</B>z</A>",
                       nullptr, nullptr, 0, nullptr, 0);
  window_ = Open(doc_, 0, 1);
  document_ = Doc(doc_);
  entry_ = document_->Root()->FirstChild();
  display_ = DocViewOf(window_)->Display();
  // This box would answer any query with 1, so the 0 below can only come from the cursor being at
  // a gap.
  AddBox(1);
  TreeCursor gap(document_, document_->Root());
  ASSERT_TRUE(gap.MoveDown());
  ASSERT_TRUE(gap.OnGap());
  VmWord tag = Handles().RegisterTag(gap);
  VmWord flags = 99;
  EXPECT_EQ(VmNavNextEntry(window_, tag, &flags, nullptr, nullptr), 0);
  EXPECT_TRUE(Handles().LookupTagHandle(HandleFromWord(tag))->OnGap());
  // A query that finds nothing leaves the host's variable as it was.
  EXPECT_EQ(flags, 99);
  EXPECT_EQ(VmNavLocateEntry(window_, TagAt(entry_), &flags, nullptr, nullptr), 1)
      << "the same boxes answer for an element";
}

TEST_F(NavigatorQueries, ABoxAnsweringMinus1EndsTheSearch) {
  AddBox(-1);
  // Would answer 1 if it were asked, so the 0 shows that the search ended at the box before it.
  AddBox(1);
  VmWord tag = TagAt(document_->Root());
  EXPECT_EQ(VmNavLocateEntry(window_, tag, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Handles().LookupTagHandle(HandleFromWord(tag))->Current(), document_->Root());
  EXPECT_EQ(VmNavFirstEntry(window_, nullptr, nullptr, nullptr), 0);
}

TEST_F(NavigatorQueries, ACursorOfAnotherDocumentFindsNothing) {
  // Ready to answer 1, so the refusal has to come from the tag belonging to a document the view
  // does not show.
  AddBox(1);
  VmWord other = VmLoadDoc((Home() + "plain.sgm").c_str(), nullptr, 0, nullptr, 0);
  SgmlDoc* plain = Doc(other);
  VmWord tag = Handles().RegisterTag(plain, plain->Root());
  EXPECT_EQ(VmNavLocateEntry(window_, tag, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Handles().LookupTagHandle(HandleFromWord(tag))->Current(), plain->Root());
  EXPECT_EQ(VmNavExpandEntry(window_, tag, 1, 0), 0);
}

TEST_F(NavigatorQueries, ExpandRepaintsOnlyWithItsFlag) {
  EntryBox* box = AddBox(1);
  VmWord tag = TagAt(entry_);
  // Clears the paints left from the opening, so the count inside the loop belongs to the call just
  // made.
  wnd::PumpMessages();
  for (VmWord repaint : {VmWord{0}, VmWord{1}}) {
    // The first round expands without a repaint (1, 0), the second collapses with one (0, 1). The
    // box must therefore hear expand, then collapse.
    EXPECT_EQ(VmNavExpandEntry(window_, tag, 1 - repaint, repaint), 1);
    EXPECT_EQ(wnd::PumpMessages() > 0, repaint == 1) << repaint;
  }
  EXPECT_EQ(box->kinds, (std::vector<int>{kNavExpand, kNavCollapse}));
}

TEST_F(ViewExports, WindowMessagesGoToTheView) {
  VmWord window = Open(LoadManual());
  wnd::ClearDefWindowProcLog();
  wnd::KeepDefWindowProcLog(true);
  VmWord result = 0;
  // The view takes the scroll message, so the answer is not 0 and the default procedure is never
  // reached.
  EXPECT_NE(VmHookWindowMessage(window, wnd::kWmVScroll, wnd::kSbLineDown, 0, &result), 0);
  EXPECT_TRUE(wnd::DefWindowProcLog().empty());

  VmWord bare = MakeWindow();
  // Without a view the message counts as not handled, and the address for the result may be null.
  EXPECT_EQ(VmHookWindowMessage(bare, wnd::kWmVScroll, wnd::kSbLineDown, 0, nullptr), 0);
  const VmWord byDefault = wnd::DefWindowProc(bare, kUserMessage, 0, 0);
  EXPECT_EQ(VmWindowProc(bare, kUserMessage, 0, 0), byDefault);
  EXPECT_FALSE(wnd::DefWindowProcLog().empty());
  // The log belongs to the window layer and not to the fixture, so the test that switched it on
  // also switches it off.
  wnd::KeepDefWindowProcLog(false);
}

}  // namespace
}  // namespace vm::test
