#include "afx/HeadlessBackEnd.h"

#include "afx/App.h"
#include "wnd/Window.h"

namespace vm::afx {

std::optional<std::string> HeadlessBackEnd::AskOpenFile(const std::string&) {
  if (fileAnswers_.empty()) {
    ++unexpectedDialogs_;
    return std::nullopt;
  }
  std::optional<std::string> answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

int HeadlessBackEnd::RunLoop(App& app) {
  while (!quit_) {
    int delivered = wnd::PumpMessages();
    app.OnIdle();
    if (delivered == 0 && !quit_) break;
  }
  return 0;
}

}  // namespace vm::afx
