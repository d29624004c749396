/*
 * Runs an application's main window: it loads menu and accelerators, creates the window and turns
 * its messages into layout, close and command calls. Messages enter through Dispatch, which finds
 * the object from the window's user data and hands them to WindowProc. Commands, menu entries and
 * the idle pass share the target order that Route builds, so greying and running are decided over
 * the same targets. window_ is set during creation and cleared on destruction; FrameChanged and
 * PanesPlaced notifications are skipped while it is zero.
 */
#include "afx/FrameWnd.h"

#include "afx/App.h"
#include "afx/BackEnd.h"
#include "afx/Document.h"
#include "afx/SplitterWnd.h"
#include "afx/View.h"
#include "wnd/Messages.h"

namespace vm::afx {
namespace {

// The field of a "prompt\ntip" string.
std::string Field(const std::string& text, size_t index) {
  // Each round moves start past one newline: for "Open a file\nOpen" and index 1 it goes from 0 to
  // 12, giving "Open". Too few newlines give an empty string. For the last field find returns
  // npos, and substr clamps the huge count to the end of the text.
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  return text.substr(start, text.find('\n', start) - start);
}

std::string StringOf(unsigned id) {
  App* app = App::Current();
  return app ? app->LoadString(id).value_or("") : "";
}

// The recent-file entries the single entry 57616 stands for.
constexpr unsigned kRecentFirst = 57616;

}  // namespace

FrameWnd::~FrameWnd() {
  if (window_) {
    // Clearing the user data first makes Dispatch pass the destroy message to DefWindowProc
    // instead of calling into an object whose destructor is running.
    wnd::SetWindowLongPtr(window_, wnd::kGwlpUserData, 0);
    wnd::DestroyWindow(window_);
  }
}

bool FrameWnd::LoadFrame(unsigned resourceId, Document* document) {
  App* app = App::Current();
  if (!app) return false;
  // Set before the window exists, because creation runs OnCreate, which hands document_ to
  // OnCreateClient.
  resourceId_ = resourceId;
  document_ = document;
  const ResourceTable& resources = app->Resources();
  if (auto menu = resources.menus.find(resourceId); menu != resources.menus.end())
    menu_ = menu->second;
  if (auto table = resources.accelerators.find(resourceId); table != resources.accelerators.end())
    accelerators_ = table->second;
  wnd::WindowSpec spec;
  spec.style = wnd::kWsVisible;
  spec.proc = &FrameWnd::Dispatch;
  spec.userData = reinterpret_cast<intptr_t>(this);
  spec.title = app->Title();
  spec.rect = {0, 0, app->Back().ClientWidth(), app->Back().ClientHeight()};
  if (!wnd::CreateWindow(spec)) {
    window_ = 0;
    return false;
  }
  // Button states, panes and caption are computed before the back end builds its window from the
  // frame; the layout follows once that has succeeded.
  OnIdle();
  if (!app->Back().CreateFrameWindow(*this)) return false;
  RecalcLayout();
  return true;
}

int FrameWnd::OnCreate() { return OnCreateClient(document_) ? 0 : -1; }

bool FrameWnd::OnCreateClient(Document*) { return true; }

void FrameWnd::OnClose() {
  if (closing_) return;
  // Never reset, so a second close that arrives while the document or the window is going down
  // returns at once.
  closing_ = true;
  if (document_) document_->OnCloseDocument();
  App* app = App::Current();
  // The back end is told while window_ still holds the handle; Dispatch zeroes it when the destroy
  // message arrives.
  if (app) app->Back().FrameDestroyed(*this);
  wnd::WindowHandle window = window_;
  wnd::DestroyWindow(window);
  window_ = 0;
  if (app) app->EndRun();
}

View* FrameWnd::AdoptView(std::unique_ptr<View> view) {
  views_.push_back(std::move(view));
  return views_.back().get();
}

void FrameWnd::RecalcLayout() {
  if (rootSplitter_) rootSplitter_->Place(ClientRect());
}

gdi::RECT FrameWnd::ClientRect() const {
  gdi::RECT rect;
  if (window_) wnd::GetClientRect(window_, &rect);
  return rect;
}

void FrameWnd::SetClientSize(int width, int height) {
  if (window_) wnd::MoveWindow(window_, 0, 0, width, height, true);
}

void FrameWnd::PanesPlaced() {
  if (App* app = App::Current(); app && window_) app->Back().PanesPlaced(*this);
}

void FrameWnd::ShowMaximized() {
  maximized_ = true;
  if (App* app = App::Current(); app && window_) app->Back().FrameChanged(*this);
}

ToolBar* FrameWnd::CreateToolBar(unsigned id, unsigned resourceId, bool top) {
  App* app = App::Current();
  if (!app) return nullptr;
  auto resource = app->Resources().toolbars.find(resourceId);
  if (resource == app->Resources().toolbars.end()) return nullptr;
  // The frame owns the bar. Growing the vector moves only the unique_ptr, so pointers returned
  // earlier stay valid.
  toolBars_.push_back(std::make_unique<ToolBar>(id, resource->second, top));
  return toolBars_.back().get();
}

// Builds the bar aside and installs it only when every nonzero indicator has a string; a missing
// one returns null and leaves the current bar in place. An indicator of 0 makes an empty pane that
// the idle pass skips. Prompts are written to pane 0, whatever its indicator.
StatusBar* FrameWnd::CreateStatusBar(unsigned id, const std::vector<unsigned>& indicators) {
  auto bar = std::make_unique<StatusBar>(id);
  for (unsigned indicator : indicators) {
    if (indicator == 0) {
      bar->AddPane(0, "");
      continue;
    }
    std::optional<std::string> text = App::Current() ? App::Current()->LoadString(indicator)
                                                      : std::nullopt;
    if (!text) return nullptr;
    bar->AddPane(indicator, *text);
  }
  statusBar_ = std::move(bar);
  ShowIdlePrompt();
  return statusBar_.get();
}

ToolBar* FrameWnd::GetToolBar(unsigned id) const {
  for (const auto& bar : toolBars_)
    if (bar->Id() == id) return bar.get();
  return nullptr;
}

CommandRoute FrameWnd::Route() const {
  CommandRoute route;
  // document_ stands in only while no view is active; an active view without a document adds no
  // document to the route.
  if (activeView_) {
    route.push_back(activeView_);
    if (activeView_->GetDocument()) route.push_back(activeView_->GetDocument());
  } else if (document_) {
    route.push_back(document_);
  }
  route.push_back(const_cast<FrameWnd*>(this));
  if (App* app = App::Current()) route.push_back(app);
  return route;
}

bool FrameWnd::OnCommand(unsigned id) { return RouteCommand(Route(), id); }

bool FrameWnd::TranslateAccelerator(unsigned virtualKey, unsigned modifiers) {
  for (const Accelerator& accelerator : accelerators_) {
    // The modifiers must match exactly, and the first match wins, so a later duplicate is never
    // reached.
    if (accelerator.virtualKey == virtualKey && accelerator.modifiers == modifiers) {
      OnCommand(accelerator.command);
      return true;
    }
  }
  return false;
}

void FrameWnd::AppendEntries(const MenuItem& item, std::vector<MenuEntry>& entries) const {
  if (item.id == kRecentFirst) {
    App* app = App::Current();
    std::vector<std::string> paths = app ? app->RecentFiles() : std::vector<std::string>{};
    if (paths.empty()) {
      entries.push_back({kRecentFirst, "Recent File", "", false, 0});
      return;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      // Ids count up from 57616: with two recent files the entries get 57616 and 57617, their
      // texts start with "1 " and "2 ", and each is updated under its own id.
      unsigned id = kRecentFirst + static_cast<unsigned>(i);
      CmdUI ui = UpdateCommand(Route(), id);
      entries.push_back({id, std::to_string(i + 1) + " " + paths[i], "", ui.Enabled(),
                         ui.Checked()});
    }
    return;
  }
  if (item.id == 0) {
    entries.push_back({0, "", "", false, 0});
    return;
  }
  CmdUI ui = UpdateCommand(Route(), item.id);
  entries.push_back({item.id, ui.Text().value_or(item.text), item.keyText, ui.Enabled(),
                     ui.Checked()});
}

std::vector<MenuEntry> FrameWnd::MenuEntries(size_t popup) const {
  std::vector<MenuEntry> entries;
  if (popup >= menu_.popups.size()) return entries;
  for (const MenuItem& item : menu_.popups[popup].items) AppendEntries(item, entries);
  return entries;
}

// Builds whole popups in turn until the id turns up, so update handlers of unrelated entries run
// too. An id that no popup holds comes back as a disabled entry with no text.
MenuEntry FrameWnd::MenuEntryOf(unsigned id) const {
  for (size_t popup = 0; popup < menu_.popups.size(); ++popup)
    for (const MenuEntry& entry : MenuEntries(popup))
      if (entry.id == id) return entry;
  return {id, "", "", false, 0};
}

void FrameWnd::OnIdle() {
  CommandRoute route = Route();
  for (const auto& bar : toolBars_)
    for (int i = 0; i < bar->ButtonCount(); ++i)
      if (unsigned command = bar->GetItemId(i))
        bar->SetEnabled(i, UpdateCommand(route, command).Enabled());
  if (statusBar_) {
    for (size_t i = 0; i < statusBar_->Panes().size(); ++i) {
      unsigned indicator = statusBar_->Panes()[i].id;
      if (indicator == 0) continue;
      // A pane keeps its text unless an update handler sets one.
      for (CmdTarget* target : route) {
        // The first target on the route with a handler ends the search, even when that handler
        // sets no text.
        if (const CmdTarget::UpdateHandler* update = target->FindUpdateHandler(indicator)) {
          CmdUI ui(indicator);
          (*update)(ui);
          if (ui.Text()) statusBar_->SetPaneText(static_cast<int>(i), *ui.Text());
          break;
        }
      }
    }
  }
  std::string title = Field(StringOf(resourceId_), 0);
  std::string documentTitle = document_ ? document_->Title() : "";
  // A document titled "Notes" in a frame titled "Editor" gives "Notes - Editor"; without a
  // document title the frame's stands alone.
  caption_ = documentTitle.empty() ? title : documentTitle + " - " + title;
  if (App* app = App::Current(); app && window_) app->Back().FrameChanged(*this);
}

std::string FrameWnd::IconName() const {
  App* app = App::Current();
  if (!app) return "";
  auto icon = app->Resources().icons.find(resourceId_);
  return icon == app->Resources().icons.end() ? "" : icon->second;
}

void FrameWnd::ShowPrompt(unsigned command) {
  if (!statusBar_) return;
  // A command without a string blanks the pane, since StringOf then gives an empty text.
  statusBar_->SetPaneText(0, Field(StringOf(command), 0));
  if (App* app = App::Current(); app && window_) app->Back().FrameChanged(*this);
}

void FrameWnd::ShowIdlePrompt() { ShowMessageText(StringOf(kIdleMessageString)); }

void FrameWnd::ShowMessageText(const std::string& text) {
  if (!statusBar_) return;
  statusBar_->SetPaneText(0, text);
  if (App* app = App::Current(); app && window_) app->Back().FrameChanged(*this);
}

std::string FrameWnd::ToolTip(unsigned command) const { return Field(StringOf(command), 1); }

intptr_t FrameWnd::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  switch (message) {
    case wnd::kWmCreate:
      return OnCreate();
    case wnd::kWmSize:
      RecalcLayout();
      return 0;
    case wnd::kWmClose:
      OnClose();
      return 0;
    case wnd::kWmCommand:
      OnCommand(wnd::LowWord(wordParam));
      return 0;
    default:
      return wnd::DefWindowProc(window_, message, wordParam, longParam);
  }
}

intptr_t FrameWnd::Dispatch(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                            intptr_t longParam) {
  auto* frame = reinterpret_cast<FrameWnd*>(wnd::GetWindowLongPtr(window, wnd::kGwlpUserData));
  if (!frame) return wnd::DefWindowProc(window, message, wordParam, longParam);
  // The handle is taken from the create message because OnCreate runs before CreateWindow returns
  // and may already need Window().
  if (!frame->window_ && message == wnd::kWmCreate) frame->window_ = window;
  // Handled here, so WindowProc and its overrides do not see the destroy message.
  if (message == wnd::kWmDestroy) {
    frame->window_ = 0;
    return 0;
  }
  return frame->WindowProc(message, wordParam, longParam);
}

}  // namespace vm::afx
