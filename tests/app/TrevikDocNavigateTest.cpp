// The Navigate and View commands on the engine double: scrolling, zoom, text size, the location
// text, the navigator cursor, the status panes and help.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MainFrame.h"
#include "NavigateFixture.h"
#include "TrevikIds.h"
#include "ViewCommands.h"
#include "ZoomWnd.h"
#include "afx/ToolBar.h"
#include "sys/Process.h"
#include "wnd/Messages.h"

namespace trevik::test {
namespace {

using Lines = std::vector<std::string>;

// Runs the navigate, view and help commands against the engine double and compares the engine
// calls they leave in its log. Tests on the fixture start with a vehicle, usually show a document
// in pane 3, remember the log's length and then issue a command through the frame or call the
// document directly. Calls then gives the arguments of the matching lines after that mark, so a
// table row can state the exact sequence expected, an empty one included. Menu entries, toolbar
// buttons, status panes and message boxes are checked beside the log. Clocks and launchers
// replaced for a test are put back at its end.
class NavigateTest : public NavigateFixture {};

TEST_F(NavigateTest, ScrollCommandsIssueTheirViewCommands) {
  StartWithVehicle();
  size_t mark = Log().size();
  // Called directly because the menu entries are disabled without a document; the method itself
  // must hold back as well.
  Doc().OnBottom();
  EXPECT_EQ(Calls(mark, "VmViewCommand"), Lines{}) << "no document, nothing to scroll";
  const unsigned scrolls[] = {kIdTop, kIdPageUp, kIdLineUp, kIdLineDown, kIdPageDown, kIdBottom};
  for (unsigned command : scrolls) EXPECT_FALSE(Frame().MenuEntryOf(command).enabled) << command;
  Show("section.tree");
  for (unsigned command : scrolls) EXPECT_TRUE(Frame().MenuEntryOf(command).enabled) << command;
  struct Case {
    unsigned command;
    Lines viewCommands;
  } cases[] = {
      {kIdTop, {"0"}},      {kIdPageUp, {"1"}},   {kIdLineUp, {"2"}},
      {kIdLineDown, {"3"}}, {kIdPageDown, {"4"}}, {kIdBottom, {"5"}},
  };
  for (const Case& c : cases) {
    mark = Log().size();
    EXPECT_TRUE(Frame().OnCommand(c.command)) << c.command;
    // Each command gives one view command addressed to the document pane, numbered from 0 for the
    // top to 5 for the bottom.
    EXPECT_EQ(Calls(mark, "VmViewCommand", Hex(Pane(3))), c.viewCommands) << c.command;
  }
}

// Page Down and Page Up are accelerators: they scroll the document pane whichever pane has the
// focus, the navigator's after a click there included.
TEST_F(NavigateTest, PageKeysScrollTheDocumentPaneWhicheverPaneIsActive) {
  StartWithVehicle();
  Show("section.tree");
  for (int active : {1, 2, 3}) {
    // Pane 3 is included as the ordinary case; with 1 and 2 active, the calls must still carry the
    // handle of pane 3.
    Frame().ActivatePane(active);
    for (auto [key, viewCommand] : {std::pair{vm::wnd::kVkNext, "4"}, std::pair{vm::wnd::kVkPrior, "1"}}) {
      size_t mark = Log().size();
      // The key goes in through the accelerator table, not as a command, so the key binding is
      // tested too. The expected numbers are those of the Page Down and Page Up menu commands.
      EXPECT_TRUE(Frame().TranslateAccelerator(key, 0));
      EXPECT_EQ(Calls(mark, "VmViewCommand", Hex(Pane(3))), Lines{viewCommand}) << "pane " << active;
    }
  }
}

TEST_F(NavigateTest, AShownTargetIsAdjustedForItsType) {
  StartWithVehicle();
  Show("section.tree");
  struct Case {
    const char* firstVisible;
    int type;
    Lines viewCommands;
  } cases[] = {
      {"ROOT DESCENDANT (1 ROW)", 7, {"2", "2"}},  // a table's row: its head comes into view
      {"ROOT DESCENDANT (1 PARA)", 7, {}},
      {"ROOT DESCENDANT (1 ROW)", 5, {"0", "0"}},  // a specification from its top
      {"ROOT", 0, {}},                              // the root has no parent
  };
  for (const Case& c : cases) {
    // The double has no real layout, so it is told which element is the first visible one.
    ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), c.firstVisible, nullptr));
    Doc().SetDocType(c.type);
    size_t mark = Log().size();
    // The type outweighs the element: the same ROW gets two line-ups for type 7, but two jumps to
    // the top for type 5. The root must pass through without a call, as there is no parent to look
    // at.
    Doc().AdjustShownTarget();
    EXPECT_EQ(Calls(mark, "VmViewCommand", Hex(Pane(3))), c.viewCommands) << c.firstVisible;
  }
}

