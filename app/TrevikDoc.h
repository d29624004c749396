// The viewer's one document and the controller of a run: the chosen vehicle and its data folder,
// the navigator, the service document in the document pane, the history, the searches' handles
// and the graphical navigator. It opens documents through the engine into the frame's panes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EngineHandle.h"
#include "GraphNavigator.h"
#include "ModelSelectDlg.h"
#include "NavCursor.h"
#include "VehicleDatabase.h"
#include "afx/Document.h"
#include "afx/View.h"
#include "api/Vellumat.h"

namespace trevik {

class CMainFrame;

// The information type of the document shown: 0 none, 3 disassembly, 4 in vehicle, 5 vehicle
// specifications, 6 diagnostics, 7 remove, 8 general procedures, 9 description and operation.
inline constexpr int kDocTypeNone = 0;

// Host view flags for the document pane: drag selection and re-layout on changes.
inline constexpr VmWord kDocDisplayOptions = VM_VIEW_DRAG_SELECT | VM_VIEW_RELAYOUT_ON_CHANGE;

class CTrevikDoc : public vm::afx::Document, public VehicleSelectionHost {
 public:
  CTrevikDoc();
  ~CTrevikDoc() override;

  bool OnNewDocument() override;
  bool OnOpenDocument(const std::string& path) override;
  void OnCloseDocument() override;
  // Gives back every engine handle the document holds; safe to repeat. The frame calls it before
  // it stops the engine.
  void ReleaseHandles();

  // 1 the navigator pane, 2 the graphics pane, 3 the document pane; null otherwise.
  vm::afx::View* GetView(int n) const;
  // The window of that pane, 0 when there is none.
  VmHWnd PaneWindow(int n) const;
  CMainFrame* Frame() const;

  // The data folder must be there; otherwise the user is asked for the medium.
  bool CheckCd();
  // A file below the data folder in the document pane alone, with its type and title.
  void OpenSectionFile(const std::string& fileName, int docType, const std::string& title);
  // Finds the target in the document shown; a no-op until target positioning lands.
  void PositionOnTarget(const std::string& path, int procedure, const std::string& label,
                        int addHistory);

  bool HasCurrentDocument() const { return currentDocument_; }
  bool NavigatorAbsent() const { return navigatorAbsent_; }
  const std::string& CurrentFile() const { return currentFile_; }
  int DocType() const { return docType_; }
  void SetDocType(int type) { docType_ = type; }
  VmWord DisplayOptions() const { return displayOptions_; }
  VmHDoc Navigator() const { return navigator_; }
  CNavCursor& NavCursor() { return navCursor_; }
  CGraphNavigator* GraphNavigator() const { return graphNavigator_.get(); }
  bool GraphNavigatorMode() const { return graphNavigatorMode_; }
  bool ServiceManualMode() const { return serviceManualMode_; }
  void SetServiceManualMode(bool on) { serviceManualMode_ = on; }
  const std::vector<std::string>& History() const { return history_; }
  const std::string& DataRoot() const { return dataRoot_; }
  const std::string& DataFolderPath() const { return dataFolderPath_; }
  void SetDataFolderPath(std::string path) { dataFolderPath_ = std::move(path); }

  // The vehicle database and the change of vehicle (TrevikDocVehicle.cpp). Each lookup opens
  // [Database] Path read-only and closes it again; failures are shown in message boxes.
  // The database of [Database] Path, not yet open (VehicleDatabase opens and reads it).
  VehicleDatabase VehicleDb() const;
  // The file holding a section or an SRO of the current vehicle; empty after a bad-link box.
  std::string FindFileForLink(const std::string& key, bool isSection, bool checkType);
  bool HasTypeEntry(vm::afx::Recordset& rs) const;
  std::string GetFileNameField(vm::afx::Recordset& rs) const;
  // A What's-New link's vehicle; false when no row has that year and model code.
  bool SelectVehicleByYear(const std::string& year, const std::string& modelCode);
  void ResetHistory();
  // Dialog 177 with the caption; on OK the start file and a fresh history. True when confirmed.
  bool SelectVehicle(const std::string& caption);
  void SetVehicleStatusPanes();
  std::string DataPath() const override;
  void SetVehicle(const VehicleState& vehicle) override;
  void OpenNavigator(const std::string& path) override;
  const std::string& ModelKey() const { return modelKey_; }
  const std::string& ModelYear() const { return modelYear_; }
  const std::string& VehicleDescription() const { return vehicleDescription_; }

  // Engine events; stand-ins answering the engine's default until their handlers land.
  static VmWord OnEngineShowTarget(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineGenText(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineSelChange(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineLinkClick(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineTagLink(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineOpenEntity(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);
  static VmWord OnEngineViewChange(VmWord object, VmWord event, VmWord a, VmWord b, VmWord data);

 private:
  void OnCopy();
  void RegisterVehicleCommands();
  void OnWhatsNew();
  void OnServiceManuals();
  static VmWord OnCopySelRange(VmWord range, VmWord userData);

  // Set once a service document was opened after a navigator exists.
  bool currentDocument_ = false;
  bool selection_ = false;
  bool printView_ = false;
  bool printGraphic_ = false;
  std::string locationText_;
  // Kept whole: a cut path would reload another file.
  std::string currentFile_;
  int docType_ = kDocTypeNone;
  VmWord displayOptions_ = kDocDisplayOptions;

  // The vehicle.
  std::string modelYear_;
  std::string modelKey_;
  std::string vehicleDescription_;
  std::string vehicleCode_;
  std::string languageCode_;
  std::string dataFolderName_;
  std::string dataFolderPath_;
  // [File] DataPath: the folder the data medium must provide.
  std::string dataRoot_;

  std::vector<std::string> history_;
  int historyPosition_ = 0;
  bool backAvailable_ = false;
  bool forwardAvailable_ = false;

  bool serviceManualMode_ = false;
  VmHDoc navigator_ = 0;
  bool navigatorOwned_ = true;
  bool navigatorAbsent_ = true;
  CNavCursor navCursor_;
  std::unique_ptr<CGraphNavigator> graphNavigator_;
  bool graphNavigatorMode_ = false;
  bool fullScreen_ = false;

  CEngineHandle searchCells_[2];
  std::string linkText_;
  std::string searchText_;
  // The figure wrapper the document pane prints.
  std::string printText_;
};

}  // namespace trevik
