// The main frame: a top-level window with a menu bar and accelerators from resource data,
// toolbars, a status bar, and a client area laid out by a static splitter holding the views. It
// routes commands (active view, its document, the frame, the application) and runs the update
// pass that greys what nothing handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "afx/CmdTarget.h"
#include "afx/Resources.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "gdi/Gdi.h"
#include "wnd/Window.h"

namespace vm::afx {

class Document;
class SplitterWnd;
class View;

// One entry of a menu as the update pass left it: what a back end shows.
struct MenuEntry {
  unsigned id = 0;  // 0: a separator
  std::string text;
  std::string keyText;
  bool enabled = true;
  int checked = 0;
};

class FrameWnd : public CmdTarget {
 public:
  FrameWnd() = default;
  ~FrameWnd() override;

  // Takes menu and accelerators of the resource id, makes the window (OnCreate runs inside) and
  // lets the back end build it. False when creation failed.
  bool LoadFrame(unsigned resourceId, Document* document);
  // The base creation makes the client area (OnCreateClient); -1 fails the creation.
  virtual int OnCreate();
  virtual bool OnCreateClient(Document* document);
  // The base close: the document's OnCloseDocument, then the windows go and the run ends. The
  // frame object itself goes after its windows, when the application's run ends.
  virtual void OnClose();

  wnd::WindowHandle Window() const { return window_; }
  Document* CreationDocument() const { return document_; }
  View* AdoptView(std::unique_ptr<View> view);
  View* GetActiveView() const { return activeView_; }
  void SetActiveView(View* view) { activeView_ = view; }

  // Layout.
  void SetRootSplitter(SplitterWnd* splitter) { rootSplitter_ = splitter; }
  void RecalcLayout();
  gdi::RECT ClientRect() const;
  void SetClientSize(int width, int height);
  void PanesPlaced();
  void ShowMaximized();
  bool IsMaximized() const { return maximized_; }

  // Bars.
  ToolBar* CreateToolBar(unsigned id, unsigned resourceId, bool top);
  StatusBar* CreateStatusBar(unsigned id, const std::vector<unsigned>& indicators);
  ToolBar* GetToolBar(unsigned id) const;
  const std::vector<std::unique_ptr<ToolBar>>& ToolBars() const { return toolBars_; }
  StatusBar* GetStatusBar() const { return statusBar_.get(); }

  // Menu and commands.
  const Menu& GetMenu() const { return menu_; }
  const std::vector<Accelerator>& Accelerators() const { return accelerators_; }
  CommandRoute Route() const;
  // Routes the command unless the update pass disables it; true when a handler ran.
  bool OnCommand(unsigned id);
  // A key as the accelerator table sees it; true when the table holds it (run or greyed).
  bool TranslateAccelerator(unsigned virtualKey, unsigned modifiers);
  // The update pass a menu runs when it opens: the entries of top-level menu index.
  std::vector<MenuEntry> MenuEntries(size_t popup) const;
  // The state of one command's menu entry, after the update pass.
  MenuEntry MenuEntryOf(unsigned id) const;
  // The update pass run when idle: buttons, status panes and the caption.
  void OnIdle();
  std::string Caption() const { return caption_; }
  // The picture resource of the frame's icon, empty for none.
  std::string IconName() const;

  // Fly-by help: the command's prompt in the message pane while its button or entry is under the
  // pointer, the idle prompt afterwards; and the button's tip.
  void ShowPrompt(unsigned command);
  void ShowIdlePrompt();
  // A word to the user in the message pane, until the next prompt.
  void ShowMessageText(const std::string& text);
  std::string ToolTip(unsigned command) const;

 protected:
  virtual intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam);

 private:
  static intptr_t Dispatch(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                           intptr_t longParam);
  void AppendEntries(const MenuItem& item, std::vector<MenuEntry>& entries) const;

  wnd::WindowHandle window_ = 0;
  unsigned resourceId_ = 0;
  Document* document_ = nullptr;
  View* activeView_ = nullptr;
  SplitterWnd* rootSplitter_ = nullptr;
  bool maximized_ = false;
  bool closing_ = false;
  Menu menu_;
  std::vector<Accelerator> accelerators_;
  std::vector<std::unique_ptr<ToolBar>> toolBars_;
  std::unique_ptr<StatusBar> statusBar_;
  std::vector<std::unique_ptr<View>> views_;
  std::string caption_;
};

}  // namespace vm::afx
