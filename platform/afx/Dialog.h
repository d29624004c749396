// A modal dialog of the application: its template, the init hook, OK and Cancel, and handlers
// chosen by control and notification, over platform/dlg's model and back ends.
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

  // The running dialog's model; only valid inside DoModal.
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

  struct Handler {
    int id;
    int code;
    std::function<void()> run;
  };
  dlg::DialogTemplate spec_;
  std::unique_ptr<dlg::DialogModel> model_;
  std::vector<Handler> handlers_;
};

}  // namespace vm::afx
