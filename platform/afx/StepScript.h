// A step script drives a running application from a file, against either back end, for tests
// and smoke runs. One step a line ("#" starts a comment):
//   wait-ready                  until the back end says the frame is shown and idle
//   idle                        one idle pass
//   command <id>                routes the command as a menu entry would
//   answer yes|no|ok|cancel     the answer of the next message box
//   answer-file <path>|cancel   the answer of the next file dialog
//   expect-caption <text>       the frame's caption
//   expect-status <pane> <text> a status pane's text
//   expect-menu <id> enabled|disabled [checked]
//   screenshot <path>           what the screen shows of the frame, as PNG (folders made)
//   close                       WM_CLOSE to the frame, as the window's close button sends it
//   resize <width> <height>     the frame's window made that size, as a drag of its edge does
//   dialog <id> select <control> <text>       the user's part in the next run of dialog <id>:
//   dialog <id> select-index <control> <n>    choose a list row by text or index, or press a
//   dialog <id> click <control>               button; given before the command opening it
//   click <pane> <x> <y>         a left click at the point of pane n (from 1, the order the frame
//   dblclick <pane> <x> <y>      made its panes): press and release, twice for a double click
//   hover <pane> <x> <y>         the mouse moved to the point of pane n, no button down
//   wait <ms>                    lets the clock move on: at once headless, in real time on a
//                                screen
//   drag <pane> <x1> <y1> <x2> <y2>   press at the first point, move to the second, release
//   key <key>                    F1..F12, PRIOR, NEXT, HOME, END, UP, DOWN, ..., a letter or a
//                                code, after ctrl+/shift+/alt+: offered to the application's
//                                pre-translation, then the accelerator it is, else the key to
//                                the active pane
//   expect-button <id> shown|hidden          the command's toolbar button
//   expect-file <path>           a file with contents is there
//   answer-print <printer> [<from> <to>] [selection]   the next print dialog: printer, page
//                                range and Selection box, then OK
// "${NAME}" in a step is the environment variable's value. Message boxes with no scripted answer,
// answers no box took and failed expectations are recorded as failures.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "afx/ScriptedMessageBoxes.h"
#include "dlg/DialogScript.h"

namespace vm::afx {

class App;

class StepScript {
 public:
  // Reads the script; an unknown step is an error naming its line.
  static std::unique_ptr<StepScript> Load(const std::string& path, std::string* error);

  bool Done() const { return next_ >= steps_.size(); }
  // Runs the next step when it can; false when the step waits (or none is left).
  bool RunStep(App& app);
  // Failed expectations, unexpected boxes, unused answers and steps never reached.
  std::vector<std::string> Failures() const;
  const ScriptedMessageBoxes& Boxes() const { return boxes_; }

 private:
  struct Step {
    int line;
    std::string verb;
    std::vector<std::string> words;
    std::string rest;  // everything after the verb
  };
  StepScript() = default;
  void Fail(const Step& step, const std::string& what);
  void QueueDialogAction(const Step& step);
  void QueuePrintAnswer(const Step& step);

  std::vector<Step> steps_;
  size_t next_ = 0;
  std::optional<std::chrono::steady_clock::time_point> waitUntil_;  // a running wait step's end
  ScriptedMessageBoxes boxes_;
  dlg::DialogScript dialogs_;
  std::vector<std::string> failures_;
};

}  // namespace vm::afx
