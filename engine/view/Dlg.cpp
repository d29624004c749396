// The dialog controller's use count, binding and forwarded control operations.
#include "view/Dlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "view/DlgItems.h"
#include "view/ViewHost.h"

namespace vm {

// Ties a dialog controller to the window object that carries out its control operations. Attach
// takes ownership of that object, links it back to the controller, tells the host and then runs
// Init. The control operations pass straight through to it, and before Attach they do nothing or
// return a neutral value, so callers need not test for a window. The controller's lifetime follows
// its use count, which Release lowers.
const char* DialogTemplateName(DlgTemplateIndex index) {
  static const char* const kNames[] = {"DlgInput", "DlgList",  "DlgNote",
                                       "DlgLink",  "DlgPrint", "DlgPrnSetup", "DlgPageSetup"};
  auto at = static_cast<int>(index);
  return at >= 0 && at < static_cast<int>(std::size(kNames)) ? kNames[at] : nullptr;
}

Dlg::Dlg() = default;

Dlg::~Dlg() = default;

void Dlg::Release() {
  // The last release destroys the controller, so a caller must not touch it after giving up its
  // use.
  if (--uses_ == 0) delete this;
}

int Dlg::Attach(std::unique_ptr<DlgItems> items) {
  // The window object has to be in place before the event and Init: without it Window() would give
  // the host 0, and the control operations Init may call would do nothing.
  wnd_ = std::move(items);
  wnd_->dlg = this;
  // The host hears of the window with the template's name.
  if (ViewHost* host = CurrentViewHost())
    host->RaiseEvent(Window(), VM_EV_DIALOG_CREATED,
                     reinterpret_cast<VmWord>(DialogTemplateName(TemplateIndex())), 0);
  return Init();
}

VmWord Dlg::Window() const { return wnd_ ? wnd_->Window() : 0; }

void Dlg::BringToTop() {
  if (wnd_) wnd_->BringToTop();
}
void Dlg::Cancel() {
  if (wnd_) wnd_->Cancel();
}
void Dlg::EnableItem(int id, bool enable) {
  if (wnd_) wnd_->EnableItem(id, enable);
}
void Dlg::ShowItem(int id, bool show) {
  if (wnd_) wnd_->ShowItem(id, show);
}
void Dlg::FocusItem(int id) {
  if (wnd_) wnd_->FocusItem(id);
}
void Dlg::SetItemText(int id, const std::string& text) {
  if (wnd_) wnd_->SetItemText(id, text);
}
std::string Dlg::ItemText(int id) { return wnd_ ? wnd_->ItemText(id) : std::string(); }
int Dlg::GetItemText(int id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::string text = ItemText(id);
  // One byte is kept for the terminator: "abcdef" with a size of 4 stores "abc" and returns 3, the
  // length copied and not the full length.
  const int length = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}
// Without a window, operations that answer with an index give -1, since 0 would name the first
// item; counts, widths and check states give 0.
int Dlg::ListAdd(int id, const std::string& text) { return wnd_ ? wnd_->ListAdd(id, text) : -1; }
int Dlg::ListCurSel(int id) { return wnd_ ? wnd_->ListCurSel(id) : -1; }
int Dlg::ListSelItems(int id, int* indexes, int capacity) {
  return wnd_ ? wnd_->ListSelItems(id, indexes, capacity) : 0;
}
void Dlg::ListSetCurSel(int id, int index) {
  if (wnd_) wnd_->ListSetCurSel(id, index);
}
void Dlg::ListSetHorizontalExtent(int id, int pixels) {
  if (wnd_) wnd_->ListSetHorizontalExtent(id, pixels);
}
int Dlg::ItemTextWidth(int id, const std::string& text) {
  return wnd_ ? wnd_->ItemTextWidth(id, text) : 0;
}
int Dlg::ComboAdd(int id, const std::string& text) { return wnd_ ? wnd_->ComboAdd(id, text) : -1; }
int Dlg::ComboCurSel(int id) { return wnd_ ? wnd_->ComboCurSel(id) : -1; }
void Dlg::ComboSetCurSel(int id, int index) {
  if (wnd_) wnd_->ComboSetCurSel(id, index);
}
void Dlg::ComboReset(int id) {
  if (wnd_) wnd_->ComboReset(id);
}
void Dlg::CheckButton(int id, int state) {
  if (wnd_) wnd_->CheckButton(id, state);
}
int Dlg::IsChecked(int id) { return wnd_ ? wnd_->IsChecked(id) : 0; }
void Dlg::SetReadOnly(int id, bool readOnly) {
  if (wnd_) wnd_->SetReadOnly(id, readOnly);
}

}  // namespace vm
