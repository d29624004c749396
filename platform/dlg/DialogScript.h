// The user's part in dialogs, read from a step script: what to select and press in which
// dialog. Both back ends play it, the headless one on the model and the GTK one through the
// real widgets. A dialog that runs without a scripted action is a failure.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "dlg/DialogTemplate.h"

namespace vm::dlg {

struct DialogAction {
  // Wait: holds the actions after it until the control shows the text (modeless dialogs, whose
  // user acts while the program works).
  enum class Kind { SelectText, SelectIndex, Click, Type, Check, DoubleClick, Wait };
  int dialog = 0;
  Kind kind = Kind::Click;
  int control = 0;
  std::string text;  // SelectText, Type
  int index = -1;    // SelectIndex, DoubleClick; Check: 0 or 1
  std::string dialogName = {};  // a template found by name (the engine's): matched in place of the id
};

class DialogScript {
 public:
  // Installs itself as the script the back ends play, for its lifetime.
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  void Queue(const DialogAction& action) { actions_.push_back(action); }
  // The next action when it belongs to the dialog, taken off the queue.
  std::optional<DialogAction> Next(const DialogTemplate& dialog);
  // The next action when it belongs to the dialog, left on the queue; Pop takes it off.
  const DialogAction* Peek(const DialogTemplate& dialog) const;
  void Pop() { actions_.pop_front(); }
  // What modeless dialogs showed, one line per change ("DlgPrnAbort 105 2"), oldest first.
  void Record(const std::string& line) { seen_.push_back(line); }
  const std::vector<std::string>& Seen() const { return seen_; }
  void Fail(const std::string& what) { failures_.push_back(what); }
  const std::vector<std::string>& Failures() const { return failures_; }
  size_t Left() const { return actions_.size(); }

 private:
  DialogScript* previous_ = nullptr;
  std::deque<DialogAction> actions_;
  std::vector<std::string> failures_;
  std::vector<std::string> seen_;
};

// One action from the words after a step script's "dialog" verb:
//   <dialog> click|select|select-index|dblclick|check|type|wait <control> [row|index|0|1|text]
// The dialog is a template's number (the viewer's) or name (the engine's); a row's or a typed
// text is the rest of the line. None, with the reason in `error`, when the words say no action.
std::optional<DialogAction> ParseDialogAction(const std::string& words, std::string* error);
// Queues the "dialog" lines of a script file (blank lines and "#" comments skipped); false with
// the reason when the file cannot be read or a line is no dialog action.
bool QueueScriptFile(DialogScript& script, const std::string& path, std::string* error);

// How failures name a dialog: "dialog 42" or "dialog DlgInput".
std::string DescribeDialog(const DialogTemplate& dialog);

// The installed script, or none.
DialogScript* CurrentDialogScript();

}  // namespace vm::dlg