// A zoom first goes back to level 256, then takes the steps of the wanted size: -2 for 25, -1 for
// 50, none for 100, 1 for 200 and 2 for 400. From 512 to 25 that is -2 back to 256 and -2 more;
// from 192 to 400 it is 1 and then 2.
TEST_F(NavigateTest, ZoomNormalisesThenStepsAndRetargetsTheButtons) {
  StartWithVehicle();
  Show("section.tree");
  struct Case {
    VmWord level;  // 0: no graphic shown
    unsigned command;
    Lines steps;
    unsigned in, out;
  } cases[] = {
      {256, kIdZoom200, {"1"}, kIdZoom400, kIdZoom100},
      {128, kIdZoom100, {"2"}, kIdZoom200, kIdZoom50},
      {512, kIdZoom25, {"-2", "-2"}, kIdZoom50, kIdZoom25},
      {384, kIdZoom50, {"-1", "-1"}, kIdZoom100, kIdZoom25},
      {192, kIdZoom400, {"1", "2"}, kIdZoom400, kIdZoom200},
      {300, kIdZoom400, {"-1", "2"}, kIdZoom400, kIdZoom200},      // off the grid, above 256
      {100, kIdZoom50, {"2", "1", "-1"}, kIdZoom100, kIdZoom25},  // off the grid, below 256
      {0, kIdZoom200, {}, kIdZoom200, kIdZoom50},                  // nothing to zoom
  };
  vm::afx::ToolBar* bar = Frame().GetToolBar(kIdrMainFrame);
  ASSERT_NE(bar, nullptr);
  for (const Case& c : cases) {
    CloseWindowView(Pane(2));
    // Pane and buttons are reset for each row. In the last row, with no graphic, the buttons must
    // keep exactly these values.
    Doc().RetargetZoomButtons(kIdZoom200, kIdZoom50);
    if (c.level) {
      // The figure's entity comes from the document in pane 3, while the figure itself is shown in
      // pane 2.
      CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
      CEngineHandle entity(CallVmFindDocEnt(doc.Get(), "fig1"));
      ASSERT_TRUE(CallVmShowGraphic(Pane(2), entity.Get(), c.level, 10, 20, 0));
    }
    size_t mark = Log().size();
    Doc().OnZoom(c.command);
    // The position 10 20 given when the figure was shown must come back with every zoom step, so
    // zooming keeps the place in view.
    EXPECT_EQ(Calls(mark, "VmZoomGraphicSteps", Hex(Pane(2)) + " 10 20"), c.steps) << c.level;
    // Items 18 and 19 are the zoom-in and zoom-out buttons, which take the next larger and next
    // smaller size. At the ends they stay put: after 400 the first still says 400, after 25 the
    // second still says 25.
    EXPECT_EQ(bar->GetItemId(18), c.in) << c.level;
    EXPECT_EQ(bar->GetItemId(19), c.out) << c.level;
    for (unsigned command : {kIdZoom25, kIdZoom50, kIdZoom100, kIdZoom200, kIdZoom400}) {
      vm::afx::MenuEntry entry = Frame().MenuEntryOf(command);
      EXPECT_TRUE(entry.enabled);
      // The commands stay enabled without a graphic, but none of them is checked then.
      EXPECT_EQ(entry.checked, c.level && command == c.command ? 1 : 0) << c.level << " " << command;
    }
  }
  const size_t before = Log().size();
  SetGraphicZoomPercent(Pane(2), 12);
  EXPECT_EQ(Calls(before, "VmZoomGraphicSteps"), Lines{}) << "no graphic after the last case";
}

