/*
 * Lays out the print dialog as plain data; filling the lists, reacting to the buttons and reading
 * the answers are left to the dialog class that is built on the template.
 */
#include "afx/PrintDialog.h"

#include "dlg/DialogModel.h"

namespace vm::afx {

// Builds a fresh template on each call. Code reaches the controls by id, so positions can change
// freely, but an id must stay in step with its handlers. The labels and the group box share -1 and
// cannot be told apart by id.
dlg::DialogTemplate PrintDialogTemplate() {
  using sys::ControlKind;
  dlg::DialogTemplate dialog;
  dialog.id = kIddPrint;
  dialog.caption = "Print";
  dialog.width = 340;
  dialog.height = 224;
  dialog.controls = {
      {ControlKind::StaticText, -1, "Printer:", 10, 12, 70, 16},
      {ControlKind::ComboBox, kIdcPrinter, "", 84, 8, 246, 120},
      {ControlKind::GroupBox, -1, "Pages", 10, 42, 200, 90},
      {ControlKind::StaticText, -1, "From:", 20, 64, 46, 16},
      {ControlKind::Edit, kIdcFromPage, "", 70, 60, 40, 22},
      {ControlKind::StaticText, -1, "To:", 120, 64, 30, 16},
      {ControlKind::Edit, kIdcToPage, "", 154, 60, 40, 22},
      {ControlKind::CheckBox, kIdcSelection, "Selection", 20, 98, 180, 20},
      {ControlKind::StaticText, -1, "Copies:", 222, 64, 56, 16},
      {ControlKind::Edit, kIdcCopies, "1", 282, 60, 48, 22},
      {ControlKind::StaticText, -1, "PDF file:", 10, 146, 70, 16},
      {ControlKind::Edit, kIdcPdfFile, "", 84, 142, 150, 22},
      {ControlKind::PushButton, kIdcPdfBrowse, "&Browse...", 240, 140, 90, 26},
      {ControlKind::PushButton, kIdcSetup, "&Setup...", 10, 184, 90, 28},
      {ControlKind::PushButton, dlg::kIdOk, "OK", 140, 184, 90, 28, false, false, true},
      {ControlKind::PushButton, dlg::kIdCancel, "Cancel", 240, 184, 90, 28},
  };
  return dialog;
}

}  // namespace vm::afx
