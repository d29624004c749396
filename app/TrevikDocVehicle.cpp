// CTrevikDoc's vehicle side: the database lookups, the change of vehicle through dialog 177 or
// a What's-New link, the What's New and Service Manuals commands.
#include "TrevikDoc.h"

#include "MainFrame.h"
#include "ModelSelectDlg.h"
#include "TrevikIds.h"
#include "afx/App.h"
#include "afx/BackEnd.h"
#include "afx/StatusBar.h"

namespace trevik {
namespace {

// With no running application the result is the same empty string as for an absent key. Callers
// pass it on unchecked, as a database path or a document name.
std::string Profile(const char* section, const char* key) {
  vm::afx::App* app = vm::afx::App::Current();
  return app ? app->GetProfileString(section, key, "") : "";
}

// A null frame or a frame without a status bar makes this a no-op, so commands may call it before
// the window is complete.
void SetStatusPane(CMainFrame* frame, unsigned indicator, const std::string& text) {
  vm::afx::StatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
  if (!bar) return;
  // The indicator is a resource id, not a position. CommandToIndex translates it, and a negative
  // index means the bar has no such pane.
  const int index = bar->CommandToIndex(indicator);
  if (index >= 0) bar->SetPaneText(index, text);
  if (vm::afx::App* app = vm::afx::App::Current(); app && frame->Window())
    app->Back().FrameChanged(*frame);
}

}  // namespace

// The handlers capture this, so the document has to outlive its registrations. Both update
// handlers enable unconditionally, which keeps the commands available before a vehicle is chosen.
void CTrevikDoc::RegisterVehicleCommands() {
  OnCommand(kIdWhatsNew, [this](unsigned) { OnWhatsNew(); });
  OnUpdate(kIdWhatsNew, [](vm::afx::CmdUI& ui) { ui.Enable(true); });
  OnCommand(kIdServiceManuals, [this](unsigned) { OnServiceManuals(); });
  OnUpdate(kIdServiceManuals, [](vm::afx::CmdUI& ui) { ui.Enable(true); });
}

// The path is read from the profile at each call and a new object is returned, so no database is
// kept in the document between lookups.
VehicleDatabase CTrevikDoc::VehicleDb() const {
  return VehicleDatabase(Profile("Database", "Path"));
}

// The trevik:: qualifier is needed because this member hides the free function of the same name.
// The member supplies the current modelKey_ and docType_, so the answer depends on the vehicle and
// section type in force.
std::string CTrevikDoc::FindFileForLink(const std::string& key, bool isSection, bool checkType) {
  VehicleDatabase db = VehicleDb();
  return trevik::FindFileForLink(db, modelKey_, key, isSection, checkType, docType_);
}

bool CTrevikDoc::HasTypeEntry(vm::afx::Recordset& rs) const { return trevik::HasTypeEntry(rs, docType_); }

std::string CTrevikDoc::GetFileNameField(vm::afx::Recordset& rs) const {
  return trevik::GetFileNameField(rs);
}

// False means the lookup found no row, and the document is then untouched. True covers both a
// completed change and a request for the vehicle already shown.
bool CTrevikDoc::SelectVehicleByYear(const std::string& year, const std::string& modelCode) {
  VehicleDatabase db = VehicleDb();
  const std::string previousKey = modelKey_;
  std::optional<VehicleRow> row = LookupVehicleByYear(db, year, modelCode);
  if (!row) return false;
  if (row->modelKey == previousKey) {
    // The vehicle already shown: its navigator stays.
    docType_ = kDocTypeNone;
    // Returning here skips ResetHistory, so the back and forward history and the recent file list
    // survive a link within the same vehicle.
    return true;
  }
  VehicleState vehicle;
  vehicle.year = year;
  vehicle.modelKey = row->modelKey;
  vehicle.description = row->description;
  vehicle.code = row->code;
  vehicle.lang = row->lang;
  // This has to come before SetVehicle, which copies folderName and folderPath as they stand.
  // NavigatorPath below also works from the completed vehicle.
  SetDataFolder(vehicle, dataRoot_);
  SetVehicle(vehicle);
  // A navigator name the data could not keep inside its folder counts as absent.
  const std::string navigator = NavigatorPath(vehicle, row->navFile);
  // Opening comes before ResetHistory, so any history entry it leaves is wiped with those of the
  // previous vehicle.
  if (!navigator.empty()) OpenNavigator(navigator);
  ResetHistory();
  return true;
}

// Call this after the vehicle fields are set: the status panes and the graphical navigator's model
// are derived from them here.
void CTrevikDoc::ResetHistory() {
  history_.clear();
  historyPosition_ = 0;
  backAvailable_ = false;
  forwardAvailable_ = false;
  serviceManualMode_ = true;
  SetVehicleStatusPanes();
  if (vm::afx::App* app = vm::afx::App::Current())
    if (vm::afx::RecentFileList* recent = app->RecentList()) recent->Clear();
  // Code "AB" and year "2001" give the model name "AB_2001". Without a graphical navigator the
  // step is skipped.
  if (graphNavigator_) graphNavigator_->SetModel(vehicleCode_ + "_" + modelYear_);
}

void CTrevikDoc::SetVehicleStatusPanes() {
  SetStatusPane(Frame(), kIndicatorModel, vehicleDescription_);
  SetStatusPane(Frame(), kIndicatorYear, modelYear_);
}

std::string CTrevikDoc::DataPath() const { return dataRoot_; }

// Only the fields are copied. Panes, history and docType_ stay as they were until the caller runs
// ResetHistory or sets them.
void CTrevikDoc::SetVehicle(const VehicleState& vehicle) {
  modelYear_ = vehicle.year;
  modelKey_ = vehicle.modelKey;
  vehicleDescription_ = vehicle.description;
  vehicleCode_ = vehicle.code;
  languageCode_ = vehicle.lang;
  dataFolderName_ = vehicle.folderName;
  dataFolderPath_ = vehicle.folderPath;
}

bool CTrevikDoc::SelectVehicle(const std::string& caption) {
  vm::afx::App* app = vm::afx::App::Current();
  if (app) app->BeginWaitCursor();
  VehicleDatabase db = VehicleDb();
  CModelSelectDlg dialog(caption, db, *this);
  const bool confirmed = dialog.DoModal() == vm::dlg::kIdOk;
  // The wait cursor ends before the result is tested, so cancelling the dialog also balances
  // BeginWaitCursor.
  if (app) app->EndWaitCursor();
  if (!confirmed) return false;
  // No SetVehicle call occurs here, so the dialog, which is given the document, must have stored
  // the choice before ResetHistory reads it. As in SelectVehicleByYear, the history is cleared
  // after the opening.
  OnOpenDocument(Profile("File", "StartFile"));
  ResetHistory();
  return true;
}

void CTrevikDoc::OnWhatsNew() {
  OnOpenDocument(Profile("File", "WhatsNew"));
  // Just the pane texts go blank. vehicleDescription_ and modelYear_ keep their values, so a later
  // SetVehicleStatusPanes can show them again.
  SetStatusPane(Frame(), kIndicatorModel, "");
  SetStatusPane(Frame(), kIndicatorYear, "");
  if (CMainFrame* frame = Frame()) {
    frame->ShowDocumentOnly(true);
    frame->HideSpareButtons();
  }
}

void CTrevikDoc::OnServiceManuals() {
  vm::afx::App* app = vm::afx::App::Current();
  SelectVehicle(app ? app->LoadString(kIdServiceManualsCaption).value_or("") : "");
  // Confirmed or not, the navigator pane turns to the graphical navigator.
  if (CMainFrame* frame = Frame()) frame->OnCommand(kIdGraphicalNavigator);
}

}  // namespace trevik