// Without a figure in the graphics pane the zoom commands act on the zoom window's, which then
// fits its size to it; with a zoom window open its figure's level is the one checked.
TEST_F(NavigateTest, ZoomFallsBackToTheZoomWindowsFigure) {
  StartWithVehicle();
  Show("section.tree");
  CEngineHandle figure = Element("ROOT DESCENDANT (1 ILLUS)");
  ASSERT_EQ(OpenZoomWindow(Pane(3), &figure, 100), 1);
  const VmHWnd zoom = ZoomWindowHandle();
  CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
  CEngineHandle entity(CallVmFindDocEnt(doc.Get(), "fig1"));
  // The graphics pane gets a different level from the zoom window, so a check mark on 100 can come
  // only from the zoom window.
  ASSERT_TRUE(CallVmShowGraphic(Pane(2), entity.Get(), 512, 0, 0, 0));
  EXPECT_EQ(Frame().MenuEntryOf(kIdZoom100).checked, 1) << "the zoom window's level";
  EXPECT_EQ(Frame().MenuEntryOf(kIdZoom400).checked, 0);

  // The graphics pane comes first as the target of a zoom; it has to be emptied before the command
  // falls through to the zoom window.
  CloseWindowView(Pane(2));
  ::setenv("ENGINE_DOUBLE_HANDLES", "202", 1);
  size_t mark = Log().size();
  Doc().OnZoom(kIdZoom200);
  // The window was opened at 100, so no step back to 256 is needed and 200 takes a single step.
  EXPECT_EQ(Calls(mark, "VmZoomGraphicSteps", Hex(zoom) + " 0 0"), Lines{"1"});
  EXPECT_EQ(Calls(mark, "VmHookWindowMessage", Hex(zoom)), Lines{"202 0 0"}) << "a button release";
  vm::afx::ToolBar* bar = Frame().GetToolBar(kIdrMainFrame);
  EXPECT_EQ(bar->GetItemId(18), kIdZoom400);
  EXPECT_EQ(bar->GetItemId(19), kIdZoom100);
  EXPECT_EQ(Frame().MenuEntryOf(kIdZoom200).checked, 1);
  CloseZoomWindow();
}

TEST_F(NavigateTest, TwelvePercentIsThreeStepsDown) {
  StartWithVehicle();
  Show("section.tree");
  CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
  CEngineHandle entity(CallVmFindDocEnt(doc.Get(), "fig1"));
  ASSERT_TRUE(CallVmShowGraphic(Pane(2), entity.Get(), 256, 0, 0, 0));
  size_t mark = Log().size();
  // The level is already 256, so the three steps down stand alone in the log, with no normalising
  // step before them.
  SetGraphicZoomPercent(Pane(2), 12);
  EXPECT_EQ(Calls(mark, "VmZoomGraphicSteps", Hex(Pane(2)) + " 0 0"), Lines{"-3"});
}

// A step that would pass a bound is dropped, not cut to fit: 36 would become 38, above 37, and 6
// would become 4, below 5, so neither writes anything. A fraction is lost before the step, which
// is how 12.5 becomes 14. An unset size cannot be stepped, but Normal Size still writes 12.
TEST_F(NavigateTest, TextSizeStepsByTwoAndStopsAtItsBounds) {
  StartWithVehicle();
  Show("section.tree");
  struct Case {
    const char* size;  // null: not set
    unsigned command;
    const char* written;  // null: nothing written
  } cases[] = {
      {"35", kIdTextLarger, "37"}, {"37", kIdTextLarger, nullptr}, {"36", kIdTextLarger, nullptr},
      {"12", kIdTextLarger, "14"}, {"12.5", kIdTextLarger, "14"}, {"7", kIdTextSmaller, "5"},
      {"5", kIdTextSmaller, nullptr}, {"6", kIdTextSmaller, nullptr}, {nullptr, kIdTextLarger, nullptr},
      {nullptr, kIdTextSmaller, nullptr}, {"20", kIdNormalSize, "12"}, {nullptr, kIdNormalSize, "12"},
  };
  for (const Case& c : cases) {
    EngineDoubleSetStyleProp("SERVINFO", 1, 7, c.size);
    // Starting from pane 1 shows that the command brings the document pane back, even in the rows
    // that write nothing.
    Frame().ActivatePane(1);
    size_t mark = Log().size();
    EXPECT_TRUE(Frame().OnCommand(c.command));
    Lines written = Calls(mark, "VmSetStyleProps");
    // The text of the first call is read next, so a wrong count has to stop the test here.
    ASSERT_EQ(written.size(), c.written ? 1u : 0u) << (c.size ? c.size : "unset") << " " << c.command;
    if (c.written) {
      EXPECT_NE(written[0].find("SERVINFO 1.7=" + std::string(c.written)), std::string::npos) << written[0];
      // A written size must be followed by a single refresh of the views, without which they would
      // keep the old style.
      EXPECT_EQ(Calls(mark, "VmRefreshSshViews").size(), 1u);
    }
    EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(3)) << "the document pane is active again";
  }
  // The profile changes while the application runs, and the next command already goes by it. A
  // base value of 0 counts as not set.
  WriteProfile("BaseValue=0\n");
  size_t mark = Log().size();
  Frame().OnCommand(kIdNormalSize);
  EXPECT_EQ(Calls(mark, "VmSetStyleProps"), Lines{}) << "no base size";
}

