// A running dialog's state.
#include "dlg/DialogModel.h"

#include <algorithm>
#include <atomic>

#include "dlg/DialogFont.h"

namespace vm::dlg {
namespace {

// Dialog handles look like window handles: far from small numbers and from each other.
uintptr_t NextHandle() {
  // The addition returns the new value, so the first dialog gets 0x7d004 and the next 0x7d008. The
  // counter is atomic so that dialogs made on different threads cannot share a number.
  static std::atomic<uintptr_t> next{0x7d000};
  return next += 4;
}

// An edit shows CR LF line breaks; a single-line one keeps the first line only.
std::string EditText(const ControlTemplate& edit, const std::string& text) {
  // Without a break `find_first_of` gives npos and `substr` keeps the whole text; "one\r\ntwo"
  // becomes "one", and a text that starts with a break becomes empty.
  if (edit.multiLine) return text;
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

// From here on the model holds pixels only: a template in dialog units is converted while
// `template_` is initialised, and one already in pixels is copied. The body must therefore read
// `template_` and not `dialog`, whose sizes may still be in dialog units.
DialogModel::DialogModel(const DialogTemplate& dialog)
    : template_(dialog.dialogUnits ? PlaceInPixels(dialog, MeasureDialogFont()) : dialog),
      caption_(dialog.caption),
      handle_(NextHandle()) {
  place_.width = template_.width;
  place_.height = template_.height;
  // Controls are added only here. Later calls change a control in place, so a pointer from Find
  // stays good while the dialog runs, though the rows inside it may move.
  for (const ControlTemplate& control : template_.controls) {
    ControlState state;
    state.layout = control;
    state.enabled = !control.disabled;
    // The same cut as in SetText, so a single-line edit holds one line from the start.
    state.text = control.kind == ControlKind::Edit ? EditText(control, control.text) : control.text;
    state.readOnly = control.readOnly;
    controls_.push_back(std::move(state));
  }
}

const ControlState* DialogModel::Find(int id) const {
  // With duplicate ids the first control in template order wins. -1 is never found: it is the id
  // Windows templates give to labels nobody addresses, and several controls may share it.
  for (const ControlState& control : controls_)
    if (control.layout.id == id && id != -1) return &control;
  return nullptr;
}

ControlState* DialogModel::FindMutable(int id) { return const_cast<ControlState*>(Find(id)); }

// Gives null for an unknown id and for a control of another kind alike, which is how the list
// methods ignore or refuse a call on, say, an edit.
ControlState* DialogModel::FindList(int id) {
  ControlState* control = FindMutable(id);
  return control && (control->layout.kind == ControlKind::ListBox ||
                     control->layout.kind == ControlKind::ComboBox)
             ? control
             : nullptr;
}

ControlState* DialogModel::FindKind(int id, ControlKind kind) {
  ControlState* control = FindMutable(id);
  return control && control->layout.kind == kind ? control : nullptr;
}

// Call it after the state has changed, since an observer may read the control back at once.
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
  // Only the kind is tested: a disabled or hidden control can still be given the focus.
  if (!control || control->layout.kind == ControlKind::StaticText ||
      control->layout.kind == ControlKind::GroupBox)
    return false;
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

void DialogModel::Show(int id, bool visible) {
  if (ControlState* control = FindMutable(id)) {
    control->visible = visible;
    Changed(id);
  }
}

bool DialogModel::IsVisible(int id) const {
  const ControlState* control = Find(id);
  return control && control->visible;
}

void DialogModel::SetText(int id, const std::string& text) {
  // An unknown id is ignored without telling the observer. For a known one the observer hears of
  // the call even when the text stays the same.
  if (ControlState* control = FindMutable(id)) {
    control->text =
        control->layout.kind == ControlKind::Edit ? EditText(control->layout, text) : text;
    Changed(id);
  }
}

std::string DialogModel::Text(int id) const {
  const ControlState* control = Find(id);
  return control ? control->text : "";
}

void DialogModel::SetReadOnly(int id, bool readOnly) {
  if (ControlState* edit = FindKind(id, ControlKind::Edit)) {
    edit->readOnly = readOnly;
    Changed(id);
  }
}

bool DialogModel::IsReadOnly(int id) const {
  const ControlState* control = Find(id);
  return control && control->readOnly;
}

void DialogModel::SetChecked(int id, bool checked) {
  if (ControlState* box = FindKind(id, ControlKind::CheckBox)) {
    box->checked = checked;
    Changed(id);
  }
}

bool DialogModel::IsChecked(int id) const {
  const ControlState* control = Find(id);
  return control && control->checked;
}

void DialogModel::SetHorizontalExtent(int id, int pixels) {
  if (ControlState* list = FindKind(id, ControlKind::ListBox)) {
    list->horizontalExtent = std::max(pixels, 0);
    Changed(id);
  }
}

int DialogModel::HorizontalExtent(int id) const {
  const ControlState* control = Find(id);
  return control ? control->horizontalExtent : 0;
}

void DialogModel::Raise() {
  ++raised_;
  if (observer_) observer_->DialogChanged();
}

int DialogModel::ListAdd(int id, const std::string& text) {
  ControlState* list = FindList(id);
  if (!list) return -1;
  auto at = list->rows.end();
  // Equal texts go after those already there. The search needs rows in the order of `<` on
  // strings, which compares bytes, so "Zoo" comes before "apple"; ListSetRows sorts by the same
  // order.
  if (list->layout.sorted)
    at = std::upper_bound(list->rows.begin(), list->rows.end(), text);
  // Taken before the insertion, which invalidates `at`.
  const int index = static_cast<int>(at - list->rows.begin());
  list->rows.insert(at, text);
  ++list->rowsRevision;
  // Keeps the selection on the same text: with row 2 selected, a row inserted at 1 moves it to 3,
  // while one inserted at 3 leaves it. No selection (-1) stays -1, as an index is at least 0.
  if (list->selection >= index) ++list->selection;
  for (int& selected : list->selections)
    if (selected >= index) ++selected;
  Changed(id);
  return index;
}

void DialogModel::ListReset(int id) {
  if (ControlState* list = FindList(id)) {
    list->rows.clear();
    ++list->rowsRevision;
    list->selection = -1;
    list->selections.clear();
    Changed(id);
  }
}

void DialogModel::ListSetRows(int id, std::vector<std::string> rows) {
  ControlState* list = FindList(id);
  if (!list) return;
  if (list->layout.sorted) std::stable_sort(rows.begin(), rows.end());
  list->rows = std::move(rows);
  ++list->rowsRevision;
  // Old indexes would name other texts, or rows past the end, once the rows are replaced.
  list->selection = -1;
  list->selections.clear();
  Changed(id);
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
  // -1 passes and clears the selection; with three rows 0 to 2 are taken and 3 is refused, leaving
  // the selection as it was.
  if (!list || index < -1 || index >= static_cast<int>(list->rows.size())) return false;
  list->selection = index;
  list->selections.clear();
  if (index >= 0 && list->layout.multiSelect) list->selections.push_back(index);
  Changed(id);
  return true;
}

std::vector<int> DialogModel::ListSelections(int id) const {
  const ControlState* list = Find(id);
  if (!list) return {};
  if (list->layout.multiSelect) return list->selections;
  return list->selection >= 0 ? std::vector<int>{list->selection} : std::vector<int>{};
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
  ControlState* list = FindList(id);
  // A multiple-selection list goes its own way because ListSetSel would drop the other selected
  // rows.
  if (list && list->layout.multiSelect) {
    if (ended_ || !list->enabled || index < 0 || index >= static_cast<int>(list->rows.size())) return false;
    // Finds the place that keeps `selections` ascending and free of duplicates. From {1, 4}, a
    // click on 3 gives {1, 3, 4}, and a click on 4 gives {1}.
    auto at = std::lower_bound(list->selections.begin(), list->selections.end(), index);
    if (at != list->selections.end() && *at == index)
      list->selections.erase(at);
    else
      list->selections.insert(at, index);
    // Remembers the row clicked last even when the click cleared it, so here `selection` alone
    // does not say that a row is selected.
    list->selection = index;
    Changed(id);
    // Comes after every change, because the listener may read the model, change it or end the
    // dialog from inside the call.
    if (listener_) listener_->OnNotify(id, kNotifySelChange);
    return true;
  }
  // The tests run left to right: an ended dialog and a disabled list must be ruled out before
  // ListSetSel, which already changes the selection.
  if (ended_ || !IsEnabled(id) || !ListSetSel(id, index) || index < 0) return false;
  if (listener_) listener_->OnNotify(id, kNotifySelChange);
  return true;
}

bool DialogModel::UserClick(int id) {
  const ControlState* control = Find(id);
  // The close button has no control but means Cancel.
  const bool closeButton = id == kIdCancel && !control;
  // A Cancel button in the template takes over the close button's role, so closing is refused
  // while that button is disabled.
  if (ended_ || (!closeButton && (!control || control->layout.kind != ControlKind::PushButton ||
                                  !control->enabled)))
    return false;
  if (listener_) listener_->OnNotify(id, kNotifyClicked);
  return true;
}

bool DialogModel::UserType(int id, const std::string& text) {
  const ControlState* edit = Find(id);
  if (ended_ || !edit || edit->layout.kind != ControlKind::Edit || !edit->enabled ||
      edit->readOnly)
    return false;
  // SetText tells the observer only; the listener is told afterwards and can already read the new
  // text.
  SetText(id, text);
  if (listener_) listener_->OnNotify(id, kNotifyEditChange);
  return true;
}

bool DialogModel::UserCheck(int id, bool checked) {
  const ControlState* box = Find(id);
  if (ended_ || !box || box->layout.kind != ControlKind::CheckBox || !box->enabled) return false;
  // Setting the state it already has succeeds without a click being reported.
  if (box->checked == checked) return true;
  SetChecked(id, checked);
  if (listener_) listener_->OnNotify(id, kNotifyClicked);
  return true;
}

bool DialogModel::UserDoubleClick(int id, int index) {
  const ControlState* list = Find(id);
  if (ended_ || !list || list->layout.kind != ControlKind::ListBox || !list->enabled) return false;
  if (index < 0 || index >= static_cast<int>(list->rows.size())) return false;
  if (list->selection != index && !UserSelect(id, index)) return false;
  // `ended_` is tested again because the listener may have ended the dialog during the selection
  // change; the double click is then not reported, but the call still succeeds.
  if (!ended_ && listener_) listener_->OnNotify(id, kNotifyDoubleClick);
  return true;
}

void DialogModel::End(int result) {
  if (ended_) return;
  // The flag and the result are both set before the observer is told, so it can read the final
  // state.
  ended_ = true;
  result_ = result;
  if (observer_) observer_->DialogChanged();
}

}  // namespace vm::dlg
