#include "SearchDialogs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "wnd/Window.h"

namespace trevik {

using vm::dlg::ControlKind;

namespace {

int Id(unsigned id) { return static_cast<int>(id); }

// At the screen's top-left corner at the dialog's own size, on top.
void PlaceTopLeft(vm::dlg::DialogModel& model) {
  model.SetPlacement({0, 0, model.Template().width, model.Template().height}, true);
}

// The rows of the pane, from its top, that the dialog stands over; 0 when it covers none.
int RowsUnder(VmHWnd pane, const vm::dlg::DialogModel::Place& dialog, int* width, int* height) {
  vm::gdi::POINT origin{0, 0};
  vm::gdi::RECT client{};
  if (!vm::wnd::ClientToScreen(pane, &origin) || !vm::wnd::GetClientRect(pane, &client)) return 0;
  *width = client.right;
  *height = client.bottom;
  const int left = std::max<int>(origin.x, dialog.x);
  const int right = std::min<int>(origin.x + client.right, dialog.x + dialog.width);
  if (left >= right) return 0;
  return std::clamp<int>(dialog.y + dialog.height - origin.y, 0, client.bottom);
}

bool ShowsHit(VmHWnd pane, int x, int y, const VmRangeRecord& hit) {
  const auto position = static_cast<int32_t>(CallVmPosAtPoint(pane, static_cast<VmWord>(x), static_cast<VmWord>(y)));
  return position >= 0 && static_cast<VmWord>(position) >= hit.start &&
         static_cast<VmWord>(position) < hit.start + hit.length;
}

// The first row of the pane at or after `from` and before `to` where column x shows the hit; -1
// when none does.
int HitRow(VmHWnd pane, int x, int from, int to, const VmRangeRecord& hit) {
  for (int y = from; y < to; ++y)
    if (ShowsHit(pane, x, y, hit)) return y;
  return -1;
}

// The dialog stands over the pane's top, where the engine puts the hit it moves to: the hit
// the pane shows first is scrolled down until it stands below the dialog, then a line more, so
// that the line before it shows too.
void KeepHitClearOf(VmHWnd pane, const vm::dlg::DialogModel::Place& dialog) {
  constexpr int kColumnStep = 4;
  constexpr int kMostLines = 60;
  int width = 0, height = 0;
  const int covered = RowsUnder(pane, dialog, &width, &height);
  VmWord first = 0, length = 0;
  if (covered <= 0 || !CallVmGetVisibleRange(pane, &first, &length)) return;
  const std::vector<VmRangeRecord> hits = ViewRanges(pane);
  auto shown = std::find_if(hits.begin(), hits.end(), [&](const VmRangeRecord& hit) {
    return hit.start >= first && hit.start < first + length;
  });
  if (shown == hits.end()) return;
  // Where under the dialog the hit stands, if it does: the first column that shows it.
  int column = -1, row = -1;
  for (int y = 0; y < covered && column < 0; ++y)
    for (int x = 0; x < width; x += kColumnStep)
      if (ShowsHit(pane, x, y, *shown)) {
        column = x;
        row = y;
        break;
      }
  if (column < 0) return;
  for (int lines = 0; lines < kMostLines && row >= 0 && row < covered; ++lines) {
    VmWord before = 0;
    CallVmGetVisibleRange(pane, &before, &length);
    CallVmViewCommand(pane, VM_VIEWCMD_LINE_UP);
    VmWord after = 0;
    CallVmGetVisibleRange(pane, &after, &length);
    if (after == before) return;  // the document's top
    row = HitRow(pane, column, 0, height, *shown);
  }
  CallVmViewCommand(pane, VM_VIEWCMD_LINE_UP);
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
  KeepHitClearOf(doc_.PaneWindow(3), Model().Placement());
}

void CLocalSearchDlg::Step(int command) {
  CallVmViewCommand(doc_.PaneWindow(3), command);
  KeepHitClearOf(doc_.PaneWindow(3), Model().Placement());
}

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

bool CSearchEntryDlg::OnInitDialog() {
  Model().SetText(Id(kIdcSearchEntry), text_);
  return true;
}

void CSearchEntryDlg::OnOK() {
  text_ = Model().Text(Id(kIdcSearchEntry));
  EndDialog(vm::dlg::kIdOk);
}

CSroSearchDlg::CSroSearchDlg(std::string shown)
    : CSearchEntryDlg(SearchEntryTemplate(kIddSroSearch, "SRO Search", "Please enter an SRO:"), std::move(shown)) {}

CTorqueSearchDlg::CTorqueSearchDlg(std::string shown)
    : CSearchEntryDlg(SearchEntryTemplate(kIddTorqueSearch, "Torque Search", "Please enter a part name :"),
                      std::move(shown)) {}

}  // namespace trevik