// The text is system and group number joined, a dash, then the section. A missing section leaves
// the dash at the end, as in "5-" and "67-"; with nothing found the text is empty.
TEST_F(NavigateTest, LocationTextNamesSystemGroupAndSection) {
  StartWithVehicle();
  struct Case {
    const char* file;
    const char* from;
    const char* text;
  } cases[] = {
      {"section.tree", "ROOT", "10-1"},
      {"section.tree", "ROOT CHILD (2)", "23-4"},  // a SYSTEM element does not follow itself
      {"section.tree", "ROOT DESCENDANT (1 PARA)", "23-4"},
      {"section.tree", "ROOT DESCENDANT (2 PARA)", ""},
      {"short.tree", "ROOT", "5-"},
      {"short.tree", "ROOT CHILD (3)", "67-"},
      {"brakes.tree", "ROOT", ""},
  };
  for (const Case& c : cases) {
    // The file is loaded without being shown, so the result depends on the element passed in and
    // not on what a pane displays.
    CEngineHandle doc(LoadDocFile(File(c.file), 0, false));
    CEngineHandle from;
    from.SetRoot(doc.Get());
    ASSERT_TRUE(from.MoveTo(c.from)) << c.from;
    EXPECT_EQ(Doc().GetLocationText(from), c.text) << c.file << " " << c.from;
    // The result is also stored in the document. The empty rows come after filled ones, so an old
    // text must be overwritten and not kept.
    EXPECT_EQ(Doc().LocationText(), c.text);
  }
}

TEST_F(NavigateTest, TheCursorFollowsTheShownSectionAndItsBlock) {
  StartWithVehicle();
  Frame().OnCommand(kIdTextNavigator);  // the cursor's entry is shown in the navigator pane
  Show("section.tree");
  // Opened on a step inside the Remove block: the block sets type 7 and its NAME "ri".
  CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
  CEngineHandle start = Element("ROOT DESCENDANT (1 PARA)");
  // The view is opened again with the PARA as both start and position, which puts it inside the
  // Remove block.
  ShowDocInWindow(Pane(3), doc.Get(), 0, 0, 0, &start, &start, Doc().DisplayOptions());
  struct Case {
    int type;
    const char* location;
    int typeAfter;
    const char* entry;
  } cases[] = {
      {7, "", 7, "TITLE:Front Brake Pads"},
      {3, "", 7, "TITLE:Front Brake Pads"},
      {6, "", 6, "SUBGRP:Front Brake PadsFront Brake Pads"},  // no block asked for
      {6, "10-1", 6, "SUBGRP:Front Brake PadsFront Brake Pads"},
  };
  for (const Case& c : cases) {
    // The cursor goes back to the root for each row, so an entry left by the row before cannot
    // pass as a result.
    Doc().NavCursor().SetTo(NavElement("ROOT"));
    Doc().SetDocType(c.type);
    size_t mark = Log().size();
    Doc().SyncNavigatorCursor(c.location, "");
    // Types 7 and 3 both end as 7, the type of the block. Type 6 asks for no block and is left
    // alone, and the cursor then stops at the SUBGRP above the title.
    EXPECT_EQ(Doc().DocType(), c.typeAfter) << c.type;
    EXPECT_EQ(Describe(Doc().NavCursor().Handle()), c.entry) << c.type;
    // The double shows an element's own text only.
    const std::string entry = c.entry;
    // The expected text is cut just after the colon: "TITLE:Front Brake Pads" becomes "TITLE:",
    // followed by the three arguments.
    EXPECT_EQ(Calls(mark, "VmShowTagInView", Hex(Pane(1))),
              Lines{entry.substr(0, entry.find(':') + 1) + " 1 1 1"});
  }
}

