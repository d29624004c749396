/*
 * Runs a modeless box with a file counter, a name line and Cancel for as long as a SearchProgress
 * object lives. The constructor opens it and the destructor closes it. In between, the caller
 * reports files through Step and calls Pump during longer work, and both end in the cancelled flag
 * that OnNotify sets.
 */
#include "SearchProgress.h"

#include "TrevikIds.h"
#include "dlg/DialogBackEnd.h"
#include "wnd/Window.h"

namespace trevik {

using vm::dlg::ControlKind;

vm::dlg::DialogTemplate SearchProgressTemplate() {
  vm::dlg::DialogTemplate dialog;
  dialog.id = kIddSearchProgress;
  dialog.caption = "Searching...";
  dialog.width = 320;
  dialog.height = 110;
  dialog.controls = {
      {ControlKind::StaticText, static_cast<int>(kIdcProgressFile), "", 10, 10, 300, 18},
      {ControlKind::StaticText, static_cast<int>(kIdcProgressName), "", 10, 32, 300, 18},
      {ControlKind::PushButton, vm::dlg::kIdCancel, "Cancel", 115, 66, 90, 28, false, false, true},
  };
  return dialog;
}

SearchProgress::SearchProgress(size_t files) : model_(SearchProgressTemplate()), files_(files) {
  model_.SetListener(this);
  vm::dlg::CurrentDialogBackEnd().ShowModeless(model_);
  Turn();
}

SearchProgress::~SearchProgress() {
  vm::dlg::CurrentDialogBackEnd().CloseModeless(model_);
  model_.SetListener(nullptr);
}

// Takes its turn without looking at kTurn, so the new text gets a turn even for short files. Index
// 0 of 12 files reads "Searching file 1 of 12".
bool SearchProgress::Step(size_t index, const std::string& name) {
  model_.SetText(static_cast<int>(kIdcProgressFile),
                 "Searching file " + std::to_string(index + 1) + " of " + std::to_string(files_));
  model_.SetText(static_cast<int>(kIdcProgressName), name);
  Turn();
  return !cancelled_;
}

bool SearchProgress::Pump() {
  if (std::chrono::steady_clock::now() - lastTurn_ >= kTurn) Turn();
  return !cancelled_;
}

void SearchProgress::Turn() {
  vm::wnd::PumpMessages();
  vm::dlg::CurrentDialogBackEnd().PumpModeless(model_);
  // Taken after the pumping, so a slow repaint does not use up the next interval.
  lastTurn_ = std::chrono::steady_clock::now();
}

}  // namespace trevik
