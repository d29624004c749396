// The main frame headless on the engine double, with a client area of 1200 x 800: its structure,
// the pane geometry of every layout, command routing and greying, fly-by help, closing, a missing
// engine, pane messages, a resource module, the recent-file list and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EngineViews.h"
#include "HexWord.h"
#include "TrevikFixture.h"
#include "TrevikIds.h"
#include "afx/App.h"
#include "afx/SplitterLayout.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace trevik::test {
namespace {

using vm::afx::kSplitterBar;
using vm::gdi::RECT;

RECT PaneRect(vm::afx::View* view) {
  RECT rect;
  vm::wnd::GetWindowRect(view->Window(), &rect);
  return rect;
}

::testing::AssertionResult IsRect(vm::afx::View* view, RECT expected) {
  RECT got = PaneRect(view);
  if (got.left == expected.left && got.top == expected.top && got.right == expected.right &&
      got.bottom == expected.bottom)
    return ::testing::AssertionSuccess();
  // Both rectangles go into the message, since a bare EXPECT_TRUE would only report false.
  return ::testing::AssertionFailure()
         << "pane at " << got.left << "," << got.top << "-" << got.right << "," << got.bottom
         << ", expected " << expected.left << "," << expected.top << "-" << expected.right << ","
         << expected.bottom;
}

// Each test calls Start itself, because options, profile text and box answers needed during the
// start have to be in place before it.
class MainFrameTest : public TrevikFixture {
 protected:
  // Panes count from 1 while the views count from 0: 1 is the navigator, 2 the figure pane, 3 the
  // document. The number is not checked, and the frame must exist.
  vm::afx::View* Pane(int number) { return Frame().CreationDocument()->Views()[number - 1]; }
  // Documents open only while the data folder is there.
  std::string DataPathSection() const { return "[File]\nDataPath=" + scratch_.Path() + "\n"; }
};

TEST_F(MainFrameTest, HasTheMenusBarsPanesAndViewsOfTheViewer) {
  ASSERT_TRUE(Start());
  // One row for each popup, in menu order. Entries with id 0 are left out of the comparison below,
  // so moving a separator does not break it.
  const std::vector<std::vector<unsigned>> menuIds = {
      {57607, 32775, 32774, 32791, 57616, 57665},
      {57634},
      {32784, 32785, 32786, 32790},
      {32787, 32788, 32796, 32794, 32797, 32798, 32799, 32800},
      {32776, 32777, 32778, 32779, 32780, 32781, 32782, 32783, 32819, 32793, 32865},
      {57664, 32792},
  };
  const auto& popups = Frame().GetMenu().popups;
  // Stops the test on a different count, as the loop indexes menuIds by the popup's number.
  ASSERT_EQ(popups.size(), menuIds.size());
  for (size_t i = 0; i < popups.size(); ++i) {
    std::vector<unsigned> ids;
    for (const auto& item : popups[i].items)
      if (item.id) ids.push_back(item.id);
    EXPECT_EQ(ids, menuIds[i]) << popups[i].text;
  }
  EXPECT_TRUE(popups.back().rightAligned);
  EXPECT_EQ(Frame().Accelerators().size(), 16u);

  vm::afx::ToolBar* top = Frame().GetToolBar(kIdrTopToolBar);
  vm::afx::ToolBar* bottom = Frame().GetToolBar(kIdrMainFrame);
  ASSERT_TRUE(top && bottom);
  // ButtonCount includes entries without a command; this counts the rest. The top bar thus has 17
  // entries, of which 10 run something.
  auto buttons = [](const vm::afx::ToolBar& bar) {
    return std::count_if(bar.Buttons().begin(), bar.Buttons().end(),
                         [](const auto& button) { return button.command != 0; });
  };
  EXPECT_EQ(top->ButtonCount(), 17);
  EXPECT_EQ(buttons(*top), 10);
  EXPECT_EQ(bottom->ButtonCount(), 24);
  std::vector<unsigned> hidden;
  for (const auto& button : bottom->Buttons())
    if (button.hidden) hidden.push_back(button.command);
  EXPECT_EQ(hidden, (std::vector<unsigned>{32779, 32777, 32793, 32819, 32865}));
  // The layout test below reaches these two buttons by position 18 and 19, so a button inserted
  // before them has to be followed there.
  EXPECT_EQ(bottom->GetItemId(18), 32779u);
  EXPECT_EQ(bottom->GetItemId(19), 32777u);

  std::vector<unsigned> ids;
  std::vector<int> widths;
  for (const auto& pane : Frame().GetStatusBar()->Panes()) {
    ids.push_back(pane.id);
    widths.push_back(pane.widthChars);
  }
  // The order is the panes' order on the bar; other tests read the prompt from position 0 and the
  // model from position 2.
  EXPECT_EQ(ids, (std::vector<unsigned>{0, 59145, 59147, 59148, 59144, 59143, 59146}));
  EXPECT_EQ(widths, (std::vector<int>{0, 18, 34, 13, 31, 25, 17}));
  EXPECT_EQ(Frame().GetStatusBar()->Panes()[0].text, "Ready");
  EXPECT_EQ(Frame().GetStatusBar()->Panes()[1].text, "Current Location  ");

  EXPECT_TRUE(Frame().IsMaximized());
  EXPECT_EQ(Frame().Caption(), "Untitled - Ombra");
  const auto& views = Frame().CreationDocument()->Views();
  ASSERT_EQ(views.size(), 3u);
  EXPECT_TRUE(dynamic_cast<CNavView*>(views[0]));
  EXPECT_TRUE(dynamic_cast<CGraphView*>(views[1]));
  EXPECT_TRUE(dynamic_cast<CTrevikView*>(views[2]));
  EXPECT_EQ(boxes_.Boxes().size(), 0u);
}

TEST_F(MainFrameTest, LaysThePanesOutForEachLayout) {
  ASSERT_TRUE(Start());
  const int bar = kSplitterBar;
  CMainFrame& frame = Frame();
  // Before the first layout: the left column has no ideal (it holds the inner splitter).
  EXPECT_TRUE(IsRect(Pane(3), {bar, 0, 1200, 800}));
  // The column has width 0, so the upright bar lies at x = 0 and the document begins right after
  // it. Within the column the upper pane has no height either, which puts the lower one just below
  // the horizontal bar.
  EXPECT_TRUE(IsRect(Pane(1), {0, 0, 0, 0}));
  EXPECT_TRUE(IsRect(Pane(2), {0, bar, 0, 800}));

  frame.LayoutPanes();
  EXPECT_EQ(frame.RecordedWidth(), 1200);
  EXPECT_EQ(frame.RecordedHeight(), 800);
  // A third of the client width: 1200 / 3 = 400. The navigator takes the full height less the bar,
  // and the figure pane is left with no height at y = 800.
  EXPECT_EQ(frame.RecordedLeftWidth(), 400);
  EXPECT_TRUE(IsRect(Pane(1), {0, 0, 400, 800 - bar}));
  EXPECT_TRUE(IsRect(Pane(2), {0, 800, 400, 800}));
  EXPECT_TRUE(IsRect(Pane(3), {400 + bar, 0, 1200, 800}));
  EXPECT_EQ(frame.GetActiveView(), Pane(3));

  // The column grows to one and a half times its width less 10: 400 * 3 / 2 - 10 = 590. The
  // heights swap too: now the navigator has none and the figure pane fills the column.
  frame.ShowFigureLayout();
  EXPECT_TRUE(IsRect(Pane(1), {0, 0, 590, 0}));
  EXPECT_TRUE(IsRect(Pane(2), {0, bar, 590, 800}));
  EXPECT_TRUE(IsRect(Pane(3), {590 + bar, 0, 1200, 800}));

  frame.ShowDocumentOnly(true);
  EXPECT_EQ(PaneRect(Pane(1)).right, 0);
  EXPECT_EQ(PaneRect(Pane(2)).right, 0);
  EXPECT_TRUE(IsRect(Pane(3), {bar, 0, 1200, 800}));
  // Passing false does not return to the figure layout shown before, but to the normal one with
  // its column of 400.
  frame.ShowDocumentOnly(false);
  EXPECT_TRUE(IsRect(Pane(1), {0, 0, 400, 800 - bar}));
  EXPECT_TRUE(IsRect(Pane(3), {400 + bar, 0, 1200, 800}));

  frame.SetPaneLayout(0);
  // Room is kept for both bars even though the panes beyond them are empty; the document pane
  // keeps a width of 0 and the navigator becomes active.
  EXPECT_TRUE(IsRect(Pane(1), {0, 0, 1200 - bar, 800 - bar}));
  EXPECT_EQ(PaneRect(Pane(3)).right - PaneRect(Pane(3)).left, 0);
  EXPECT_EQ(frame.GetActiveView(), Pane(1));
  // Numbers outside 1 to 3 are ignored: the active pane stays the navigator.
  frame.ActivatePane(0);
  frame.ActivatePane(4);
  EXPECT_EQ(frame.GetActiveView(), Pane(1));

  vm::afx::ToolBar* bottom = frame.GetToolBar(kIdrMainFrame);
  // The second argument is the hidden state, so false shows the button. Its neighbour must stay
  // hidden, which proves that only the one command is touched.
  frame.HideToolbarButton(kIdZoom200, false);
  EXPECT_FALSE(bottom->Buttons()[18].hidden);
  EXPECT_TRUE(bottom->Buttons()[19].hidden);
}

// A new size lays the panes out again from the frame's own size, in the layout shown: a column
// kept from the old size left the navigator narrow in a wider window and the hidden document pane
// showing in the strip beside it. Large, small and large again.
TEST_F(MainFrameTest, AResizeLaysThePanesOutInTheLayoutShownFromTheNewSize) {
  ASSERT_TRUE(Start());
  const int bar = kSplitterBar;
  CMainFrame& frame = Frame();
  frame.LayoutPanes();
  // Pairs the call that shows a layout with a formula for its panes, so that the loop can check
  // any size without fixed numbers.
  struct Layout {
    const char* what;
    std::function<void()> show;
    // The three panes' rectangles at a width and a height.
    std::function<std::vector<RECT>(int, int)> rects;
  } layouts[] = {
      {"normal", [&] { frame.ShowDocumentOnly(false); },
       [&](int w, int h) {
         // Integer division: a width of 1500 gives a column of 500, a width of 360 one of 120.
         return std::vector<RECT>{{0, 0, w / 3, h - bar}, {0, h, w / 3, h}, {w / 3 + bar, 0, w, h}};
       }},
      {"figure", [&] { frame.ShowFigureLayout(); },
       [&](int w, int h) {
         // Evaluated from left to right in integers: 1500 gives 500 * 3 / 2 - 10 = 740, and 360
         // gives 170. Shortening it to w / 2 - 10 would differ for some widths: 1000 gives 333 * 3
         // / 2 - 10 = 489, not 490.
         const int left = w / 3 * 3 / 2 - 10;
         return std::vector<RECT>{{0, 0, left, 0}, {0, bar, left, h}, {left + bar, 0, w, h}};
       }},
      {"navigator alone", [&] { frame.SetPaneLayout(0); },
       [&](int w, int h) {
         // The document pane begins at the right edge with no width, so nothing of it may show
         // beside the navigator.
         return std::vector<RECT>{{0, 0, w - bar, h - bar}, {0, h, w - bar, h}, {w, 0, w, h}};
       }},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    // Every layout is first shown at the same starting size, so each size in the inner loop is a
    // real change and no column from the previous layout's last size can match by chance.
    frame.SetClientSize(1200, 800);
    layout.show();
    for (auto [w, h] : {std::pair{1500, 1000}, std::pair{360, 260}, std::pair{1500, 1000}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      frame.SetClientSize(w, h);
      const std::vector<RECT> expected = layout.rects(w, h);
      for (int pane = 1; pane <= 3; ++pane) EXPECT_TRUE(IsRect(Pane(pane), expected[static_cast<size_t>(pane - 1)])) << pane;
    }
  }
  // The document alone: the left column stays closed at every size.
  frame.ShowDocumentOnly(true);
  // The document's left edge is the bar's width at both sizes, as there is no column whose width
  // could scale.
  for (auto [w, h] : {std::pair{1500, 1000}, std::pair{360, 260}}) {
    frame.SetClientSize(w, h);
    EXPECT_TRUE(IsRect(Pane(3), {bar, 0, w, h}));
    EXPECT_EQ(PaneRect(Pane(1)).right, 0);
  }
}

TEST_F(MainFrameTest, CommandsTakeTheRouteViewDocumentFrameApplication) {
  ASSERT_TRUE(Start());
  CMainFrame& frame = Frame();
  // The route begins at the active view, so the pane that gets the "view" handler has to be the
  // active one.
  frame.ActivatePane(3);
  std::vector<std::string> ran;
  // A command of no menu: nothing in the viewer handles it on its own.
  const unsigned id = 39999;
  vm::afx::CmdTarget* targets[] = {Pane(3), frame.CreationDocument(), &frame, app_.get()};
  const char* names[] = {"view", "document", "frame", "application"};
  for (int i = 0; i < 4; ++i)
    targets[i]->OnCommand(id, [&ran, name = names[i]](unsigned) { ran.push_back(name); });
  // Each round removes the handler that just ran, which lets the command fall to the next target.
  // Finding exactly one name in the list also shows that the route stops at the first handler.
  for (int i = 0; i < 4; ++i) {
    ran.clear();
    EXPECT_TRUE(frame.OnCommand(id));
    EXPECT_EQ(ran, std::vector<std::string>{names[i]});
    targets[i]->RemoveHandlers(id);
  }
  ran.clear();
  EXPECT_FALSE(frame.OnCommand(id)) << "nothing handles it any more";
  EXPECT_TRUE(ran.empty());

  // With the navigator active, a command only the document handles still reaches it.
  frame.CreationDocument()->OnCommand(id, [&ran](unsigned) { ran.push_back("document"); });
  // The navigator has no handler for this id, so the command passes it by and goes on to the
  // document.
  frame.ActivatePane(1);
  EXPECT_TRUE(frame.OnCommand(id));
  EXPECT_EQ(ran, std::vector<std::string>{"document"});
}

TEST_F(MainFrameTest, TheUpdatePassGreysWhatNothingRunsAndGreyedCommandsNeverRun) {
  ASSERT_TRUE(Start());
  CMainFrame& frame = Frame();
  vm::afx::ToolBar* bottom = frame.GetToolBar(kIdrMainFrame);
  const int backButton = bottom->CommandToIndex(kIdGoBack);
  // The document's own Go Back goes: the pass is watched on a command nothing handles.
  frame.CreationDocument()->RemoveHandlers(kIdGoBack);
  // Menu entries and buttons change their state in the idle pass, so every change of handlers
  // below is followed by one before the state is read.
  frame.OnIdle();
  EXPECT_FALSE(frame.MenuEntryOf(kIdGoBack).enabled) << "no handler: greyed";
  EXPECT_FALSE(bottom->Buttons()[static_cast<size_t>(backButton)].enabled);
  // Exit and About have handlers, so the pass greys selectively and not everything.
  EXPECT_TRUE(frame.MenuEntryOf(vm::afx::kIdAppExit).enabled);
  EXPECT_TRUE(frame.MenuEntryOf(vm::afx::kIdAppAbout).enabled);

  int runs = 0;
  bool allow = false;
  frame.CreationDocument()->OnCommand(kIdGoBack, [&runs](unsigned) { ++runs; });
  // The command's handler sits on the document and its update handler on the frame; the frame's
  // answer still decides. With allow false the command is greyed although something could run it.
  frame.OnUpdate(kIdGoBack, [&allow](vm::afx::CmdUI& ui) {
    ui.Enable(allow);
    ui.SetCheck(allow ? 1 : 0);
  });
  frame.OnUpdate(kIndicatorModel, [](vm::afx::CmdUI& ui) { ui.SetText("Model X"); });
  frame.OnIdle();
  EXPECT_FALSE(frame.MenuEntryOf(kIdGoBack).enabled);
  EXPECT_FALSE(bottom->Buttons()[static_cast<size_t>(backButton)].enabled);
  // The command is tried over three ways in turn: the direct call, the accelerator and the window
  // message. The counter must stay at 0 after all of them.
  EXPECT_FALSE(frame.OnCommand(kIdGoBack));
  // The key is used up even though the command is greyed, so it does not go on to a pane as an
  // ordinary key.
  EXPECT_TRUE(frame.TranslateAccelerator(vm::wnd::kVkEscape, 0)) << "the key is the table's";
  vm::wnd::SendMessage(frame.Window(), vm::wnd::kWmCommand, kIdGoBack, 0);
  EXPECT_EQ(runs, 0) << "a greyed command runs from nowhere";
  EXPECT_EQ(frame.GetStatusBar()->Panes()[2].text, "Model X");

  // The update handler holds allow by reference, but the new value takes effect only with the next
  // idle pass.
  allow = true;
  frame.OnIdle();
  EXPECT_TRUE(frame.MenuEntryOf(kIdGoBack).enabled);
  EXPECT_EQ(frame.MenuEntryOf(kIdGoBack).checked, 1);
  EXPECT_TRUE(bottom->Buttons()[static_cast<size_t>(backButton)].enabled);
  EXPECT_TRUE(frame.TranslateAccelerator(vm::wnd::kVkEscape, 0));
  EXPECT_EQ(runs, 1);
}

TEST_F(MainFrameTest, HoveringAButtonShowsItsPromptAndTip) {
  ASSERT_TRUE(Start());
  Frame().ShowPrompt(kIdGoBack);
  EXPECT_EQ(Frame().GetStatusBar()->Panes()[0].text, "Go Back");
  EXPECT_EQ(Frame().ToolTip(kIdGoBack), "Go Back (ESC)");
  // The hover prompt stays on the status bar until the idle prompt replaces it.
  Frame().ShowIdlePrompt();
  EXPECT_EQ(Frame().GetStatusBar()->Panes()[0].text, "Ready");
}

TEST_F(MainFrameTest, CtrlPAndTheMenuEntryTakeTheSameRoute) {
  ASSERT_TRUE(Start());
  int runs = 0;
  // The document pane prints: it comes first on the route while it is active.
  Frame().ActivatePane(3);
  // The pane already has a print handler of its own. It is removed so that the counter runs in its
  // place and nothing is printed.
  Frame().GetActiveView()->RemoveHandlers(kIdPrintDocument);
  Frame().GetActiveView()->OnCommand(kIdPrintDocument, [&runs](unsigned) { ++runs; });
  EXPECT_TRUE(Frame().TranslateAccelerator('P', vm::afx::kAccelControl));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Frame().MenuEntryOf(kIdPrintDocument).enabled);
  EXPECT_TRUE(Frame().OnCommand(kIdPrintDocument));
  EXPECT_EQ(runs, 2);
}

TEST_F(MainFrameTest, AnsweringNoKeepsEverythingRunning) {
  ASSERT_TRUE(Start());
  // The box is answered while the command runs, so the answer has to be queued first.
  boxes_.Answer(vm::sys::kIdNo);
  // True means that the command was handled, not that the viewer quit.
  EXPECT_TRUE(Frame().OnCommand(vm::afx::kIdAppExit));
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "Do you really want to quit the application?");
  EXPECT_EQ(boxes_.Boxes()[0].caption, "ombra");
  EXPECT_EQ(boxes_.Boxes()[0].style, vm::sys::kMbYesNo | vm::sys::kMbIconQuestion);
  EXPECT_EQ(boxes_.Boxes()[0].owner, Frame().Window());
  // An ASSERT, because the following lines go through the frame.
  ASSERT_NE(app_->MainFrame(), nullptr);
  EXPECT_TRUE(vm::wnd::IsWindow(Frame().Window()));
  EXPECT_TRUE(vm::wnd::IsWindow(Pane(3)->Window()));
  EXPECT_TRUE(EngineBound());
  for (const std::string& line : Log()) EXPECT_NE(line, "VmStopEngine");
}

