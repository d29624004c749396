// What shows a dialog and runs it modally. The headless back end is in force unless a screen
// installs its own.
#pragma once

#include <optional>
#include <string>

#include "dlg/DialogModel.h"
#include "dlg/DialogScript.h"
#include "dlg/FileChooser.h"

namespace vm::dlg {

class DialogBackEnd {
 public:
  virtual ~DialogBackEnd() = default;
  // Shows the dialog and runs until the model ends; answers its result.
  virtual int RunModal(DialogModel& model) = 0;
  // A modeless dialog, shown from ShowModeless to CloseModeless while the program works on;
  // PumpModeless is the user's turn. The default shows nothing: the user's turn plays the
  // script's actions for the dialog that are due (a "wait" holds the rest until its control
  // shows the text), and every text the dialog shows is recorded in the script.
  virtual void ShowModeless(DialogModel& model);
  virtual void PumpModeless(DialogModel& model);
  virtual void CloseModeless(DialogModel& model);
  // Brings a shown modeless dialog to the front with the keyboard's focus; nothing to raise
  // without a screen.
  virtual void RaiseModeless(DialogModel&) {}
  // The script's turn alone for a modeless dialog (PumpModeless plays it too): its actions that
  // are due, nothing without a script. The screen's events are not taken, so a caller outside
  // the screen's turn is never entered again from here.
  virtual void PlayModeless(DialogModel& model);
  // The file chooser; the default plays the script (ChooseFileScripted).
  virtual std::optional<std::string> ChooseFile(const FileRequest& request) { return ChooseFileScripted(request); }
};

// Installs a back end (none: the headless one); answers the one it replaces.
DialogBackEnd* SetDialogBackEnd(DialogBackEnd* backEnd);
DialogBackEnd& CurrentDialogBackEnd();

// Where the back ends save a picture of a dialog as it looked just before the action that ended
// it (empty: none); a process-wide setting, for tools and tests.
void SetDialogPicturePath(const std::string& path);
const std::string& DialogPicturePath();
// Where a back end that draws modeless dialogs saves one's look as it closes: the picture path
// with "-" and the template's name before its extension ("print.png": "print-DlgPrnAbort.png");
// empty without a picture path.
std::string ModelessPicturePath(const std::string& templateName);

// Plays the installed script's actions for the dialog on the model. When they run out before
// the dialog ends, or there is no script, the dialog is cancelled (as its close button would)
// and the script records the failure.
class HeadlessDialogBackEnd : public DialogBackEnd {
 public:
  int RunModal(DialogModel& model) override;
};

// Applies one scripted action to the model, as the user's; false when it could not be done
// (unknown row or control, disabled control).
bool ApplyAction(DialogModel& model, const DialogAction& action);

}  // namespace vm::dlg
