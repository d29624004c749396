// What the framework asks of a screen: the frame window with its menu bar, toolbars, status bar
// and client area; pane placement; show, maximise and caption; the file dialog; the wait cursor;
// the message loop with its idle pass, and quitting it. Message boxes go through platform/sys.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "afx/Clipboard.h"

namespace vm::afx {

class App;
class FrameWnd;
struct PageSetup;

// A print command that reached its printer: the pages its document has (0 while unknown) and the
// pages sent to the printer. Kept for a script's checks; no screen shows it.
struct PrintedJob {
  int documentPages = 0;
  int pagesPrinted = 0;
};

class BackEnd {
 public:
  virtual ~BackEnd() = default;

  // The client area a new frame gets before the screen sizes it.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // Builds the frame's widgets from its model; false fails the frame's creation.
  virtual bool CreateFrameWindow(FrameWnd& frame) = 0;
  // The model changed: menu states, buttons, status texts, caption, maximised state.
  virtual void FrameChanged(FrameWnd& frame) = 0;
  // The splitter placed the panes' windows again.
  virtual void PanesPlaced(FrameWnd& frame) = 0;
  // The frame's windows are about to go.
  virtual void FrameDestroyed(FrameWnd& frame) = 0;

  // The path chosen in a file-open dialog, or none when cancelled. A scripted answer, when one is
  // queued, comes first.
  virtual std::optional<std::string> AskOpenFile(const std::string& title) = 0;
  void QueueFileAnswer(std::optional<std::string> answer) { fileAnswers_.push_back(answer); }

  // A page setup of the back end's own (paper and orientation) over `setup`: true when
  // confirmed, false when cancelled; none when it has none (the framework's template runs).
  virtual std::optional<bool> RunPageSetup(PageSetup& setup) { (void)setup; return std::nullopt; }

  // The frame is on the screen and nothing is pending (a script's wait-ready).
  virtual bool FrameReady(FrameWnd&) { return true; }
  // The frame's window made that size as the user's drag of its edge does (a script's resize):
  // the screen's window first, the frame hearing of it as it would. Headless, the frame's window.
  virtual void ResizeFrame(FrameWnd& frame, int width, int height);
  // What the screen shows of the frame, as PNG.
  virtual bool SaveScreenshot(FrameWnd& frame, const std::string& path) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // The clipboard: a recorder unless the back end has a desktop's.
  virtual Clipboard& GetClipboard() { return recordingClipboard_; }

  // The print commands that ended with their file written, oldest first.
  void RecordPrintedJob(PrintedJob job) { printedJobs_.push_back(job); }
  const std::vector<PrintedJob>& PrintedJobs() const { return printedJobs_; }

  // Runs until Quit, giving the application its idle passes; answers the exit code.
  virtual int RunLoop(App& app) = 0;
  virtual void Quit() = 0;

 protected:
  // The next scripted file answer: none when nothing is queued.
  std::optional<std::optional<std::string>> TakeFileAnswer() {
    if (fileAnswers_.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
  }

 private:
  std::deque<std::optional<std::string>> fileAnswers_;
  RecordingClipboard recordingClipboard_;
  std::vector<PrintedJob> printedJobs_;
};

}  // namespace vm::afx