TEST_F(MainFrameTest, AnsweringYesDestroysThePanesBeforeTheEngineStops) {
  ASSERT_TRUE(Start());
  // The handles are collected now, because after the exit neither the frame nor its views can be
  // asked for them.
  std::vector<intptr_t> panes;
  for (int i = 1; i <= 3; ++i) panes.push_back(Pane(i)->Window());
  EXPECT_EQ(ExitAnsweringYes(), 0);
  EXPECT_EQ(app_->MainFrame(), nullptr);
  EXPECT_FALSE(EngineBound());
  std::vector<std::string> log = Log();
  auto stop = std::find(log.begin(), log.end(), "VmStopEngine");
  ASSERT_NE(stop, log.end());
  EXPECT_EQ(std::count(log.begin(), log.end(), "VmStopEngine"), 1);
  for (intptr_t pane : panes) {
    std::string destroy = "VmHookWindowMessage " + Hex(pane) + " 2 0 0";
    // The search ends at the stop line, not at the end of the log. A destroy message logged after
    // the engine stopped therefore counts as missing, and this is what checks the order.
    EXPECT_NE(std::find(log.begin(), stop, destroy), stop) << destroy;
    EXPECT_FALSE(vm::wnd::IsWindow(pane));
  }
  EXPECT_EQ(boxes_.Unexpected(), 0);
}

