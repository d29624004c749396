// Dialog 177 and the change of vehicle it makes.
#include "ModelSelectDlg.h"

#include "TrevikIds.h"
#include "VariantToText.h"
#include "afx/App.h"

namespace trevik {
namespace {

using vm::afx::Recordset;
using vm::afx::Variant;
using vm::dlg::ControlKind;

// Clears ok on failure and never sets it, so a caller can read several fields in a row and test ok
// once afterwards.
std::string Field(Recordset& rs, const char* name, bool& ok) {
  Variant value;
  if (!rs.GetFieldValue(name, value)) {
    ok = false;
    return "";
  }
  return VariantToText(value);
}

// The fixed text stands in both when there is no current App and when the string resource cannot
// be loaded.
void ShowReadModelsError() {
  vm::afx::App* app = vm::afx::App::Current();
  std::optional<std::string> text = app ? app->LoadString(kIdErrReadModels) : std::nullopt;
  ShowDatabaseMessage(text.value_or("Error10:Can't read table t_modl"));
}

}  // namespace

vm::dlg::DialogTemplate ModelSelectTemplate() {
  vm::dlg::DialogTemplate dialog;
  dialog.id = kIddModelSelect;
  dialog.caption = "Select Vehicle and Model Year";
  dialog.width = 330;
  dialog.height = 260;
  dialog.controls = {
      {ControlKind::StaticText, -1, "Select Vehicle and Model Year", 10, 8, 310, 16},
      {ControlKind::StaticText, -1, "Model", 10, 30, 200, 16},
      {ControlKind::ListBox, static_cast<int>(kIdcModelList), "", 10, 48, 200, 160},
      {ControlKind::StaticText, -1, "Model Year", 220, 30, 100, 16},
      {ControlKind::ListBox, static_cast<int>(kIdcYearList), "", 220, 48, 100, 160, true},
      {ControlKind::PushButton, vm::dlg::kIdOk, "OK", 60, 220, 90, 28, false, true, true},
      {ControlKind::PushButton, vm::dlg::kIdCancel, "Cancel", 180, 220, 90, 28},
  };
  return dialog;
}

CModelSelectDlg::CModelSelectDlg(std::string caption, VehicleDatabase& db,
                                 VehicleSelectionHost& host)
    : Dialog(ModelSelectTemplate()), caption_(std::move(caption)), db_(db), host_(host) {
  // A change of model reloads the years and disables OK; picking a year enables it again.
  OnControl(static_cast<int>(kIdcModelList), vm::dlg::kNotifySelChange, [this] { OnModelChange(); });
  OnControl(static_cast<int>(kIdcYearList), vm::dlg::kNotifySelChange,
            [this] { Model().Enable(vm::dlg::kIdOk, true); });
}

bool CModelSelectDlg::OnInitDialog() {
  Model().SetCaption(caption_);
  // The window's rectangle in its own client coordinates: the right edge is the width.
  const int right = Model().Template().width;
  // With the template's width of 330 and height of 260 this gives left 110, top 120, right 330 and
  // bottom 260.
  Model().SetPlacement({right / 3, 120, right, Model().Template().height}, true);
  FillModels();
  const int models = static_cast<int>(kIdcModelList);
  Model().ListSetSel(models, 0);
  // A single model leaves the user no other to change to, so its rows are loaded here. With more
  // models they wait for a selection change or for OnOK.
  if (Model().ListCount(models) == 1) OnModelChange();
  Model().SetFocus(static_cast<int>(kIdcYearList));
  // False tells the dialog that the focus has already been set by hand.
  return false;
}

// Lists each description once and shows the years of the first one. Rows (A, m1, 2001), (A, m1,
// 2002), (B, m2, 2001) give the models A and B, the codes m1 and m2, and the years 2001 and 2002.
// The row vectors stay empty here, which OnOK uses as its sign to load them.
void CModelSelectDlg::FillModels() {
  if (!db_.Open()) return;
  Recordset rs;
  if (!db_.OpenRecordset(rs, "SELECT * FROM t_modl ORDER BY vehi_sort, rowid")) {
    db_.Close();
    return;
  }
  const int models = static_cast<int>(kIdcModelList);
  const int years = static_cast<int>(kIdcYearList);
  std::string first;
  bool ok = true;
  for (bool isFirst = true; ok && !rs.IsEOF(); isFirst = false) {
    const std::string desc = Field(rs, "veh_desc", ok);
    const std::string code = Field(rs, "mod_code", ok);
    const std::string year = Field(rs, "year", ok);
    if (!ok) break;
    if (isFirst) {
      first = desc;
      Model().ListAdd(models, desc);
      // A code is added together with its description, so a row of the model list is also the
      // index into modelCodes_. A repeated description adds neither, and the code of its first row
      // stands.
      modelCodes_.push_back(code);
    } else if (desc != first && Model().ListFindExact(models, desc) < 0) {
      Model().ListAdd(models, desc);
      modelCodes_.push_back(code);
    }
    if (desc == first) Model().ListAdd(years, year);
    ok = rs.MoveNext();
  }
  // The error text comes from the recordset, so it is read before Close.
  if (!ok) ShowDatabaseMessage(rs.Error());
  rs.Close();
  db_.Close();
}

void CModelSelectDlg::ClearRows() {
  navFiles_.clear();
  codes_.clear();
  langs_.clear();
  keys_.clear();
}

// OK is disabled and the old years and rows are dropped before the first early return, so a failed
// load cannot leave another model's rows behind.
void CModelSelectDlg::OnModelChange() {
  const int years = static_cast<int>(kIdcYearList);
  Model().Enable(vm::dlg::kIdOk, false);
  Model().ListReset(years);
  ClearRows();
  const int row = Model().ListGetSel(static_cast<int>(kIdcModelList));
  if (row < 0 || static_cast<size_t>(row) >= modelCodes_.size()) return;
  if (!db_.Open()) return;
  Recordset rs;
  bool ok = rs.Open(db_.Db(), "SELECT * FROM t_modl WHERE mod_code = ? ORDER BY year, rowid",
                    {modelCodes_[static_cast<size_t>(row)]});
  while (ok && !rs.IsEOF()) {
    const std::string year = Field(rs, "year", ok);
    const std::string navFile = Field(rs, "nav_file", ok);
    const std::string code = Field(rs, "veh_code", ok);
    const std::string lang = Field(rs, "lang", ok);
    const std::string key = Field(rs, "pk_modl", ok);
    // A row counts only when all five fields were read. That keeps the year list and the four
    // vectors the same length, with one index for all of them.
    if (!ok) break;
    Model().ListAdd(years, year);
    navFiles_.push_back(navFile);
    codes_.push_back(code);
    langs_.push_back(lang);
    keys_.push_back(key);
    ok = rs.MoveNext();
  }
  // Rows read before the failure stay listed and can still be chosen.
  if (!ok) ShowReadModelsError();
  rs.Close();
  db_.Close();
}

// Turns the chosen year into the current vehicle. Without a selected year it returns and the
// dialog stays open.
void CModelSelectDlg::OnOK() {
  const int years = static_cast<int>(kIdcYearList);
  const int index = Model().ListGetSel(years);
  if (index < 0) return;
  // Copied before OnModelChange can run, because that call empties the year list.
  const std::string year = Model().ListText(years, index);
  // The vectors are still empty when the years shown came from FillModels. The index taken above
  // is then applied to the rows loaded now.
  if (navFiles_.empty()) OnModelChange();
  // With one description under two model codes the year list and the rows can differ: an
  // index outside the rows changes nothing and leaves the dialog open.
  if (static_cast<size_t>(index) >= navFiles_.size()) return;
  const size_t row = static_cast<size_t>(index);
  VehicleState vehicle;
  vehicle.year = year;
  vehicle.code = codes_[row];
  vehicle.lang = langs_[row];
  SetDataFolder(vehicle, host_.DataPath());
  db_.Close();
  const std::string navigator = NavigatorPath(vehicle, navFiles_[row]);
  vehicle.description = Model().ListText(static_cast<int>(kIdcModelList),
                                         Model().ListGetSel(static_cast<int>(kIdcModelList)));
  vehicle.modelKey = keys_[row];
  // The host receives the complete vehicle, description and key included, before it is asked to
  // open the navigator.
  host_.SetVehicle(vehicle);
  // A navigator name the data could not keep inside its folder counts as absent.
  if (!navigator.empty()) host_.OpenNavigator(navigator);
  EndDialog(vm::dlg::kIdOk);
}

// The host is not called, so the current vehicle and its navigator stay as they were.
void CModelSelectDlg::OnCancel() {
  db_.Close();
  EndDialog(vm::dlg::kIdCancel);
}

}  // namespace trevik
