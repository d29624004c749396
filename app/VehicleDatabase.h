// The vehicle database as the viewer reads it: opened read-only around each lookup, every
// failure shown in a message box, and the lookups of models, years and section files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "afx/Database.h"

namespace trevik {

// The chosen vehicle. The model key is pk_modl as text; the data folder is named by the vehicle
// code, the model year and the language code run together.
struct VehicleState {
  std::string year;
  std::string modelKey;
  std::string description;
  std::string code;
  std::string lang;
  std::string folderName;
  std::string folderPath;
};

// One t_modl row of the year lookup.
struct VehicleRow {
  std::string modelKey;
  std::string code;
  std::string description;
  std::string navFile;
  std::string lang;
};

// Fills folder name and path by the data folder rule; the path is empty when the name would
// leave DataPath (a refused name counts as absent).
void SetDataFolder(VehicleState& vehicle, const std::string& dataPath);
// The vehicle's navigator, joined below its data folder; empty when refused.
std::string NavigatorPath(const VehicleState& vehicle, const std::string& navFile);

// The model key as the integer it binds as; none for a key that is no number (it matches nothing).
std::optional<std::int64_t> ParseModelKey(const std::string& key);

// Shows a database message, captioned with the application's title.
void ShowDatabaseMessage(const std::string& text);

class VehicleDatabase {
 public:
  explicit VehicleDatabase(std::string path) : path_(std::move(path)) {}

  // Opens the file read-only; shows SQLite's message and answers false when it cannot.
  bool Open();
  void Close() { db_.Close(); }
  bool IsOpen() const { return db_.IsOpen(); }
  // Runs a statement with bound values; shows the error and answers false when it fails.
  bool OpenRecordset(vm::afx::Recordset& rs, std::string_view sql,
                     std::initializer_list<vm::afx::SqlParam> params = {});
  vm::afx::Database& Db() { return db_; }

 private:
  std::string path_;
  vm::afx::Database db_;
};

// Information types of the documents (0 none).
inline constexpr int kDocTypeDisasmbl = 3;
inline constexpr int kDocTypeInvehicle = 4;
inline constexpr int kDocTypeSpecification = 5;
inline constexpr int kDocTypeDiagnostics = 6;
inline constexpr int kDocTypeRemove = 7;
inline constexpr int kDocTypeGeneralProcedures = 8;
inline constexpr int kDocTypeDescriptionAndOperation = 9;

// True when the current row's column of the document type (5 to 9) holds a value whose text is
// not "NULL"; false for other types, Null values and read errors.
bool HasTypeEntry(vm::afx::Recordset& rs, int docType);
// The current row's file_name as text; empty on a read error.
std::string GetFileNameField(vm::afx::Recordset& rs);

// The file holding a section (isSection) or an SRO for the model; empty, after the bad-link
// message, when no row names it; with checkType, a section's file must also carry the
// document type in t_file_cont.
std::string FindFileForLink(VehicleDatabase& db, const std::string& modelKey,
                            const std::string& key, bool isSection, bool checkType, int docType);

// The vehicle of a model year and model code, or none (a read error shows its message).
std::optional<VehicleRow> LookupVehicleByYear(VehicleDatabase& db, const std::string& year,
                                              const std::string& modelCode);

}  // namespace trevik