TEST_F(MainFrameTest, WithoutAnEngineTheFrameStillStartsAndExits) {
  options_.engineModule = "VMENGMISSING";
  // The missing engine is reported during Start, so the answer has to be waiting before it.
  boxes_.Answer(vm::sys::kIdOk);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Frame().CreationDocument()->Views().size(), 3u);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  // The message names a fixed library, not the module name set in the options.
  EXPECT_EQ(boxes_.Boxes()[0].text, "Can't load \"VMENGW21.DLL\"");
  EXPECT_EQ(ExitAnsweringYes(), 0);
  EXPECT_EQ(boxes_.Unexpected(), 0);
}

TEST_F(MainFrameTest, PaneMessagesGoToTheEngineFirst) {
  ASSERT_TRUE(Start());
  for (int i = 1; i <= 3; ++i) {
    // The last parameter packs the point, y in the high half and x in the low one: 0x50005 is 5,5.
    // The log writes it in hexadecimal without a prefix.
    vm::wnd::SendMessage(Pane(i)->Window(), vm::wnd::kWmMouseMove, 0, 0x50005);
    EXPECT_EQ(Log().back(), "VmHookWindowMessage " + Hex(Pane(i)->Window()) + " 200 0 50005");
  }
  // Counting the lines shows more than the last line could: one new line means that the double
  // click was not passed to the engine's message hook as well.
  size_t lines = Log().size();
  vm::wnd::SendMessage(Pane(3)->Window(), vm::wnd::kWmLButtonDblClk, 0, 0x50005);
  // The document pane keeps the double click: it only asks which element is at the point.
  EXPECT_EQ(Log().size(), lines + 1);
  EXPECT_EQ(Log().back(), "VmTagAtPoint " + Hex(Pane(3)->Window()) + " 5 5");
}

