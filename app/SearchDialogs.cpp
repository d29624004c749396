#include "SearchDialogs.h"

#include <algorithm>
#include <cstdint>
#include <optional>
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

// Where the pane draws the hit: the rows from its top to its bottom in the column that first
// shows it. Not drawn: top is -1.
struct HitBox {
  int top = -1;
  int bottom = -1;  // one past the last row
};

HitBox HitRowsAt(VmHWnd pane, int x, int height, const VmRangeRecord& hit) {
  HitBox box;
  for (int y = 0; y < height; ++y) {
    if (!ShowsHit(pane, x, y, hit)) {
      if (box.top >= 0) break;
      continue;
    }
    if (box.top < 0) box.top = y;
    box.bottom = y + 1;
  }
  return box;
}

// A column that shows the hit somewhere in the pane; -1 when none does. Coarse columns first, as
// most hits are words wider than the coarse step; a narrower one is found by the fine pass.
int HitColumn(VmHWnd pane, int width, int height, const VmRangeRecord& hit) {
  for (int step : {16, 4})
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; x += step)
        if (ShowsHit(pane, x, y, hit)) return x;
  return -1;
}

// The first hit starting after `after`, or the last hit when none does; none without hits.
std::optional<VmRangeRecord> HitAfter(VmHWnd pane, VmWord after, bool orAt) {
  const std::vector<VmRangeRecord> hits = ViewRanges(pane);
  if (hits.empty()) return std::nullopt;
  for (const VmRangeRecord& hit : hits)
    if (hit.start > after || (orAt && hit.start == after)) return hit;
  return hits.back();
}

VmWord FirstVisible(VmHWnd pane) {
  VmWord first = 0, length = 0;
  CallVmGetVisibleRange(pane, &first, &length);
  return first;
}

}  // namespace

void KeepHitClearOf(VmHWnd pane, const vm::dlg::DialogModel::Place& dialog, const VmRangeRecord& hit) {
  constexpr int kMostSteps = 200;
  int width = 0, height = 0;
  const int covered = RowsUnder(pane, dialog, &width, &height);
  if (covered <= 0) return;
  const int column = HitColumn(pane, width, height, hit);
  if (column < 0) return;
  HitBox box = HitRowsAt(pane, column, height, hit);
  // Each line up moves the text down, a line or, over a figure or a tall heading, a part of it;
  // the hit goes down until its box is clear of the dialog, then one line more so that the line
  // before it shows too. A step that does not move the hit (the document's top) ends the walk,
  // and so does one that would push the hit off the pane's foot: it stays where it shows whole.
  if (box.top >= covered) return;
  bool clear = false;
  for (int steps = 0; steps < kMostSteps && box.top >= 0; ++steps) {
    CallVmViewCommand(pane, VM_VIEWCMD_LINE_UP);
    const HitBox moved = HitRowsAt(pane, column, height, hit);
    if (moved.top < 0 || moved.bottom >= height || moved.top <= box.top) {
      if (moved.top != box.top) CallVmViewCommand(pane, VM_VIEWCMD_LINE_DOWN);
      return;
    }
    box = moved;
    if (clear) return;
    clear = box.top >= covered;
  }
}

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
  const VmHWnd pane = doc_.PaneWindow(3);
  // The engine goes to the first hit after the pane's top, or the last hit, unless it shows.
  const VmWord top = FirstVisible(pane);
  const VmWord count = CallVmFindText(pane, text.c_str(), (matchCase ? 1 : 0) + 8);
  Model().SetText(Id(kIdcLocalCount), MatchCountText(count));
  if (std::optional<VmRangeRecord> hit = HitAfter(pane, top, false)) KeepHitClearOf(pane, Model().Placement(), *hit);
}

void CLocalSearchDlg::Step(int command) {
  // A step that moved puts its hit at the pane's top; one that did not leaves the view alone.
  const VmHWnd pane = doc_.PaneWindow(3);
  if (!CallVmViewCommand(pane, command)) return;
  if (std::optional<VmRangeRecord> hit = HitAfter(pane, FirstVisible(pane), true))
    KeepHitClearOf(pane, Model().Placement(), *hit);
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
  Model().ListSetRows(Id(kIdcMatchList), doc_.MatchListLines());
  Model().SetFocus(Id(kIdcMatchList));
  return false;
}

void CMatchListDlg::OnOK() {
  const int line = Model().ListGetSel(Id(kIdcMatchList));
  if (line >= 0) doc_.OpenMatch(static_cast<size_t>(line), &Model().Placement());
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
