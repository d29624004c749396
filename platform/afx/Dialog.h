// A dialog of the application, modal or modeless: its template, the init hook, OK and Cancel, and
// handlers chosen by control and notification, over platform/dlg's model and back ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dlg/DialogModel.h"

namespace vm::afx {

class Dialog : public dlg::DialogListener {
 public:
  explicit Dialog(dlg::DialogTemplate spec);
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Makes the model, runs OnInitDialog on it, then the back end until the dialog ends;
  // answers the ending result (dlg::kIdOk, dlg::kIdCancel, ...).
  int DoModal();
  void EndDialog(int result);

  // Modeless: makes the model, runs OnInitDialog, shows the dialog beside the program's other
  // windows (which keep taking input) and returns; the handlers run as the user acts. A script's
  // actions for it that are due are played at once and at each PlayDueActions. The dialog stays
  // until DestroyWindow (or the object goes), also once ended: its owner closes it outside the
  // handlers, never from inside one.
  void Create();
  void PlayDueActions();
  bool IsOpen() const { return shown_; }
  // Ended by EndDialog (OK, Cancel, the close button) or never created.
  bool Ended() const { return !model_ || model_->Ended(); }
  // Closes a modeless dialog; safe to repeat.
  void DestroyWindow();
  // A shown modeless dialog comes to the front with the keyboard's focus.
  void Raise();

  // The running dialog's model; only valid inside DoModal or between Create and DestroyWindow.
  dlg::DialogModel& Model() { return *model_; }

 protected:
  // True gives the focus to the first enabled control that takes keys; false when the hook
  // placed it.
  virtual bool OnInitDialog() { return true; }
  virtual void OnOK() { EndDialog(dlg::kIdOk); }
  virtual void OnCancel() { EndDialog(dlg::kIdCancel); }

  // Runs `handler` when control `id` sends notification `code`.
  void OnControl(int id, int code, std::function<void()> handler);

 private:
  void OnNotify(int id, int code) override;
  void MakeModel();

  struct Handler {
    int id;
    int code;
    std::function<void()> run;
  };
  dlg::DialogTemplate spec_;
  std::unique_ptr<dlg::DialogModel> model_;
  std::vector<Handler> handlers_;
  bool shown_ = false;  // modeless and on the screen
};

}  // namespace vm::afx
