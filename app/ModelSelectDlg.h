// Dialog 177: the technician picks a model and a model year; OK makes it the current vehicle
// and opens its navigator.
#pragma once

#include <string>
#include <vector>

#include "VehicleDatabase.h"
#include "afx/Dialog.h"

namespace trevik {

// What the dialog changes when confirmed: the document's vehicle and navigator.
class VehicleSelectionHost {
 public:
  virtual ~VehicleSelectionHost() = default;
  virtual std::string DataPath() const = 0;  // [File] DataPath
  virtual void SetVehicle(const VehicleState& vehicle) = 0;
  virtual void OpenNavigator(const std::string& path) = 0;
};

vm::dlg::DialogTemplate ModelSelectTemplate();

class CModelSelectDlg : public vm::afx::Dialog {
 public:
  CModelSelectDlg(std::string caption, VehicleDatabase& db, VehicleSelectionHost& host);

  // The rows behind the year list (nav_file, veh_code, lang, pk_modl) and the model list
  // (mod_code), for tests.
  const std::vector<std::string>& NavFiles() const { return navFiles_; }
  const std::vector<std::string>& ModelCodes() const { return modelCodes_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void FillModels();
  void OnModelChange();
  void ClearRows();

  std::string caption_;
  VehicleDatabase& db_;
  VehicleSelectionHost& host_;
  std::vector<std::string> navFiles_, codes_, langs_, keys_;
  std::vector<std::string> modelCodes_;
};

}  // namespace trevik
