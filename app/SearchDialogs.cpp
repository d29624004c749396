#include "SearchDialogs.h"

#include "EngineStubs.h"
#include "MainFrame.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"

namespace trevik {

using vm::dlg::ControlKind;

namespace {

int Id(unsigned id) { return static_cast<int>(id); }

// At the screen's top-left corner at the dialog's own size, on top.
void PlaceTopLeft(vm::dlg::DialogModel& model) {
  model.SetPlacement({0, 0, model.Template().width, model.Template().height}, true);
}

}  // namespace

vm::dlg::DialogTemplate LocalSearchTemplate() {
  vm::dlg::DialogTemplate dialog;
  dialog.id = Id(kIddLocalSearch);
  dialog.caption = "Search Current Document";
  dialog.width = 330;
  dialog.height = 150;
  dialog.controls = {
      {ControlKind::Edit, Id(kIdcLocalText), "", 10, 10, 220, 22},
      {ControlKind::CheckBox, Id(kIdcLocalMatchCase), "Match Case", 10, 40, 120, 18},
      {ControlKind::StaticText, -1, "Matches found", 140, 40, 110, 18},
      {ControlKind::Edit, Id(kIdcLocalCount), "", 250, 38, 60, 22, false, false, false, true},
      {ControlKind::PushButton, Id(kIdcLocalFirst), "|<", 10, 72, 50, 26},
      {ControlKind::PushButton, Id(kIdcLocalPrevious), "<<", 66, 72, 50, 26},
      {ControlKind::PushButton, Id(kIdcLocalNext), ">>", 122, 72, 50, 26},
      {ControlKind::PushButton, Id(kIdcLocalLast), ">|", 178, 72, 50, 26},
      {ControlKind::PushButton, vm::dlg::kIdOk, "OK", 240, 8, 80, 26, false, false, true},
      {ControlKind::PushButton, vm::dlg::kIdCancel, "Cancel", 240, 110, 80, 26},
  };
  return dialog;
}

vm::dlg::DialogTemplate MatchListTemplate() {
  vm::dlg::DialogTemplate dialog;
  dialog.id = Id(kIddMatchList);
  dialog.caption = "Documents containing matches..";
  dialog.width = 420;
  dialog.height = 260;
  dialog.controls = {
      {ControlKind::ListBox, Id(kIdcMatchList), "", 10, 10, 400, 200, false, false, false, false, false, true, true},
      {ControlKind::PushButton, vm::dlg::kIdOk, "OK", 110, 220, 90, 28, false, false, true},
      {ControlKind::PushButton, vm::dlg::kIdCancel, "Cancel", 220, 220, 90, 28},
  };
  return dialog;
}

vm::dlg::DialogTemplate SearchEntryTemplate(unsigned id, const char* caption, const char* prompt) {
  vm::dlg::DialogTemplate dialog;
  dialog.id = Id(id);
  dialog.caption = caption;
  dialog.width = 300;
  dialog.height = 120;
  dialog.controls = {
      {ControlKind::StaticText, -1, prompt, 10, 10, 280, 18},
      {ControlKind::Edit, Id(kIdcSearchEntry), "", 10, 32, 280, 22},
      {ControlKind::PushButton, vm::dlg::kIdOk, "OK", 50, 76, 90, 28, false, false, true},
      {ControlKind::PushButton, vm::dlg::kIdCancel, "Cancel", 160, 76, 90, 28},
  };
  return dialog;
}

CLocalSearchDlg::CLocalSearchDlg(CTrevikDoc& doc) : Dialog(LocalSearchTemplate()), doc_(doc) {
  const std::pair<unsigned, int> steps[] = {{kIdcLocalFirst, VM_VIEWCMD_FIRST_HIT},
                                            {kIdcLocalPrevious, VM_VIEWCMD_PREV_HIT},
                                            {kIdcLocalNext, VM_VIEWCMD_NEXT_HIT},
                                            {kIdcLocalLast, VM_VIEWCMD_LAST_HIT}};
  for (const auto& [control, command] : steps)
    OnControl(Id(control), vm::dlg::kNotifyClicked, [this, command = command] { Step(command); });
}

bool CLocalSearchDlg::OnInitDialog() {
  PlaceTopLeft(Model());
  Model().SetFocus(Id(kIdcLocalText));
  return false;
}

std::string MatchCountText(long count) {
  constexpr long kLargest = 99999;
  return count > kLargest ? std::to_string(kLargest) + "+" : std::to_string(count);
}

void CLocalSearchDlg::OnOK() {
  const std::string text = Model().Text(Id(kIdcLocalText));
  const bool matchCase = Model().IsChecked(Id(kIdcLocalMatchCase));
  if (CMainFrame* frame = doc_.Frame()) frame->ActivatePane(3);
  const VmWord count = CallVmFindText(doc_.PaneWindow(3), text.c_str(), (matchCase ? 1 : 0) + 8);
  Model().SetText(Id(kIdcLocalCount), MatchCountText(count));
}

void CLocalSearchDlg::Step(int command) { CallVmViewCommand(doc_.PaneWindow(3), command); }

void CLocalSearchDlg::OnCancel() {
  if (doc_.HasSelection()) CallVmClearSelection(doc_.PaneWindow(3));
  EndDialog(vm::dlg::kIdCancel);
}

CMatchListDlg::CMatchListDlg(CTrevikDoc& doc) : Dialog(MatchListTemplate()), doc_(doc) {
  OnControl(Id(kIdcMatchList), vm::dlg::kNotifyDoubleClick, [this] { OnOK(); });
}

bool CMatchListDlg::OnInitDialog() {
  PlaceTopLeft(Model());
  for (const std::string& title : doc_.HitTitles()) Model().ListAdd(Id(kIdcMatchList), title);
  Model().SetFocus(Id(kIdcMatchList));
  return false;
}

void CMatchListDlg::OnOK() {
  const int line = Model().ListGetSel(Id(kIdcMatchList));
  if (line >= 0) doc_.OpenMatch(static_cast<size_t>(line));
}

void CMatchListDlg::OnCancel() {
  doc_.SetCurrentDocumentFlag();
  EndDialog(vm::dlg::kIdCancel);
}

void CSearchEntryDlg::OnOK() {
  text_ = Model().Text(Id(kIdcSearchEntry));
  EndDialog(vm::dlg::kIdOk);
}

CSroSearchDlg::CSroSearchDlg()
    : CSearchEntryDlg(SearchEntryTemplate(kIddSroSearch, "SRO Search", "Please enter an SRO:")) {}

CTorqueSearchDlg::CTorqueSearchDlg()
    : CSearchEntryDlg(SearchEntryTemplate(kIddTorqueSearch, "Torque Search", "Please enter a part name :")) {}

}  // namespace trevik
