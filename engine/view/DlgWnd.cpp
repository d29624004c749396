// An engine dialog's window over the dialog layer, and the engine's dialog procedure.
#include "view/DlgWnd.h"

#include "dlg/DialogBackEnd.h"
#include "dlg/DialogFont.h"

namespace vm {

// Connects a controller and a running dialog model in both directions. Controller calls pass
// through the record to the model, while the model's notifications go through SendDlgCommand,
// which looks the window up in the map and hands them to the controller's Command.
// RunDlgOnTemplate sets this up in order: model, record, Attach, caption, modal run. The model
// lives only for that call, so WindowGone clears model_ before the model goes, and each operation
// that uses the pointer tests it first.
DlgWnd::DlgWnd(DialogMap& map, dlg::DialogModel& model)
    : WindowRecord(static_cast<VmWord>(model.Handle())), map_(map), model_(&model) {
  map_.Add(this);
  model.SetListener(this);
}

DlgWnd::~DlgWnd() {
  WindowGone();
  map_.Remove(this);
}

void DlgWnd::WindowGone() {
  // The listener is unhooked while the model still exists. Clearing the pointer makes a second
  // call, such as the destructor's after a finished run, do nothing.
  if (model_) model_->SetListener(nullptr);
  model_ = nullptr;
}

void DlgWnd::EndDialog(int result) {
  if (model_) model_->End(result);
}

void DlgWnd::OnNotify(int id, int code) { SendDlgCommand(map_, Window(), id, code); }

void DlgWnd::BringToTop() {
  if (model_) model_->Raise();
}

void DlgWnd::Cancel() {
  // Takes the same path as a notification, so the controller's Command still decides whether the
  // dialog ends.
  if (model_) SendDlgCommand(map_, Window(), dlg::kIdCancel, dlg::kNotifyClicked);
}

void DlgWnd::EnableItem(int id, bool enable) {
  if (model_) model_->Enable(id, enable);
}
void DlgWnd::ShowItem(int id, bool show) {
  if (model_) model_->Show(id, show);
}
void DlgWnd::FocusItem(int id) {
  if (model_) model_->SetFocus(id);
}
void DlgWnd::SetItemText(int id, const std::string& text) {
  if (model_) model_->SetText(id, text);
}
std::string DlgWnd::ItemText(int id) { return model_ ? model_->Text(id) : std::string(); }
int DlgWnd::ListAdd(int id, const std::string& text) { return model_ ? model_->ListAdd(id, text) : -1; }
int DlgWnd::ListCurSel(int id) { return model_ ? model_->ListGetSel(id) : -1; }
int DlgWnd::ListSelItems(int id, int* indexes, int capacity) {
  if (!model_ || capacity < 1 || !indexes) return 0;
  int count = 0;
  for (int row : model_->ListSelections(id)) {
    // With capacity 2 and rows 1, 4 and 7 selected, 1 and 4 are written and the answer is 2.
    if (count == capacity) break;
    indexes[count++] = row;
  }
  return count;
}
void DlgWnd::ListSetCurSel(int id, int index) {
  if (model_) model_->ListSetSel(id, index);
}
void DlgWnd::ListSetHorizontalExtent(int id, int pixels) {
  if (model_) model_->SetHorizontalExtent(id, pixels);
}
int DlgWnd::ItemTextWidth(int, const std::string& text) { return dlg::DialogTextWidth(text); }
int DlgWnd::ComboAdd(int id, const std::string& text) { return ListAdd(id, text); }
int DlgWnd::ComboCurSel(int id) { return ListCurSel(id); }
void DlgWnd::ComboSetCurSel(int id, int index) { ListSetCurSel(id, index); }
void DlgWnd::ComboReset(int id) {
  if (model_) model_->ListReset(id);
}
void DlgWnd::CheckButton(int id, int state) {
  if (model_) model_->SetChecked(id, state != 0);
}
int DlgWnd::IsChecked(int id) { return model_ && model_->IsChecked(id) ? 1 : 0; }
void DlgWnd::SetReadOnly(int id, bool readOnly) {
  if (model_) model_->SetReadOnly(id, readOnly);
}

bool SendDlgCommand(DialogMap& map, VmWord window, int id, int code) {
  DlgWnd* record = map.Find(window);
  Dlg* controller = record ? record->dlg : nullptr;
  if (!controller) return false;
  // The reference keeps the controller, and with it its window record, through a command that
  // closes its own dialog.
  DlgRef held((controller->AddRef(), controller));
  int result = 0;
  if (controller->Command(id, code, &result) == 0) record->EndDialog(result);
  return true;
}

int RunDlgOnTemplate(DialogMap& map, const dlg::DialogTemplate& dialogTemplate, Dlg* controller) {
  dlg::DialogModel model(dialogTemplate);
  auto items = std::make_unique<DlgWnd>(map, model);
  DlgWnd* window = items.get();
  controller->Attach(std::move(items));
  if (std::optional<std::string> caption = controller->Caption()) model.SetCaption(*caption);
  // Init runs inside Attach and may already have ended the dialog, for instance through Cancel;
  // the modal run is then skipped and that result stands.
  const int result = model.Ended() ? model.Result() : dlg::CurrentDialogBackEnd().RunModal(model);
  // The caller's reference keeps the controller and its record beyond this call, but the model is
  // a local, so the record must let go of it here.
  window->WindowGone();
  return result;
}

}  // namespace vm