TEST_F(NavigateTest, StatusPanesShowLocationDateAndTime) {
  StartWithVehicle();
  // A fixed clock makes the texts predictable. Months count from 0, so 2 is March, and tm_isdst of
  // -1 lets mktime settle daylight saving, which keeps the hour at 9 in the local zone.
  StatusClock previous = SetStatusClock([] {
    std::tm fixed{};
    fixed.tm_year = 2026 - 1900;
    fixed.tm_mon = 2;
    fixed.tm_mday = 5;
    fixed.tm_hour = 9;
    fixed.tm_min = 7;
    fixed.tm_isdst = -1;
    return std::mktime(&fixed);
  });
  Frame().OnIdle();
  // Held by reference, so the checks after the second idle pass read the updated texts.
  const auto& panes = Frame().GetStatusBar()->Panes();
  EXPECT_EQ(panes[4].text, std::string(31, ' ')) << "no document: the pane keeps its text";
  EXPECT_EQ(panes[5].text, "05-03-2026");
  EXPECT_EQ(panes[6].text, "9:07");
  Show("section.tree");
  size_t mark = Log().size();
  Frame().OnIdle();
  EXPECT_EQ(panes[4].text, "10-1");
  EXPECT_EQ(Calls(mark, "VmLoadDoc"), Lines{}) << "idle loads nothing";
  // Idle runs again and again, so working out the location may ask for the document once a pass
  // and must not load anything.
  EXPECT_EQ(Calls(mark, "VmGetViewDoc", Hex(Pane(3))).size(), 1u) << "one location text a pass";
  // The clock is set by a free function and would otherwise stay fixed for the tests that follow.
  SetStatusClock(previous);
}

TEST_F(NavigateTest, FullScreenWidensTheFigureColumnForProceduresAndHidesItForOthers) {
  StartWithVehicle();
  Show("section.tree");
  // Recorded once, before any full-screen command, so every row is measured against the ordinary
  // width. With a width of 200, types 7 and 8 expect 200 * 3 / 2 - 10 = 290.
  const int left = Frame().RecordedLeftWidth();
  struct Case {
    int type;
    int column;  // the left column's ideal width
  } cases[] = {{7, left * 3 / 2 - 10}, {8, left * 3 / 2 - 10}, {5, 0}, {0, 0}};
  for (const Case& c : cases) {
    // Lays the panes out afresh, so a row does not start from the column width the previous one
    // set.
    Frame().LayoutPanes();
    Doc().SetDocType(c.type);
    EXPECT_TRUE(Frame().OnCommand(kIdFullScreen));
    EXPECT_EQ(Frame().Outer().ColumnInfo(0).ideal, c.column) << c.type;
    EXPECT_TRUE(Doc().FullScreen());
    EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(3));
  }
}

TEST_F(NavigateTest, LayoutsSetTheirButtonsAndChecks) {
  // The whole program runs here, not just the fixture's frame, so it gets its data folder through
  // the environment and its vehicle and start file through the profile.
  vm::test::EnvOverride dataPath("DATA_PATH", data_);
  WriteProfile("BaseValue=12\n", File("section.tree"));  // a chosen vehicle opens its start file
  TrevikOptions options = options_;
  options.script = std::string(VM_FIXTURES_DIR) + "/app/headless-layouts.script";
  EXPECT_EQ(RunTrevik(options), 0);
  // The script's entire run is of interest, so the log is read from its beginning.
  size_t mark = 0;
  Lines bottom = Calls(mark, "VmViewCommand");
  // "WINDOW 5": the engine's bottom.
  EXPECT_TRUE(std::any_of(bottom.begin(), bottom.end(), [](const std::string& call) {
    // No window is given to Calls, so each entry still begins with one and only its end is
    // compared. The length check keeps the unsigned subtraction from wrapping on a short entry.
    return call.size() > 2 && call.compare(call.size() - 2, 2, " 5") == 0;
  })) << "End ran Bottom of Document";
}

