// The back end for tests: no screen. The frame's model is the record (menu states, buttons,
// status texts, pane rectangles, caption, maximised state); file dialogs answer from a queue
// (none queued: cancelled, and counted as unexpected); the loop delivers the queued window
// messages and runs idle until quit or nothing is left to do.
#pragma once

#include <optional>
#include <string>

#include "afx/BackEnd.h"

namespace vm::afx {

class HeadlessBackEnd : public BackEnd {
 public:
  HeadlessBackEnd(int clientWidth = 1200, int clientHeight = 800)
      : clientWidth_(clientWidth), clientHeight_(clientHeight) {}

  int ClientWidth() const override { return clientWidth_; }
  int ClientHeight() const override { return clientHeight_; }
  bool CreateFrameWindow(FrameWnd&) override { return true; }
  void FrameChanged(FrameWnd&) override {}
  void PanesPlaced(FrameWnd&) override {}
  void FrameDestroyed(FrameWnd&) override {}

  std::optional<std::string> AskOpenFile(const std::string& title) override;
  void SetWaitCursor(bool on) override { waitCursor_ = on; }
  int RunLoop(App& app) override;
  void Quit() override { quit_ = true; }
  // The frame window's backing image with its panes' over it, as a screen would show them.
  bool SaveScreenshot(FrameWnd& frame, const std::string& path) override;

  int UnexpectedDialogs() const { return unexpectedDialogs_; }
  bool WaitCursor() const { return waitCursor_; }
  bool QuitRequested() const { return quit_; }

 private:
  int clientWidth_;
  int clientHeight_;
  int unexpectedDialogs_ = 0;
  bool waitCursor_ = false;
  bool quit_ = false;
};

}  // namespace vm::afx
