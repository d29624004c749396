// The vehicle database lookups. Every value reaches SQL bound; reads that take "the first row"
// are ordered by rowid, since SQLite promises no order otherwise.
#include "VehicleDatabase.h"

#include <cerrno>
#include <cstdlib>

#include "TrevikIds.h"
#include "VariantToText.h"
#include "afx/App.h"
#include "sys/MessageBox.h"
#include "sys/PathMapping.h"

namespace trevik {
namespace {

using vm::afx::Recordset;
using vm::afx::Variant;

// The fallback serves when there is no application object or it has no string for the id.
std::string LoadText(unsigned id, const char* fallback) {
  vm::afx::App* app = vm::afx::App::Current();
  std::optional<std::string> text = app ? app->LoadString(id) : std::nullopt;
  return text ? *text : fallback;
}

// Only types 5 to 9 have a column; for the rest the null answer makes HasTypeEntry say false.
const char* TypeColumn(int docType) {
  switch (docType) {
    case kDocTypeSpecification: return "spec";
    case kDocTypeDiagnostics: return "diag_test";
    case kDocTypeRemove: return "rem_inst";
    case kDocTypeGeneralProcedures: return "gen_proc";
    case kDocTypeDescriptionAndOperation: return "desc_op";
    default: return nullptr;
  }
}

}  // namespace

// Code "AB", year "2004" and language "EN" give folder "AB2004EN". When the join is refused only
// the path is emptied; the name stays set.
void SetDataFolder(VehicleState& vehicle, const std::string& dataPath) {
  vehicle.folderName = vehicle.code + vehicle.year + vehicle.lang;
  vehicle.folderPath = vm::sys::JoinBelow(dataPath, vehicle.folderName).value_or("");
}

std::string NavigatorPath(const VehicleState& vehicle, const std::string& navFile) {
  // Needs SetDataFolder to have run. An empty path must stop here, or the navigator file would be
  // joined to no folder at all.
  if (vehicle.folderPath.empty()) return "";
  return vm::sys::JoinBelow(vehicle.folderPath, navFile).value_or("");
}

std::optional<std::int64_t> ParseModelKey(const std::string& key) {
  if (key.empty()) return std::nullopt;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good key.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(key.c_str(), &end, 10);
  // The whole text must be a number: "12a" stops at the "a" and is refused, as is a value beyond
  // 64 bits. Leading blanks pass, since strtoll skips them.
  if (errno != 0 || *end != '\0' || end == key.c_str()) return std::nullopt;
  return value;
}

void ShowDatabaseMessage(const std::string& text) {
  constexpr unsigned style = vm::sys::kMbOk | vm::sys::kMbIconWarning;
  // Without an application object the box has no owner window and an empty caption.
  if (vm::afx::App* app = vm::afx::App::Current())
    app->MessageBox(text, style);
  else
    vm::sys::MessageBox(0, text, "", style);
}

bool VehicleDatabase::Open() {
  // Opening twice is harmless, but the calls are not counted: the lookups below close the database
  // when they finish, even if their caller had opened it.
  if (db_.IsOpen()) return true;
  if (db_.Open(path_)) return true;
  ShowDatabaseMessage(db_.Error());
  return false;
}

// The database must be open already. The values fill the question marks of the statement in order.
bool VehicleDatabase::OpenRecordset(Recordset& rs, std::string_view sql,
                                    std::initializer_list<vm::afx::SqlParam> params) {
  if (rs.Open(db_, sql, params)) return true;
  ShowDatabaseMessage(rs.Error());
  return false;
}

bool HasTypeEntry(Recordset& rs, int docType) {
  const char* column = TypeColumn(docType);
  Variant value;
  // The column is tested first because an unsupported type has no name to read by.
  if (!column || !rs.GetFieldValue(column, value) || value.IsNull()) return false;
  return VariantToText(value) != "NULL";
}

std::string GetFileNameField(Recordset& rs) {
  Variant value;
  // A Null file_name comes back as the text "NULL"; only a failed read gives an empty string.
  return rs.GetFieldValue("file_name", value) ? VariantToText(value) : "";
}

// Finds the first matching row for the model, then, for a section link with checkType, asks
// t_file_cont whether that file carries the document type. Each way out after a successful open
// closes the database again.
std::string FindFileForLink(VehicleDatabase& db, const std::string& modelKey,
                            const std::string& key, bool isSection, bool checkType, int docType) {
  if (!db.Open()) return "";
  const std::optional<std::int64_t> model = ParseModelKey(modelKey);
  Recordset rs;
  // Only the column compared with the key differs. When several rows match, the one with the
  // lowest rowid decides the file.
  const char* sql = isSection
      ? "SELECT * FROM t_file_sect_num WHERE fk_modl = ? AND sect_no = ? ORDER BY rowid"
      : "SELECT * FROM t_file_sect_num WHERE fk_modl = ? AND sro = ? ORDER BY rowid";
  bool found = false;
  // A model key that is no number runs no query and ends in the same bad-link message as a key
  // without rows.
  if (model) {
    // OpenRecordset has already shown the error, so the bad-link message is not added to it.
    if (!db.OpenRecordset(rs, sql, {*model, key})) {
      db.Close();
      return "";
    }
    found = !rs.IsEOF();
  }
  if (!found) {
    ShowDatabaseMessage(isSection
        ? LoadText(kIdErrSectionNotFound, "Error8:Section not found in any files - bad link")
        : LoadText(kIdErrSroNotFound, "Error9:SRO not found in any files - bad link"));
    db.Close();
    return "";
  }
  std::string file = GetFileNameField(rs);
  bool accepted = true;
  // SRO links skip this test whatever checkType says.
  if (isSection && checkType) {
    Recordset contents;
    if (!db.OpenRecordset(contents,
                          "SELECT * FROM t_file_cont WHERE fk_modl = ? AND file_name = ? ORDER BY rowid",
                          {*model, file})) {
      db.Close();
      return "";
    }
    // Only the first row for the file counts. For type 7, its rem_inst column must hold a value; a
    // refusal gives an empty answer without a message.
    accepted = !contents.IsEOF() && HasTypeEntry(contents, docType);
  }
  rs.Close();
  db.Close();
  return accepted ? file : "";
}

std::optional<VehicleRow> LookupVehicleByYear(VehicleDatabase& db, const std::string& year,
                                              const std::string& modelCode) {
  if (!db.Open()) return std::nullopt;
  Recordset rs;
  std::optional<VehicleRow> row;
  if (db.OpenRecordset(rs,
                       "SELECT pk_modl, veh_code, veh_desc, nav_file, lang FROM t_modl "
                       "WHERE year = ? AND mod_code = ? ORDER BY rowid",
                       {year, modelCode}) &&
      !rs.IsEOF()) {
    VehicleRow found;
    // Pairs each column with the member of found it fills, so a new column needs an entry here as
    // well as in the SELECT.
    std::pair<const char*, std::string*> fields[] = {{"pk_modl", &found.modelKey},
                                                     {"veh_code", &found.code},
                                                     {"veh_desc", &found.description},
                                                     {"nav_file", &found.navFile},
                                                     {"lang", &found.lang}};
    bool complete = true;
    for (auto& [name, text] : fields) {
      Variant value;
      // One unreadable column drops the whole row, so a caller never gets a half-filled vehicle. A
      // Null column is no failure and arrives as "NULL".
      if (!rs.GetFieldValue(name, value)) {
        ShowDatabaseMessage(rs.Error());
        complete = false;
        break;
      }
      *text = VariantToText(value);
    }
    // Stays empty, without a message, when the query simply finds no vehicle.
    if (complete) row = found;
  }
  rs.Close();
  db.Close();
  return row;
}

}  // namespace trevik
