// The Navigate and View commands: scrolling the document pane, Go Forward, zooming the figure,
// the text size, the pane layouts, help, the location text, the navigator's cursor and the
// location, date and time status panes.
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "ViewCommands.h"
#include "ZoomWnd.h"
#include "afx/App.h"
#include "afx/ToolBar.h"
#include "sys/MessageBox.h"
#include "sys/Process.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace trevik {
namespace {

// One row per zoom command. OnZoom sets the figure to percent, while OnUpdateZoom compares level
// for equality with what GetGraphicZoom returns, so a new row needs both values to agree or its
// command is never shown as checked.
struct ZoomCommand {
  unsigned command;
  int percent;
  VmWord level;
  unsigned in, out;  // the zoom buttons' commands afterwards
};
// The end rows point at themselves: after kIdZoom25 the zoom-out button sends kIdZoom25 again, and
// after kIdZoom400 the zoom-in button sends kIdZoom400 again. That way both buttons hold a valid
// command at the limits.
constexpr ZoomCommand kZoomCommands[] = {
    {kIdZoom25, 25, 128, kIdZoom50, kIdZoom25},
    {kIdZoom50, 50, 192, kIdZoom100, kIdZoom25},
    {kIdZoom100, 100, 256, kIdZoom200, kIdZoom50},
    {kIdZoom200, 200, 384, kIdZoom400, kIdZoom100},
    {kIdZoom400, 400, 512, kIdZoom400, kIdZoom200},
};
// The bottom toolbar's zoom-in and zoom-out buttons.
constexpr int kZoomInButton = 18;
// RetargetZoomButtons tests the bar's button count against this index alone, which is enough while
// it is the larger of the two.
constexpr int kZoomOutButton = 19;

constexpr int kLargestTextSize = 36;
constexpr int kSmallestTextSize = 6;
// GetLocationText keeps one character less than this, so a location has at most 299 characters.
constexpr size_t kLocationBuffer = 300;

// Returns a pointer into the static table, valid for the whole run, or nullptr for a command that
// is not a zoom command.
const ZoomCommand* ZoomCommandOf(unsigned command) {
  for (const ZoomCommand& zoom : kZoomCommands)
    if (zoom.command == command) return &zoom;
  return nullptr;
}

std::string ToUpperText(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink does not end the path with a null character, so the text is built from the returned
  // length. A failure or an empty result gives the empty text.
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  return std::filesystem::path(std::string(path, static_cast<size_t>(length))).parent_path();
}

void HelpFailure(const std::string& text) {
  vm::afx::App* app = vm::afx::App::Current();
  vm::afx::FrameWnd* frame = app ? app->MainFrame() : nullptr;
  vm::sys::MessageBox(frame ? frame->Window() : 0, text, "ombra",
                      vm::sys::kMbOk | vm::sys::kMbIconError);
}

// A local static is built on first use, so SetHelpFolder works even when called during the
// start-up of other static objects.
std::string& HelpFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

void SetHelpFolder(std::string folder) { HelpFolder() = std::move(folder); }

// A folder given to SetHelpFolder wins over the program's own folder. The choice is made anew on
// each call, so a later SetHelpFolder counts from the next help command on.
std::string HelpFilePath() {
  return (HelpFolder().empty() ? ProgramFolder() : HelpFolder()) + "/trevik-help.html";
}


// Binds each command to its handler and most of them to an update function that sets the enabled
// and checked state. The lambdas hold this, so they must not be called after the document is gone.
void CTrevikDoc::RegisterNavigationCommands() {
  static constexpr std::pair<unsigned, const char*> kScrolls[] = {
      {kIdTop, "top"},           {kIdLineUp, "lineup"},    {kIdLineDown, "linedown"},
      {kIdPageUp, "pageup"},     {kIdPageDown, "pagedown"}};
  auto whileShown = [this](vm::afx::CmdUI& ui) { ui.Enable(currentDocument_); };
  for (const auto& [command, name] : kScrolls) {
    // The name is copied into the closure by an init capture, so each handler owns its text and
    // one loop serves all five scroll commands.
    OnCommand(command, [this, name = std::string(name)](unsigned) {
      ScrollCommand(PaneWindow(3), name, 0);
    });
    OnUpdate(command, whileShown);
  }
  // Bottom stays out of the scroll table because OnBottom first checks that the pane shows
  // anything.
  OnCommand(kIdBottom, [this](unsigned) { OnBottom(); });
  OnUpdate(kIdBottom, whileShown);
  OnCommand(kIdGoForward, [this](unsigned) { OnGoForward(); });
  OnUpdate(kIdGoForward, [this](vm::afx::CmdUI& ui) { ui.Enable(forwardAvailable_); });
  for (const ZoomCommand& zoom : kZoomCommands) {
    // All zoom commands share one handler, which finds its row again from the command it is
    // passed.
    OnCommand(zoom.command, [this](unsigned command) { OnZoom(command); });
    OnUpdate(zoom.command, [this](vm::afx::CmdUI& ui) { OnUpdateZoom(ui); });
  }
  OnCommand(kIdTextLarger, [this](unsigned) { OnTextSize(2); });
  OnCommand(kIdTextSmaller, [this](unsigned) { OnTextSize(-2); });
  OnCommand(kIdNormalSize, [this](unsigned) { OnNormalSize(); });
  for (unsigned command : {kIdTextLarger, kIdTextSmaller, kIdNormalSize}) OnUpdate(command, whileShown);
  OnCommand(kIdFullScreen, [this](unsigned) { OnFullScreen(); });
  // Of the three layout commands exactly one is checked: full screen when fullScreen_ is set,
  // otherwise the text or the graphical navigator according to graphNavigatorMode_.
  OnUpdate(kIdFullScreen, [this](vm::afx::CmdUI& ui) {
    ui.Enable(currentDocument_);
    ui.SetCheck(fullScreen_ ? 1 : 0);
  });
  OnCommand(kIdTextNavigator, [this](unsigned) { OnTextNavigator(); });
  OnUpdate(kIdTextNavigator, [this](vm::afx::CmdUI& ui) {
    ui.Enable(!navigatorAbsent_);
    ui.SetCheck(!fullScreen_ && !graphNavigatorMode_ ? 1 : 0);
  });
  OnCommand(kIdGraphicalNavigator, [this](unsigned) { OnGraphicalNavigator(); });
  OnUpdate(kIdGraphicalNavigator, [this](vm::afx::CmdUI& ui) {
    ui.Enable(!navigatorAbsent_);
    ui.SetCheck(graphNavigatorMode_ && !fullScreen_ ? 1 : 0);
  });
  OnCommand(kIdHelpContents, [this](unsigned) { OnHelpContents(); });
  // Without a document the pane's text is left as it is. GetLocationText also stores its result,
  // so every update of this pane rewrites locationText_.
  OnUpdate(kIndicatorLocation, [this](vm::afx::CmdUI& ui) {
    if (!currentDocument_) return;
    CEngineHandle doc;
    doc.SetViewDoc(PaneWindow(3));
    CEngineHandle root;
    root.SetRoot(doc.Get());
    ui.SetText(GetLocationText(root));
  });
  OnUpdate(kIndicatorDate, [](vm::afx::CmdUI& ui) { ui.SetText(StatusDateText(StatusNow())); });
  OnUpdate(kIndicatorTime, [](vm::afx::CmdUI& ui) { ui.SetText(StatusTimeText(StatusNow())); });
}

void CTrevikDoc::OnBottom() {
  const VmHWnd pane = PaneWindow(3);
  CEngineHandle last;
  last.SetLastVisible(pane);
  if (!last.IsValid()) return;
  // The engine's bottom already shows the whole last page, its last line at the pane's foot; a
  // page up after it would step a screen back from the end.
  ScrollCommand(pane, "bottom", 0);
}

void CTrevikDoc::ScrollSpecToTop() {
  ScrollCommand(PaneWindow(3), "top", 0);
  ScrollCommand(PaneWindow(3), "top", 0);
}

// GoParent moves the handle itself, so the name compared is that of the first visible element's
// parent. Only when that parent is a table does the pane go back two lines.
void CTrevikDoc::ScrollTableIntoView() {
  CEngineHandle first;
  first.SetFirstVisible(PaneWindow(3));
  if (!first.IsValid() || !first.GoParent() || strcasecmp(first.GetName().c_str(), "TABLE") != 0)
    return;
  ScrollCommand(PaneWindow(3), "lineup", 0);
  ScrollCommand(PaneWindow(3), "lineup", 0);
}

void CTrevikDoc::AdjustShownTarget() {
  if (docType_ == kDocTypeSpecification)
    ScrollSpecToTop();
  else
    ScrollTableIntoView();
}

// Steps to the entry after the first one that matches the document shown, or to the newest when
// none of the older ones matches. With four entries and a match at index 1, entry 2 is shown and
// Forward stays enabled; with a match at index 2, entry 3 is the newest and Forward goes off.
void CTrevikDoc::OnGoForward() {
  if (history_.empty()) return;
  const size_t newest = history_.size() - 1;
  size_t next = newest;
  // From the oldest entry; the newest itself is not tested.
  for (size_t i = 0; i < newest; ++i) {
    if (IsCurrentEntry(history_[i])) {
      next = i + 1;
      break;
    }
  }
  // The position is stored before ShowHistoryEntry, which takes no argument telling it which entry
  // to show.
  historyPosition_ = static_cast<int>(next);
  if (next == newest) forwardAvailable_ = false;
  ShowHistoryEntry();
  backAvailable_ = true;
}

// Works on the graphics pane when it holds a figure, else on the zoom window; with neither,
// nothing changes and the buttons keep their commands.
void CTrevikDoc::OnZoom(unsigned command) {
  const ZoomCommand* zoom = ZoomCommandOf(command);
  if (!zoom) return;
  VmHWnd window = PaneWindow(2);
  CEngineHandle entity(CallVmGetGraphicEnt(window));
  const bool inZoomWindow = !entity.IsValid();
  if (inZoomWindow) {
    window = ZoomWindowHandle();
    if (!window) return;
    entity.Reset(CallVmGetGraphicEnt(window));
  }
  SetGraphicZoomPercent(window, zoom->percent);
  RetargetZoomButtons(zoom->in, zoom->out);
  // The zoom window fits its size to the figure on a button release.
  if (inZoomWindow)
    vm::wnd::SendMessage(static_cast<vm::wnd::WindowHandle>(window), vm::wnd::kWmLButtonUp, 0, 0);
}

// Runs for each zoom command, but only the row whose level equals the current zoom goes past the
// test. At level 256 that is kIdZoom100: it is checked, and the toolbar buttons are set to 200 and
// 50 percent. This keeps the buttons right when the zoom was changed by something other than
// OnZoom.
void CTrevikDoc::OnUpdateZoom(vm::afx::CmdUI& ui) {
  ui.Enable(currentDocument_);
  const ZoomCommand* zoom = ZoomCommandOf(ui.Id());
  const VmHWnd zoomWindow = ZoomWindowHandle();
  if (!zoom || GetGraphicZoom(zoomWindow ? zoomWindow : PaneWindow(2)) != zoom->level) return;
  ui.SetCheck(1);
  RetargetZoomButtons(zoom->in, zoom->out);
}

// The two buttons have no fixed command: their item ids are replaced, so the next click sends the
// zoom one step up or down from the present one. A bar with fewer than 20 buttons is left alone.
void CTrevikDoc::RetargetZoomButtons(unsigned in, unsigned out) {
  CMainFrame* frame = Frame();
  vm::afx::ToolBar* bar = frame ? frame->GetToolBar(kIdrMainFrame) : nullptr;
  if (!bar || bar->ButtonCount() <= kZoomOutButton) return;
  bar->SetItemId(kZoomInButton, in);
  bar->SetItemId(kZoomOutButton, out);
}

// Changes the font size of the root element's style by delta. A size of 0, which also stands for a
// missing root name, blocks the change. The document pane is activated whether or not the size
// changed.
void CTrevikDoc::OnTextSize(int delta) {
  const VmHWnd pane = PaneWindow(3);
  const std::string root = ToUpperText(DtdName("Root"));
  const int size = root.empty() ? 0 : GetStyleFontSize(pane, root);
  // The limits stop a change; they do not clamp one (35 grows to 37).
  const bool stop = size == 0 || (delta > 0 ? size >= kLargestTextSize : size <= kSmallestTextSize);
  if (!stop && SetStyleFontSize(pane, root, std::to_string(size + delta))) RefreshStyleViews(pane);
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
}

void CTrevikDoc::OnNormalSize() {
  const VmHWnd pane = PaneWindow(3);
  const std::string root = ToUpperText(DtdName("Root"));
  // A missing or non-numeric BaseValue must count as 0 here, which leaves the text size as it is.
  const int base = LeadingNumber(DtdName("BaseValue").c_str());
  if (base != 0 && !root.empty() && SetStyleFontSize(pane, root, std::to_string(base)))
    RefreshStyleViews(pane);
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
}

// The arguments say which buttons to show, while HideToolbarButton takes the opposite, hence the
// negations. fullScreen_ is read here, so callers set it before the call.
void CTrevikDoc::ShowNavigatorButtons(bool textNavigator, bool graphicalNavigator) {
  CMainFrame* frame = Frame();
  if (!frame) return;
  frame->HideToolbarButton(kIdTextNavigator, !textNavigator);
  frame->HideToolbarButton(kIdGraphicalNavigator, !graphicalNavigator);
  frame->HideToolbarButton(kIdFullScreen, fullScreen_ || !currentDocument_);
}

void CTrevikDoc::OnFullScreen() {
  CMainFrame* frame = Frame();
  if (!frame) return;
  if (docType_ == kDocTypeRemove || docType_ == kDocTypeGeneralProcedures)
    frame->ShowFigureLayout();
  else
    frame->ShowDocumentOnly(true);
  fullScreen_ = true;
  ShowNavigatorButtons(true, true);
}

// Leaves full screen or the graphical navigator for the text navigator. navCursor_ is kept up to
// date by SyncNavigatorCursor in either mode, so its entry can be marked at once.
void CTrevikDoc::OnTextNavigator() {
  const VmHWnd pane = PaneWindow(1);
  ShowNavigatorDoc(pane, navigator_);
  graphNavigatorMode_ = false;
  if (CMainFrame* frame = Frame()) frame->SetPaneLayout(2);
  // Only once the pane has its size: the engine opens the collapsed entries above the cursor's
  // entry among the lines it shows, and a pane the figure layout left without height shows none.
  ShowTagInViewMarked(pane, navCursor_.Handle().Get(), 1);
  fullScreen_ = false;
  ShowNavigatorButtons(false, true);
  CloseZoomWindow();
}

void CTrevikDoc::OnGraphicalNavigator() {
  // The cursor is handed over before ShowGraphNavPage asks the navigator for its page.
  if (graphNavigator_) graphNavigator_->SetCursorFrom(navCursor_);
  ShowGraphNavPage();
  fullScreen_ = false;
  ShowNavigatorButtons(true, false);
  CloseZoomWindow();
}

// Repeats the command of the mode in use. Both branches clear fullScreen_, so this also ends a
// full-screen layout.
void CTrevikDoc::ShowCurrentNavigator() {
  if (graphNavigatorMode_)
    OnGraphicalNavigator();
  else
    OnTextNavigator();
}

// The layout and graphNavigatorMode_ change only once a valid page is at hand; without one the
// pane keeps its content and the mode its value.
void CTrevikDoc::ShowGraphNavPage() {
  if (!graphNavigator_) return;
  CEngineHandle page(graphNavigator_->OpenPage());
  if (!page.IsValid()) return;
  if (CMainFrame* frame = Frame()) frame->SetPaneLayout(0);
  ShowDocInWindowRaw(PaneWindow(1), page.Get(), 0, 0, 0, 0, 0, displayOptions_);
  graphNavigatorMode_ = true;
}

void CTrevikDoc::OnHelpContents() {
  vm::afx::App* app = vm::afx::App::Current();
  // A profile value is one program, never split into words.
  const std::string viewer =
      app ? app->GetProfileString("Programs", "HelpViewer", "xdg-open") : "xdg-open";
  // A viewer with a slash must be an absolute path, so that the result does not depend on the
  // current folder: "xdg-open" and "/usr/bin/xdg-open" pass, "bin/viewer" is refused.
  if (viewer.empty() || (viewer.find('/') != std::string::npos && viewer.front() != '/')) {
    HelpFailure("The help viewer \"" + viewer +
                "\" of [Programs] HelpViewer is not a program name or an absolute path.");
    return;
  }
  const std::string help = HelpFilePath();
  std::error_code error;
  // The error_code overloads keep a file system error from throwing. An empty file is reported as
  // missing too.
  if (!std::filesystem::is_regular_file(help, error) || std::filesystem::file_size(help, error) == 0) {
    HelpFailure("The help file " + help + " is missing.");
    return;
  }
  // Results up to 31 count as failure, the convention of WinExec.
  if (vm::sys::Launch({viewer, help}) <= 31)
    HelpFailure("The help viewer \"" + viewer + "\" could not be started.");
}

// Joins the first attributes of the SYSTEM element, its first child and that child's first child:
// "A", "1" and "2" give "A1-2". A missing level adds nothing but the hyphen stays, as in "A1-";
// without a SYSTEM element the text is empty. The search moves a copy, so the caller's handle
// stays put.
std::string CTrevikDoc::GetLocationText(const CEngineHandle& from) {
  CEngineHandle system;
  system.Assign(from);
  std::string text;
  if (system.IsValid() && system.MoveTo("here following (1 SYSTEM)")) {
    text = system.GetAttrValueAt(0);
    CEngineHandle group;
    group.Assign(system);
    std::string groupNumber, sectionNumber;
    if (group.GoFirstChild()) {
      groupNumber = group.GetAttrValueAt(0);
      if (group.GoFirstChild()) sectionNumber = group.GetAttrValueAt(0);
    }
    text += groupNumber + "-" + sectionNumber;
  }
  if (text.size() >= kLocationBuffer) text.resize(kLocationBuffer - 1);
  locationText_ = text;
  return text;
}

// Moves navCursor_ to the given section, or for an empty location to the section of the document
// shown. The mark in pane 1 is set only in text mode, since in graphical mode that pane shows a
// figure page; OnGraphicalNavigator passes the cursor on later.
void CTrevikDoc::SyncNavigatorCursor(const std::string& location, const std::string& extra) {
  std::string section = location;
  std::string nameText;
  if (section.empty()) {
    const VmHWnd pane = PaneWindow(3);
    CEngineHandle doc;
    doc.SetViewDoc(pane);
    CEngineHandle root;
    root.SetRoot(doc.Get());
    section = GetLocationText(root);
    if (docType_ == kDocTypeRemove || docType_ == kDocTypeDisasmbl) {
      CEngineHandle block;
      block.SetViewRoot(pane);
      // This call moves block up to the typed ancestor, whose NAME is read next, and it also sets
      // docType_ anew. LocateSection below therefore gets the type found here, not the one tested
      // above.
      SetTypeFromAncestor(&block);
      nameText = block.GetAttrValue("NAME");
    }
  }
  navCursor_.LocateSection(section, docType_, nameText, extra);
  if (!graphNavigatorMode_) ShowTagInViewMarked(PaneWindow(1), navCursor_.Handle().Get(), 1);
}

void CTrevikDoc::SyncNavigatorCursorTo(const std::string& location) {
  SyncNavigatorCursor(location, "");
}

}  // namespace trevik
