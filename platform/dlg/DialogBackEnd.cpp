// The dialog back end in force, and the headless one.
#include "dlg/DialogBackEnd.h"

#include <string>

#include "dlg/DialogScript.h"

namespace vm::dlg {
namespace {

HeadlessDialogBackEnd headless;
DialogBackEnd* current = nullptr;

std::string Describe(int dialog) { return "dialog " + std::to_string(dialog); }

}  // namespace

DialogBackEnd* SetDialogBackEnd(DialogBackEnd* backEnd) {
  DialogBackEnd* previous = current;
  current = backEnd;
  return previous;
}

DialogBackEnd& CurrentDialogBackEnd() { return current ? *current : headless; }

bool ApplyAction(DialogModel& model, const DialogAction& action) {
  switch (action.kind) {
    case DialogAction::Kind::SelectText:
      return model.UserSelect(action.control, model.ListFindExact(action.control, action.text));
    case DialogAction::Kind::SelectIndex:
      return model.UserSelect(action.control, action.index);
    case DialogAction::Kind::Click:
      return model.UserClick(action.control);
  }
  return false;
}

int HeadlessDialogBackEnd::RunModal(DialogModel& model) {
  const int id = model.Template().id;
  DialogScript* script = CurrentDialogScript();
  while (!model.Ended()) {
    std::optional<DialogAction> action = script ? script->Next(id) : std::nullopt;
    if (!action) {
      if (script) script->Fail(Describe(id) + " ran without a scripted end");
      model.UserClick(kIdCancel);
      if (!model.Ended()) model.End(kIdCancel);
      break;
    }
    if (!ApplyAction(model, *action) && script)
      script->Fail(Describe(id) + ": could not act on control " + std::to_string(action->control));
  }
  return model.Result();
}

}  // namespace vm::dlg