// A pane the engine no longer paints (its view closed) shows its background again, not the last
// picture it held.
TEST_F(MainFrameTest, APaintTheEngineLeavesErasesThePane) {
  ASSERT_TRUE(Start());
  Frame().LayoutPanes();
  // In the normal layout this pane has no height. The figure layout gives it 590 in width, enough
  // for the 40 x 40 square painted below.
  Frame().ShowFigureLayout();
  const vm::wnd::WindowHandle pane = Pane(2)->Window();
  vm::gdi::HDC dc = vm::wnd::GetDC(pane);
  vm::gdi::HBRUSH black = vm::gdi::CreateSolidBrush(vm::gdi::RGB(0, 0, 0));
  const RECT whole{0, 0, 40, 40};
  vm::gdi::FillRect(dc, &whole, black);
  vm::gdi::DeleteObject(black);
  vm::wnd::ReleaseDC(pane, dc);
  // The true asks for the background to be erased with the next paint, and pumping the messages
  // delivers that paint before the pixels are read.
  vm::wnd::InvalidateRect(pane, nullptr, true);
  vm::wnd::PumpMessages();
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(vm::gdi::GetBitmapPixels(vm::wnd::WindowImage(pane), &width, &height, &pixels));
  // Guards the loop's indexing, which takes the image as rows of width pixels.
  ASSERT_TRUE(width >= 40 && height >= 40);
  int dark = 0;
  // Counts every pixel that is not pure white, so a half-erased or tinted square fails as well as
  // a black one.
  for (size_t row = 0; row < 40; ++row)
    for (size_t column = 0; column < 40; ++column)
      dark += pixels[row * static_cast<size_t>(width) + column] != 0xFFFFFFu;
  EXPECT_EQ(dark, 0);
}

