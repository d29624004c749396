// The user's part in dialogs, from a step script.
#include "dlg/DialogScript.h"

#include <fstream>
#include <sstream>

#include "sys/Module.h"

namespace vm::dlg {
namespace {

// The innermost living script. Each script keeps the one before it in `previous_`, so the scripts
// form a stack.
DialogScript* current = nullptr;

int Number(const std::string& text) {
  // Only plain digits count: "12" gives 12, while "-3", "1a" and an empty text give -1. A number
  // too large for an int makes `stoi` throw and gives -1 as well.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  try {
    return std::stoi(text);
  } catch (...) {
    return -1;
  }
}

}  // namespace

std::optional<DialogAction> ParseDialogAction(const std::string& line, std::string* error) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  // The text after the first three words, blanks inside kept.
  auto rest = [&] {
    // Steps over three words in the line itself, since `words` has lost the spacing. "42 select
    // 105  Big  row" gives "Big  row"; blanks at the end are kept too.
    size_t at = 0;
    for (int word = 0; word < 3 && at != std::string::npos; ++word) {
      at = line.find_first_not_of(" \t", at);
      if (at != std::string::npos) at = line.find_first_of(" \t", at);
    }
    size_t text = at == std::string::npos ? at : line.find_first_not_of(" \t", at);
    return text == std::string::npos ? std::string() : line.substr(text);
  };
  DialogAction action;
  const std::string kind = words.size() > 1 ? words[1] : "";
  if (!words.empty()) {
    // A first word that is no number is taken as a template name, and `dialog` then stays 0.
    if (Number(words[0]) >= 0)
      action.dialog = Number(words[0]);
    else
      action.dialogName = words[0];
  }
  action.control = words.size() > 2 ? Number(words[2]) : -1;
  // Stays -1 unless there are exactly four words, so a missing index or an extra word fails the
  // checks below.
  const int last = words.size() == 4 ? Number(words[3]) : -1;
  bool good = action.control >= 0;
  if (kind == "click") {
    action.kind = DialogAction::Kind::Click;
    good = good && words.size() == 3;
  } else if (kind == "select-index" || kind == "dblclick") {
    action.kind = kind == "dblclick" ? DialogAction::Kind::DoubleClick
                                     : DialogAction::Kind::SelectIndex;
    action.index = last;
    good = good && last >= 0;
  } else if (kind == "check") {
    action.kind = DialogAction::Kind::Check;
    action.index = last;
    good = good && (last == 0 || last == 1);
  } else if (kind == "select") {
    action.kind = DialogAction::Kind::SelectText;
    action.text = rest();
    good = good && words.size() >= 4;
  } else if (kind == "wait") {
    action.kind = DialogAction::Kind::Wait;
    action.text = rest();
  } else if (kind == "type") {
    // Nothing after the control types an empty text.
    action.kind = DialogAction::Kind::Type;
    action.text = rest();
  } else {
    good = false;
  }
  if (!good) {
    if (error)
      *error = "expects <dialog> click|select|select-index|dblclick|check|type|wait <control> "
               "[row|index|0|1|text]";
    return std::nullopt;
  }
  return action;
}

bool QueueScriptFile(DialogScript& script, const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read";
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // `getline` leaves the CR of a CR LF file in place, and it would otherwise end up in a typed
    // or awaited text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string why = "expects 'dialog'";
    std::optional<DialogAction> action;
    // `why` keeps its first wording when the verb is not "dialog"; otherwise the parser replaces
    // it with its own reason.
    if (line.compare(start, 7, "dialog ") == 0) action = ParseDialogAction(line.substr(start + 7), &why);
    if (!action) {
      *error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    // Actions are queued as they are read, so those before a bad line remain in the script when
    // the call fails.
    script.Queue(*action);
  }
  return true;
}

DialogScript::DialogScript() : previous_(current) { current = this; }

// Scripts must be destroyed in the reverse order of their making, or `current` would be left on
// the wrong one.
DialogScript::~DialogScript() { current = previous_; }

const DialogAction* DialogScript::Peek(const DialogTemplate& dialog) const {
  if (actions_.empty()) return nullptr;
  const DialogAction& front = actions_.front();
  // An action with a number matches only a template without a name. Only the front action is
  // looked at, so one meant for another dialog holds back those behind it.
  const bool mine = front.dialogName.empty()
                        ? dialog.name.empty() && front.dialog == dialog.id
                        : sys::ResourceNamesEqual(front.dialogName, dialog.name);
  return mine ? &front : nullptr;
}

std::optional<DialogAction> DialogScript::Next(const DialogTemplate& dialog) {
  const DialogAction* front = Peek(dialog);
  if (!front) return std::nullopt;
  // Copied first, because `front` points into the queue and `pop_front` destroys what it points
  // to.
  DialogAction action = *front;
  actions_.pop_front();
  return action;
}

std::string DescribeDialog(const DialogTemplate& dialog) {
  return "dialog " + (dialog.name.empty() ? std::to_string(dialog.id) : dialog.name);
}

DialogScript* CurrentDialogScript() { return current; }

}  // namespace vm::dlg
