// The dialog back end in force, and the headless one.
#include "dlg/DialogBackEnd.h"

#include <map>
#include <memory>
#include <string>

#include "dlg/DialogPicture.h"
#include "dlg/DialogScript.h"

namespace vm::dlg {
namespace {

// Feeds scripted user actions to dialog models and keeps the process-wide back end and picture
// path. A modal run takes actions until the model ends, cancelling it if they run out. A modeless
// dialog gets a TextRecorder as its observer from ShowModeless to CloseModeless, and each turn
// between plays the actions that are due. Both routes act on the model through ApplyAction and
// report failures to the current script.
HeadlessDialogBackEnd headless;
DialogBackEnd* current = nullptr;

// Writes each new text a modeless dialog shows into the script.
class TextRecorder : public DialogObserver {
 public:
  // Texts already present count as new, so the script gets them before any change is observed.
  // Controls with a negative id are passed over.
  explicit TextRecorder(const DialogModel& model) : model_(model) {
    for (const ControlState& control : model.Controls())
      if (control.layout.id >= 0) ControlChanged(control.layout.id);
  }
  void ControlChanged(int id) override {
    DialogScript* script = CurrentDialogScript();
    std::string text = model_.Text(id);
    auto [last, added] = shown_.try_emplace(id, text);
    // A notification that leaves the text as it was adds no entry; the first text seen for an id
    // is recorded even when empty.
    if (!added && last->second == text) return;
    last->second = text;
    if (script) script->Record(model_.Template().name + " " + std::to_string(id) + " " + text);
  }
  void DialogChanged() override {}

 private:
  const DialogModel& model_;
  std::map<int, std::string> shown_;
};

// Owns the recorders by model address. Each holds a reference to its model, so CloseModeless must
// run before the model is destroyed.
std::map<const DialogModel*, std::unique_ptr<TextRecorder>>& Recorders() {
  static std::map<const DialogModel*, std::unique_ptr<TextRecorder>> recorders;
  return recorders;
}

std::string& PicturePath() {
  static std::string path;
  return path;
}

}  // namespace

// Ownership stays with the caller. The answer is null if the headless back end was in force, and
// passing it back restores that state.
DialogBackEnd* SetDialogBackEnd(DialogBackEnd* backEnd) {
  DialogBackEnd* previous = current;
  current = backEnd;
  return previous;
}

void SetDialogPicturePath(const std::string& path) { PicturePath() = path; }

std::string ModelessPicturePath(const std::string& templateName) {
  const std::string& path = PicturePath();
  if (path.empty()) return {};
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot counts as the extension's only after the last slash: "a.b/print" has none, so the suffix
  // goes at the end.
  const size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
  return path.substr(0, at) + "-" + templateName + path.substr(at);
}
const std::string& DialogPicturePath() { return PicturePath(); }

DialogBackEnd& CurrentDialogBackEnd() { return current ? *current : headless; }

bool ApplyAction(DialogModel& model, const DialogAction& action) {
  switch (action.kind) {
    case DialogAction::Kind::SelectText:
      return model.UserSelect(action.control, model.ListFindExact(action.control, action.text));
    case DialogAction::Kind::SelectIndex:
      return model.UserSelect(action.control, action.index);
    case DialogAction::Kind::Click:
      return model.UserClick(action.control);
    case DialogAction::Kind::Type:
      return model.UserType(action.control, action.text);
    case DialogAction::Kind::Check:
      return model.UserCheck(action.control, action.index != 0);
    case DialogAction::Kind::DoubleClick:
      return model.UserDoubleClick(action.control, action.index);
    case DialogAction::Kind::Wait:
      // A wait changes nothing; it only tests the text.
      return model.Text(action.control) == action.text;
  }
  return false;
}

void DialogBackEnd::ShowModeless(DialogModel& model) {
  auto& recorder = Recorders()[&model];
  recorder = std::make_unique<TextRecorder>(model);
  model.SetObserver(recorder.get());
}

void DialogBackEnd::PlayModeless(DialogModel& model) {
  DialogScript* script = CurrentDialogScript();
  while (script && !model.Ended()) {
    const DialogAction* action = script->Peek(model.Template());
    if (!action) break;
    // An unmet wait stays in the script, holding back what follows until a later turn.
    if (action->kind == DialogAction::Kind::Wait && model.Text(action->control) != action->text) break;
    // Copied before Pop, as the pointer from Peek may not outlive the entry.
    DialogAction taken = *action;
    script->Pop();
    if (!ApplyAction(model, taken))
      script->Fail(DescribeDialog(model.Template()) + ": could not act on control " +
                   std::to_string(taken.control));
  }
}

void DialogBackEnd::PumpModeless(DialogModel& model) { PlayModeless(model); }

void DialogBackEnd::CloseModeless(DialogModel& model) {
  // The observer is detached first, or the model would be left pointing at a destroyed recorder.
  model.SetObserver(nullptr);
  Recorders().erase(&model);
}

int HeadlessDialogBackEnd::RunModal(DialogModel& model) {
  const std::string name = DescribeDialog(model.Template());
  DialogScript* script = CurrentDialogScript();
  while (!model.Ended()) {
    std::optional<DialogAction> action = script ? script->Next(model.Template()) : std::nullopt;
    if (!action) {
      if (script) script->Fail(name + " ran without a scripted end");
      model.UserClick(kIdCancel);
      // The cancel click may not end the dialog, for instance if its handler declines, so the end
      // is forced.
      if (!model.Ended()) model.End(kIdCancel);
      break;
    }
    // The picture shows the dialog as the user last saw it, before the action that ends it.
    gdi::HBITMAP before = DialogPicturePath().empty() ? 0 : DrawDialog(model);
    // Unlike in PlayModeless, the action is already taken from the script, so a wait whose text
    // differs is reported as a failure and the run goes on.
    if (!ApplyAction(model, *action) && script)
      script->Fail(name + ": could not act on control " + std::to_string(action->control));
    if (before) {
      if (model.Ended() && !gdi::WritePng(before, DialogPicturePath()) && script)
        script->Fail(name + ": cannot write " + DialogPicturePath());
      gdi::DeleteObject(before);
    }
  }
  return model.Result();
}

}  // namespace vm::dlg
