// A dialog of the application, modal or modeless.
#include "afx/Dialog.h"

#include <utility>

#include "dlg/DialogBackEnd.h"

namespace vm::afx {

Dialog::Dialog(dlg::DialogTemplate spec) : spec_(std::move(spec)) {}

Dialog::~Dialog() { DestroyWindow(); }

void Dialog::MakeModel() {
  model_ = std::make_unique<dlg::DialogModel>(spec_);
  model_->SetListener(this);
  // An init hook answering false has placed the focus itself.
  if (OnInitDialog()) {
    for (const dlg::ControlState& control : model_->Controls())
      if (control.enabled && model_->SetFocus(control.layout.id)) break;
  }
}

int Dialog::DoModal() {
  MakeModel();
  // The init hook may already have ended the dialog (a failed fill, say).
  const int result =
      model_->Ended() ? model_->Result() : dlg::CurrentDialogBackEnd().RunModal(*model_);
  model_.reset();
  return result;
}

void Dialog::Create() {
  DestroyWindow();
  MakeModel();
  model_->SetOthersTakeInput(true);
  dlg::CurrentDialogBackEnd().ShowModeless(*model_);
  shown_ = true;
  PlayDueActions();
}

void Dialog::PlayDueActions() {
  if (shown_ && model_) dlg::CurrentDialogBackEnd().PlayModeless(*model_);
}

void Dialog::DestroyWindow() {
  if (!shown_ || !model_) return;
  shown_ = false;
  // Nothing the closing widgets say reaches the handlers.
  model_->SetListener(nullptr);
  dlg::CurrentDialogBackEnd().CloseModeless(*model_);
  model_.reset();
}

void Dialog::Raise() {
  if (shown_ && model_) dlg::CurrentDialogBackEnd().RaiseModeless(*model_);
}

void Dialog::EndDialog(int result) {
  if (model_) model_->End(result);
}

void Dialog::OnControl(int id, int code, std::function<void()> handler) {
  handlers_.push_back({id, code, std::move(handler)});
}

void Dialog::OnNotify(int id, int code) {
  for (const Handler& handler : handlers_) {
    if (handler.id == id && handler.code == code) {
      handler.run();
      return;
    }
  }
  if (code != dlg::kNotifyClicked) return;
  if (id == dlg::kIdOk) OnOK();
  if (id == dlg::kIdCancel) OnCancel();
}

}  // namespace vm::afx
