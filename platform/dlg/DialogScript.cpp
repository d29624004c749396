// The user's part in dialogs, from a step script.
#include "dlg/DialogScript.h"

namespace vm::dlg {
namespace {

DialogScript* current = nullptr;

}  // namespace

DialogScript::DialogScript() : previous_(current) { current = this; }

DialogScript::~DialogScript() { current = previous_; }

std::optional<DialogAction> DialogScript::Next(int dialog) {
  if (actions_.empty() || actions_.front().dialog != dialog) return std::nullopt;
  DialogAction action = actions_.front();
  actions_.pop_front();
  return action;
}

DialogScript* CurrentDialogScript() { return current; }

}  // namespace vm::dlg