TEST_F(MainFrameTest, AResourceModuleGivesItsStringsFirst) {
  options_.resourceModule = VM_TEST_RESOURCE_MODULE;
  ASSERT_TRUE(Start());
  boxes_.Answer(vm::sys::kIdNo);
  Frame().OnCommand(vm::afx::kIdAppExit);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  // Without the module the caption is "ombra", as the test of answering No shows; the question is
  // the same in both.
  EXPECT_EQ(boxes_.Boxes()[0].caption, "other");
  EXPECT_EQ(boxes_.Boxes()[0].text, "Do you really want to quit the application?");
}

TEST_F(MainFrameTest, TheRecentFileListIsKeptAcrossRuns) {
  std::vector<std::string> files;
  // One file more than the eight that the list keeps, so that adding them all pushes one out.
  for (int i = 0; i < 9; ++i) {
    files.push_back(scratch_ / ("doc" + std::to_string(i) + ".sgm"));
    scratch_.WriteFile("doc" + std::to_string(i) + ".sgm", "<doc>");
  }
  scratch_.WriteFile("trevik.ini", "[Recent File List]\nFile1=" + files[0] + "\nFile2=" +
                                       files[1] + "\nFile3=" + files[2] + "\n" +
                                       DataPathSection());
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->RecentFiles(), (std::vector<std::string>{files[0], files[1], files[2]}));
  EXPECT_EQ(Frame().MenuEntries(0)[5].text, "1 " + files[0]);
  // A file already listed moves to the front and is not entered twice.
  app_->AddToRecentFileList(files[2]);
  EXPECT_EQ(app_->RecentFiles(), (std::vector<std::string>{files[2], files[0], files[1]}));
  for (const std::string& file : files) app_->AddToRecentFileList(file);
  // Added in the order doc0 to doc8, the newest stands first: doc8 down to doc1. doc0 has dropped
  // out.
  std::vector<std::string> newest(files.rbegin(), files.rbegin() + 8);
  EXPECT_EQ(app_->RecentFiles(), newest);
  EXPECT_EQ(ExitAnsweringYes(), 0);

  // The second run must get its list from the profile that the first one saved at its exit.
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->RecentFiles(), newest);
  // An entry whose file is gone tells so and leaves the list.
  std::filesystem::remove(newest[1]);
  boxes_.Answer(vm::sys::kIdOk);
  // Entries count from 0, so this chooses the second one, doc7, whose file was just removed.
  EXPECT_TRUE(Frame().OnCommand(vm::afx::kIdFileMruFirst + 1));
  ASSERT_FALSE(boxes_.Boxes().empty());
  EXPECT_EQ(boxes_.Boxes().back().text, "Failed to open document.");
  EXPECT_EQ(boxes_.Boxes().back().caption, "ombra");
  EXPECT_EQ(std::count(app_->RecentFiles().begin(), app_->RecentFiles().end(), newest[1]), 0);
  EXPECT_EQ(app_->RecentFiles().size(), 7u);
  // Choosing one that is there opens it as File Open does.
  EXPECT_TRUE(Frame().OnCommand(vm::afx::kIdFileMruFirst + 2));
  // With doc7 gone the list reads doc8, doc6, doc5 and so on, so entry 2 is now doc5, which is
  // newest[3].
  EXPECT_EQ(Frame().Caption(), std::filesystem::path(newest[3]).filename().string() + " - Ombra");
  EXPECT_EQ(app_->RecentFiles().front(), newest[3]);
}

