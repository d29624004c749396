// The input dialog.
#include "view/InputDlg.h"

#include <cstring>

namespace vm {

// Seeds the text field from the caller's buffer at start and writes the field back there on OK, so
// the buffer must outlive the dialog.
InputDlg::InputDlg(const char* caption, const char* label, char* buffer)
    : label_(label ? label : ""), buffer_(buffer) {
  if (caption) caption_ = caption;
}

int InputDlg::Init() {
  SetItemText(kInputLabelId, label_);
  std::string first;
  // The length is capped at 99 bytes, so an unterminated buffer is not read past its end.
  if (buffer_) first.assign(buffer_, strnlen(buffer_, kInputBufferSize - 1));
  SetItemText(kInputTextId, first);
  FocusItem(kInputTextId);
  return 1;
}

int InputDlg::Command(int id, int, int* result) {
  switch (id) {
    case kDlgIdOk:
      if (buffer_) GetItemText(kInputTextId, buffer_, kInputBufferSize);
      *result = kDlgResultOk;
      return 0;
    case kDlgIdCancel:
      *result = kDlgResultCancel;
      return 0;
    default:
      return 1;
  }
}

}  // namespace vm
