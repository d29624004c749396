// The user's part in dialogs, read from a step script: what to select and press in which
// dialog. Both back ends play it, the headless one on the model and the GTK one through the
// real widgets. A dialog that runs without a scripted action is a failure.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vm::dlg {

struct DialogAction {
  enum class Kind { SelectText, SelectIndex, Click };
  int dialog = 0;
  Kind kind = Kind::Click;
  int control = 0;
  std::string text;  // SelectText
  int index = -1;    // SelectIndex
};

class DialogScript {
 public:
  // Installs itself as the script the back ends play, for its lifetime.
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  void Queue(const DialogAction& action) { actions_.push_back(action); }
  // The next action when it belongs to `dialog`, taken off the queue.
  std::optional<DialogAction> Next(int dialog);
  void Fail(const std::string& what) { failures_.push_back(what); }
  const std::vector<std::string>& Failures() const { return failures_; }
  size_t Left() const { return actions_.size(); }

 private:
  DialogScript* previous_ = nullptr;
  std::deque<DialogAction> actions_;
  std::vector<std::string> failures_;
};

// The installed script, or none.
DialogScript* CurrentDialogScript();

}  // namespace vm::dlg
