#include "afx/HeadlessBackEnd.h"

#include "afx/App.h"
#include "afx/FrameWnd.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::afx {

std::optional<std::string> HeadlessBackEnd::AskOpenFile(const std::string&) {
  if (auto answer = TakeFileAnswer()) return *answer;
  ++unexpectedDialogs_;
  return std::nullopt;
}

bool HeadlessBackEnd::SaveScreenshot(FrameWnd& frame, const std::string& path) {
  return wnd::SaveComposedWindowPng(frame.Window(), path);
}

int HeadlessBackEnd::RunLoop(App& app) {
  while (!quit_) {
    int delivered = wnd::PumpMessages();
    app.OnIdle();
    // A last step may have posted (a close): the run goes on until that is delivered too.
    if (delivered == 0 && !wnd::MessagesPosted() && !app.ScriptPending() && !quit_) break;
  }
  return 0;
}

}  // namespace vm::afx