TEST_F(MainFrameTest, AFileOnTheCommandLineOpensAfterTheNewDocument) {
  scratch_.WriteFile("manual.sgm", "<doc>");
  scratch_.WriteFile("trevik.ini", DataPathSection());
  std::filesystem::path oldFolder = std::filesystem::current_path();
  std::filesystem::current_path(scratch_.Path());
  options_.arguments = {"manual.sgm"};
  // The result is kept and checked only after the old folder is restored; an ASSERT here could
  // leave the whole process in the scratch folder.
  bool started = Start();
  std::filesystem::current_path(oldFolder);
  ASSERT_TRUE(started);
  EXPECT_EQ(Frame().Caption(), "manual.sgm - Ombra");
  ASSERT_FALSE(app_->RecentFiles().empty());
  // The argument was a relative name, yet the list holds the full path, so the entry still works
  // from another folder.
  EXPECT_EQ(app_->RecentFiles().front(),
            std::filesystem::canonical(scratch_ / "manual.sgm").string());
  EXPECT_EQ(Frame().CreationDocument()->Views().size(), 3u) << "the frame was made first";
}

TEST_F(MainFrameTest, FileOpenAsksForAFile) {
  scratch_.WriteFile("asked.sgm", "<doc>");
  scratch_.WriteFile("trevik.ini", DataPathSection());
  ASSERT_TRUE(Start());
  // The dialog is answered while the accelerator runs its command, so the file has to be queued
  // before the key.
  backEnd_.QueueFileAnswer(scratch_ / "asked.sgm");
  EXPECT_TRUE(Frame().TranslateAccelerator('O', vm::afx::kAccelControl));
  EXPECT_EQ(Frame().Caption(), "asked.sgm - Ombra");
  EXPECT_EQ(backEnd_.UnexpectedDialogs(), 0);
}

