// An engine dialog's window: the controls of a running dialog of the dialog layer, a record of
// the engine context's DialogMap under the dialog's handle, and the one dialog procedure of all
// engine dialogs (commands go to the controller found in the map).
#pragma once

#include <memory>

#include "dlg/DialogModel.h"
#include "view/Dlg.h"
#include "view/DlgItems.h"
#include "view/WindowMap.h"

namespace vm {

class DlgWnd final : public DlgItems, public WindowRecord, public dlg::DialogListener {
 public:
  // Enters the map under the dialog's handle and listens to the dialog.
  DlgWnd(DialogMap& map, dlg::DialogModel& model);
  // Leaves the map.
  ~DlgWnd() override;
  DlgWnd(const DlgWnd&) = delete;
  DlgWnd& operator=(const DlgWnd&) = delete;

  // The dialog window is gone: later operations do nothing; the record stays in the map until
  // its controller goes.
  void WindowGone();
  // Ends the running dialog with the result (the first ending wins).
  void EndDialog(int result);

  VmWord Window() override { return WindowRecord::Window(); }
  void BringToTop() override;
  void Cancel() override;
  void EnableItem(int id, bool enable) override;
  void ShowItem(int id, bool show) override;
  void FocusItem(int id) override;
  void SetItemText(int id, const std::string& text) override;
  std::string ItemText(int id) override;
  int ListAdd(int id, const std::string& text) override;
  int ListCurSel(int id) override;
  int ListSelItems(int id, int* indexes, int capacity) override;
  void ListSetCurSel(int id, int index) override;
  void ListSetHorizontalExtent(int id, int pixels) override;
  int ItemTextWidth(int id, const std::string& text) override;
  int ComboAdd(int id, const std::string& text) override;
  int ComboCurSel(int id) override;
  void ComboSetCurSel(int id, int index) override;
  void ComboReset(int id) override;
  void CheckButton(int id, int state) override;
  int IsChecked(int id) override;
  void SetReadOnly(int id, bool readOnly) override;

 private:
  void OnNotify(int id, int code) override;

  DialogMap& map_;
  dlg::DialogModel* model_;
};

// The dialog procedure's command: the controller of the window's record, held around its
// Command; a zero answer ends the dialog with the result. False when the window has no record
// (never was, or its controller is gone): the command is ignored.
bool SendDlgCommand(DialogMap& map, VmWord window, int id, int code);

// Runs a controller modally on the template: a new window record, Attach (the host hears of the
// dialog, the controller's Init fills it), the controller's caption, then the dialog back end
// until the dialog ends. Answers the result. The caller's reference is untouched.
int RunDlgOnTemplate(DialogMap& map, const dlg::DialogTemplate& dialogTemplate, Dlg* controller);

}  // namespace vm
