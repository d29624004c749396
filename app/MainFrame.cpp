/*
 * Runs the viewer's main window around the engine, which starts in the constructor and stops in
 * the destructor. OnCreate builds the bars and OnCreateClient the three panes. Pane layouts take
 * two steps: RecordSize stores the client size, then SetLayoutSizes turns the stored numbers into
 * splitter sizes and remembers the layout. WindowProc repeats both steps on a resize, so the
 * layout shown survives it. Until a layout has been chosen, layout_ is kNone and a resize leaves
 * the splitters alone.
 */
#include "MainFrame.h"

#include "EngineBinding.h"
#include "EngineViews.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/App.h"
#include "sys/MessageBox.h"
#include "wnd/Messages.h"

namespace trevik {
namespace {

constexpr unsigned kSpareButtons[] = {kIdZoom200, kIdZoom50, kIdTextNavigator,
                                      kIdGraphicalNavigator, kIdFullScreen};

}  // namespace

CMainFrame::CMainFrame() {
  vm::afx::App* app = vm::afx::App::Current();
  LoadAndStartEngine(app ? app->InstanceHandle() : 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
}

CMainFrame::~CMainFrame() {
  // A run may end without the frame being closed; the document's handles still go first, or the
  // engine would stop with them locked.
  if (auto* document = dynamic_cast<CTrevikDoc*>(CreationDocument())) document->ReleaseHandles();
  StopEngine();
}

// Returning -1 reports that creation failed, so each bar must exist before the next step runs.
int CMainFrame::OnCreate() {
  if (FrameWnd::OnCreate() == -1) return -1;
  if (!CreateToolBar(kIdrTopToolBar, kIdrTopToolBar, true)) return -1;
  if (!CreateStatusBar(kIdStatusBar, {0, kIndicatorLocationLabel, kIndicatorModel, kIndicatorYear,
                                      kIndicatorLocation, kIndicatorDate, kIndicatorTime}))
    return -1;
  if (!CreateToolBar(kIdrMainFrame, kIdrMainFrame, false)) return -1;
  ShowMaximized();
  // Has to follow the creation of the kIdrMainFrame toolbar: HideToolbarButton looks that bar up
  // and does nothing when it is not found.
  HideSpareButtons();
  return 0;
}

// The outer splitter is one row of two columns; the inner one, two rows of one column, sits in its
// left cell. The && chain creates navigator, graphics and document in that order, which is the
// numbering ActivatePane uses for the document's views.
bool CMainFrame::OnCreateClient(vm::afx::Document*) {
  if (!outer_.CreateStatic(this, 1, 2)) return false;
  if (!inner_.CreateStatic(&outer_, 0, 0, 2, 1)) return false;
  auto nav = [] { return std::make_unique<CNavView>(); };
  auto graph = [] { return std::make_unique<CGraphView>(); };
  auto document = [] { return std::make_unique<CTrevikView>(); };
  return inner_.CreateView(0, 0, nav, 300, 0) && inner_.CreateView(1, 0, graph, 300, 0) &&
         outer_.CreateView(0, 1, document, 300, 0);
}

// Any answer but Yes leaves the frame open, and so does having no current App to ask through.
void CMainFrame::OnClose() {
  vm::afx::App* app = vm::afx::App::Current();
  if (!app) return;
  if (app->MessageBox(kIdQuitQuestion, vm::sys::kMbYesNo | vm::sys::kMbIconQuestion) !=
      vm::sys::kIdYes)
    return;
  FrameWnd::OnClose();
}

void CMainFrame::RecordSize() {
  vm::gdi::RECT client = ClientRect();
  width_ = client.right - client.left;
  height_ = client.bottom - client.top;
  // A client area 1200 wide gives a left column of 400.
  leftWidth_ = width_ / 3;
  navigatorHeight_ = height_;
}

void CMainFrame::SetLayoutSizes(Layout layout) {
  layout_ = layout;
  switch (layout) {
    case Layout::kNone:
      break;
    case Layout::kNormal:
      outer_.SetColumnInfo(0, leftWidth_, 0);
      outer_.SetColumnInfo(1, leftWidth_, 0);
      inner_.SetRowInfo(0, navigatorHeight_, 0);
      break;
    case Layout::kFigure:
      // With a recorded left width of 400 the column becomes 400 * 3 / 2 - 10 = 590. Row 0 gets
      // height 0, which leaves the left column to the graphics pane.
      outer_.SetColumnInfo(0, leftWidth_ * 3 / 2 - 10, 0);
      inner_.SetRowInfo(0, 0, 0);
      break;
    case Layout::kDocumentOnly:
      outer_.SetColumnInfo(0, 0, 1);
      break;
    case Layout::kNavigatorOnly:
      outer_.SetColumnInfo(0, width_, 0);
      outer_.SetColumnInfo(1, 0, 0);
      inner_.SetRowInfo(0, navigatorHeight_, 0);
      break;
  }
}

// RecordSize comes first because SetLayoutSizes only reads the recorded fields. ShowFigureLayout
// and ShowDocumentOnly do not record, so they need this call or a handled resize before them.
void CMainFrame::LayoutPanes() {
  RecordSize();
  SetLayoutSizes(Layout::kNormal);
  outer_.RecalcLayout();
  inner_.RecalcLayout();
  ActivatePane(3);
}

void CMainFrame::ShowFigureLayout() {
  SetLayoutSizes(Layout::kFigure);
  outer_.RecalcLayout();
  inner_.RecalcLayout();
  ActivatePane(3);
}

void CMainFrame::ShowDocumentOnly(bool on) {
  SetLayoutSizes(on ? Layout::kDocumentOnly : Layout::kNormal);
  outer_.RecalcLayout();
  // Only the way back to the normal layout changes the inner splitter's row; the document-only
  // layout touches just the outer column.
  if (!on) inner_.RecalcLayout();
  ActivatePane(3);
}

void CMainFrame::SetPaneLayout(int kind) {
  switch (kind) {
    case 0:
      SetLayoutSizes(Layout::kNavigatorOnly);
      outer_.RecalcLayout();
      inner_.RecalcLayout();
      ActivatePane(1);
      break;
    case 1:
      ShowDocumentOnly(true);
      break;
    case 2:
      ShowDocumentOnly(false);
      break;
    default:
      break;
  }
}

intptr_t CMainFrame::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  // The sizes come from the frame's own size every time: a column kept from the old size would
  // leave the navigator narrow in a wide window, or show a hidden pane in the strip beside it.
  if (message == vm::wnd::kWmSize && layout_ != Layout::kNone) {
    RecordSize();
    SetLayoutSizes(layout_);
  }
  return FrameWnd::WindowProc(message, wordParam, longParam);
}

void CMainFrame::ActivatePane(int pane) {
  vm::afx::Document* document = CreationDocument();
  if (!document || pane < 1 || pane > 3) return;
  // The list may hold fewer than three views; the active view then stays as it is.
  if (static_cast<size_t>(pane) <= document->Views().size())
    SetActiveView(document->Views()[static_cast<size_t>(pane - 1)]);
}

void CMainFrame::HideToolbarButton(unsigned command, bool hide) {
  if (vm::afx::ToolBar* bar = GetToolBar(kIdrMainFrame)) bar->HideButton(command, hide);
}

void CMainFrame::HideSpareButtons() {
  for (unsigned command : kSpareButtons) HideToolbarButton(command, true);
}

}  // namespace trevik