// A profile path that holds a folder or a FIFO: read as empty (a FIFO is never opened, so the
// start does not wait for a writer), and the list that cannot be saved at the exit is said once.
TEST_F(MainFrameTest, AProfileThatIsNoFileReadsEmptyAndIsReportedOnceAtTheExit) {
  const std::string profile = scratch_ / "trevik.ini";
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder" : "a FIFO");
    // Clears whatever is at the path, be it the folder of the first round or nothing at all, since
    // mkdir and mkfifo both fail on an existing name.
    std::filesystem::remove_all(profile);
    ASSERT_EQ(folder ? mkdir(profile.c_str(), 0755) : mkfifo(profile.c_str(), 0600), 0);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(app_->RecentFiles().empty());
    // Gives the viewer a changed list to save at the exit.
    app_->AddToRecentFileList(scratch_ / "doc.sgm");
    // The boxes add up over both rounds, so the count is taken anew. Two more are expected: the
    // question about quitting and the report about the settings.
    const size_t before = boxes_.Boxes().size();
    boxes_.Answer(vm::sys::kIdOk);
    EXPECT_EQ(ExitAnsweringYes(), 0);
    ASSERT_EQ(boxes_.Boxes().size(), before + 2);
    EXPECT_EQ(boxes_.Boxes().back().text, "The settings cannot be saved in " + profile + ".");
    EXPECT_EQ(boxes_.Unexpected(), 0);
    struct stat info {};
    // The failed save must leave the entry as it was, not replace it with a plain file. lstat
    // looks at the path itself and does not open the FIFO.
    ASSERT_EQ(lstat(profile.c_str(), &info), 0);
    EXPECT_TRUE(folder ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode));
    // Drops the finished viewer before the next round puts another kind of entry at the same path.
    app_.reset();
  }
}

}  // namespace
}  // namespace trevik::test