// The navigator of the mode shows again: a graphical navigation page, else the text navigator
// with the cursor's entry.
TEST_F(NavigateTest, TheCurrentNavigatorIsTheOneOfTheMode) {
  StartWithVehicle();
  Show("section.tree");
  vm::afx::ToolBar* bar = Frame().GetToolBar(kIdrMainFrame);
  // The button of the navigator in use is hidden and the other one is offered, so the two flags
  // must swap with the mode.
  auto hidden = [&](unsigned command) {
    return bar->Buttons()[static_cast<size_t>(bar->CommandToIndex(command))].hidden;
  };
  auto pagesAskedFor = [&](size_t mark) {
    size_t pages = 0;
    // The comparison adds 1 for each line that starts with the page address and 0 for the others.
    for (const std::string& line : LogSince(mark)) pages += line.rfind("VmLoadDoc grnav://", 0) == 0;
    return pages;
  };
  ASSERT_TRUE(Doc().GraphNavigatorMode());
  size_t mark = Log().size();
  Doc().ShowCurrentNavigator();
  EXPECT_EQ(pagesAskedFor(mark), 1u);
  EXPECT_EQ(Calls(mark, "VmShowTagInView", Hex(Pane(1))), Lines{});
  EXPECT_TRUE(hidden(kIdGraphicalNavigator));
  EXPECT_FALSE(hidden(kIdTextNavigator));

  Frame().OnCommand(kIdTextNavigator);
  ASSERT_FALSE(Doc().GraphNavigatorMode());
  // Marked after the switch, because the menu command shows a navigator itself and its calls would
  // be counted too.
  mark = Log().size();
  Doc().ShowCurrentNavigator();
  EXPECT_EQ(pagesAskedFor(mark), 0u);
  EXPECT_EQ(Calls(mark, "VmOpenDocView", Hex(Pane(1))).size(), 1u) << "the navigator document";
  EXPECT_EQ(Calls(mark, "VmShowTagInView", Hex(Pane(1))).size(), 1u) << "the cursor's entry";
  EXPECT_TRUE(hidden(kIdTextNavigator));
  EXPECT_FALSE(hidden(kIdGraphicalNavigator));
  EXPECT_FALSE(hidden(kIdFullScreen));
}

// The history holds the same section twice (two places under one title): Go Forward walks from
// the oldest entry and goes on after the first that matches the shown document.
TEST_F(NavigateTest, GoForwardContinuesAfterTheOldestMatchingEntry) {
  StartWithVehicle();
  // Show opens the file; the second call moves the view to the given element, which makes two
  // places in one file possible.
  auto show = [&](const std::string& file, const std::string& root) {
    Show(file);
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle start = Element(root);
    ShowDocInWindow(Pane(3), doc.Get(), 0, 0, 0, &start, &start, Doc().DisplayOptions());
  };
  auto visit = [&](const std::string& file, const std::string& root) {
    show(file, root);
    // Entries are added by hand in a known order: 0 and 2 are the two places in twice.tree, 1 is
    // brakes.tree and 3 is print.tree.
    Doc().AddHistory(File(file), 0);
  };
  visit("twice.tree", "ROOT CHILD (1)");
  visit("brakes.tree", "ROOT");
  visit("twice.tree", "ROOT CHILD (2)");
  visit("print.tree", "ROOT");
  ASSERT_EQ(Doc().History().size(), 4u);
  ASSERT_EQ(Doc().History()[2].location, "ROOT CHILD (2) (1)");
  show("twice.tree", "ROOT CHILD (2)");  // entries 0 and 2 both match what is shown
  auto graphicsClosed = [&](size_t mark) {
    const Lines since = LogSince(mark);
    return std::count(since.begin(), since.end(), "VmCloseView " + Hex(Pane(2)));
  };
  size_t mark = Log().size();
  Doc().OnGoForward();
  // Entry 0 is the first match, so the walk goes on to 1. Starting from the newest match, entry 2,
  // would have led to 3.
  EXPECT_EQ(Doc().HistoryPosition(), 1) << "after the oldest match, not the newest";
  EXPECT_EQ(graphicsClosed(mark), 0) << "Go Forward leaves the graphics pane as it is";
  EXPECT_EQ(Doc().CurrentFile(), File("brakes.tree"));
  EXPECT_TRUE(Doc().BackAvailable());
  Doc().OnGoForward();
  EXPECT_EQ(Doc().HistoryPosition(), 2);
  // The second place under the title is shown now; the oldest entry matches it first again.
  Doc().OnGoForward();
  // The view shows entry 2, but entry 0 has the same title and matches first, so the position
  // returns to 1 instead of moving on to 3.
  EXPECT_EQ(Doc().HistoryPosition(), 1);
  show("print.tree", "ROOT");
  Doc().OnGoForward();  // nothing matches: the newest entry
  EXPECT_EQ(Doc().HistoryPosition(), 3);
  EXPECT_FALSE(Doc().ForwardAvailable()) << "the newest entry reached";
  mark = Log().size();
  Doc().OnGoBack();
  // Counted from a new mark, so this closing of the graphics pane belongs to Go Back alone.
  EXPECT_EQ(graphicsClosed(mark), 1) << "unlike Go Back";
}

