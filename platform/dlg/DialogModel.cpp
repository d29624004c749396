// A running dialog's state.
#include "dlg/DialogModel.h"

#include <algorithm>

namespace vm::dlg {

DialogModel::DialogModel(const DialogTemplate& dialog) : template_(dialog), caption_(dialog.caption) {
  place_.width = dialog.width;
  place_.height = dialog.height;
  for (const ControlTemplate& control : dialog.controls)
    controls_.push_back({control, !control.disabled, {}, -1});
}

const ControlState* DialogModel::Find(int id) const {
  for (const ControlState& control : controls_)
    if (control.layout.id == id && id != -1) return &control;
  return nullptr;
}

ControlState* DialogModel::FindMutable(int id) { return const_cast<ControlState*>(Find(id)); }

ControlState* DialogModel::FindList(int id) {
  ControlState* control = FindMutable(id);
  return control && control->layout.kind == ControlKind::ListBox ? control : nullptr;
}

void DialogModel::Changed(int id) {
  if (observer_) observer_->ControlChanged(id);
}

void DialogModel::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (observer_) observer_->DialogChanged();
}

void DialogModel::SetPlacement(const Place& place, bool topmost) {
  place_ = place;
  topmost_ = topmost;
  if (observer_) observer_->DialogChanged();
}

bool DialogModel::SetFocus(int id) {
  const ControlState* control = Find(id);
  if (!control || control->layout.kind == ControlKind::StaticText) return false;
  focus_ = id;
  if (observer_) observer_->DialogChanged();
  return true;
}

void DialogModel::Enable(int id, bool enabled) {
  if (ControlState* control = FindMutable(id)) {
    control->enabled = enabled;
    Changed(id);
  }
}

bool DialogModel::IsEnabled(int id) const {
  const ControlState* control = Find(id);
  return control && control->enabled;
}

int DialogModel::ListAdd(int id, const std::string& text) {
  ControlState* list = FindList(id);
  if (!list) return -1;
  auto at = list->rows.end();
  if (list->layout.sorted)
    at = std::upper_bound(list->rows.begin(), list->rows.end(), text);
  const int index = static_cast<int>(at - list->rows.begin());
  list->rows.insert(at, text);
  if (list->selection >= index) ++list->selection;
  Changed(id);
  return index;
}

void DialogModel::ListReset(int id) {
  if (ControlState* list = FindList(id)) {
    list->rows.clear();
    list->selection = -1;
    Changed(id);
  }
}

int DialogModel::ListCount(int id) const {
  const ControlState* list = Find(id);
  return list ? static_cast<int>(list->rows.size()) : 0;
}

int DialogModel::ListGetSel(int id) const {
  const ControlState* list = Find(id);
  return list ? list->selection : -1;
}

bool DialogModel::ListSetSel(int id, int index) {
  ControlState* list = FindList(id);
  if (!list || index < -1 || index >= static_cast<int>(list->rows.size())) return false;
  list->selection = index;
  Changed(id);
  return true;
}

std::string DialogModel::ListText(int id, int index) const {
  const ControlState* list = Find(id);
  if (!list || index < 0 || index >= static_cast<int>(list->rows.size())) return "";
  return list->rows[static_cast<size_t>(index)];
}

int DialogModel::ListFindExact(int id, const std::string& text) const {
  const ControlState* list = Find(id);
  if (!list) return -1;
  auto at = std::find(list->rows.begin(), list->rows.end(), text);
  return at == list->rows.end() ? -1 : static_cast<int>(at - list->rows.begin());
}

bool DialogModel::UserSelect(int id, int index) {
  if (ended_ || !IsEnabled(id) || !ListSetSel(id, index) || index < 0) return false;
  if (listener_) listener_->OnNotify(id, kNotifySelChange);
  return true;
}

bool DialogModel::UserClick(int id) {
  const ControlState* control = Find(id);
  // The close button has no control but means Cancel.
  const bool closeButton = id == kIdCancel && !control;
  if (ended_ || (!closeButton && (!control || control->layout.kind != ControlKind::PushButton ||
                                  !control->enabled)))
    return false;
  if (listener_) listener_->OnNotify(id, kNotifyClicked);
  return true;
}

void DialogModel::End(int result) {
  ended_ = true;
  result_ = result;
  if (observer_) observer_->DialogChanged();
}

}  // namespace vm::dlg