// A plain test without the fixture, since both functions work on a broken-down time and need
// neither engine nor frame.
TEST(StatusTexts, DayAndMonthTakeTwoDigitsTheHourNone) {
  struct Case {
    int year, month, day, hour, minute;
    const char* date;
    const char* time;
  } cases[] = {
      {2026, 3, 5, 9, 7, "05-03-2026", "9:07"},
      {1999, 12, 31, 23, 59, "31-12-1999", "23:59"},
      {2001, 10, 10, 0, 0, "10-10-2001", "0:00"},
  };
  for (const Case& c : cases) {
    std::tm time{};
    // The table holds calendar values, while std::tm counts years from 1900 and months from 0.
    time.tm_year = c.year - 1900;
    time.tm_mon = c.month - 1;
    time.tm_mday = c.day;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    EXPECT_EQ(StatusDateText(time), c.date);
    EXPECT_EQ(StatusTimeText(time), c.time);
  }
}

TEST_F(NavigateTest, HelpOpensTheHelpFileWithTheProfilesViewerAsOneArgument) {
  StartWithVehicle();
  std::vector<std::vector<std::string>> launched;
  vm::sys::Launcher previous = vm::sys::SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return argv[0] == "/no/such/viewer" ? 2 : 33;
  });
  struct Case {
    const char* profile;  // the [Programs] section's line, empty for none
    const char* viewer;   // what runs; null: refused with a box
  } cases[] = {
      {"", "xdg-open"},
      {"HelpViewer=/opt/help viewer --new", "/opt/help viewer --new"},
      {"HelpViewer=my-viewer", "my-viewer"},
      {"HelpViewer=", nullptr},
      {"HelpViewer=bin/viewer", nullptr},
      {"HelpViewer=/no/such/viewer", nullptr},
  };
  for (const Case& c : cases) {
    // The profile is rewritten for each row while the application runs. Leaving the viewer line
    // out selects xdg-open, but a line with nothing after the equals sign is refused, as is a
    // relative path with a slash. A bare name and an absolute path are accepted.
    WriteProfile(std::string("BaseValue=12\n[Programs]\n") + c.profile + "\n");
    launched.clear();
    const size_t boxes = boxes_.Boxes().size();
    EXPECT_TRUE(Frame().OnCommand(kIdHelpContents));
    if (c.viewer && std::string(c.viewer) != "/no/such/viewer") {
      // The argument list must have exactly two entries: "/opt/help viewer --new" stays whole,
      // blanks and all, and the help file follows it.
      EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{c.viewer, HelpFilePath()}})) << c.profile;
      EXPECT_EQ(boxes_.Boxes().size(), boxes) << c.profile;
    } else {
      // The boxes add up over the rows, so the count is compared with the one taken before the
      // command.
      ASSERT_EQ(boxes_.Boxes().size(), boxes + 1) << c.profile;
      EXPECT_EQ(boxes_.Boxes().back().caption, "ombra");
    }
  }
  // The launcher refers to a local of this test and must be replaced before that local goes away.
  vm::sys::SetLauncher(previous);
}

TEST_F(NavigateTest, AMissingHelpFileIsReported) {
  StartWithVehicle();
  ASSERT_TRUE(std::filesystem::exists(HelpFilePath())) << "the build puts it beside the program";
  // The earlier check proved that the file is there, so the failure below comes from this change
  // of folder alone.
  SetHelpFolder(scratch_ / "empty");
  bool ran = false;
  vm::sys::Launcher previous = vm::sys::SetLauncher([&](const std::vector<std::string>&) {
    ran = true;
    return 33;
  });
  Frame().OnCommand(kIdHelpContents);
  // Folder and launcher are put back before the checks, because a failing ASSERT leaves the
  // function at once and would skip the clean-up.
  SetHelpFolder("");
  vm::sys::SetLauncher(previous);
  EXPECT_FALSE(ran);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "ombra");
  // The box must name the file, so that the user can tell what was not found.
  EXPECT_NE(boxes_.Boxes()[0].text.find("trevik-help.html"), std::string::npos);
}

}  // namespace
}  // namespace trevik::test
