// Read-only record access over SQLite, with SQLite's declared column types mapped onto Variants.
#include "afx/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "sys/SaveTarget.h"

namespace vm::afx {
namespace {

// Long enough for a statement stuck behind another process's write, short enough to not hang.
constexpr int kBusyTimeoutMs = 3000;

std::string Cut(std::string text) {
  if (text.size() > kDatabaseErrorMax) text.resize(kDatabaseErrorMax);
  return text;
}

// SQLite leaves no handle when it cannot allocate one, and a null handle has no message to read.
std::string ErrorOf(sqlite3* db) { return Cut(db ? sqlite3_errmsg(db) : "out of memory"); }

// Folds only a to z, so bytes outside ASCII compare exactly, whatever the locale.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The declared type's first word in capitals: "varchar(40)" -> "VARCHAR".
std::string BaseTypeName(const char* declared) {
  std::string name;
  // A null declaration, as SQLite gives for an expression column, yields an empty name, which
  // matches no type in ColumnValue.
  for (const char* p = declared; p && *p && *p != '(' && *p != ' '; ++p) name += FoldAscii(*p);
  return name;
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// "YYYY-MM-DD[ HH:MM[:SS]]"; false for anything else.
bool ParseIsoDate(const char* text, VarDate& date) {
  if (!text) return false;
  int used = 0;
  // %n stores the characters consumed and does not count as a conversion, hence 3. For "2024-03-05
  // 14:30" used is 10, the time scan sets more to 5, and rest ends 6 further on, at the
  // terminator.
  if (std::sscanf(text, "%4d-%2d-%2d%n", &date.year, &date.month, &date.day, &used) != 3) return false;
  const char* rest = text + used;
  if (*rest == ' ' || *rest == 'T') {
    int more = 0;
    if (std::sscanf(rest + 1, "%2d:%2d%n", &date.hour, &date.minute, &more) != 2) return false;
    rest += 1 + more;
    if (*rest == ':') {
      if (std::sscanf(rest + 1, "%2d%n", &date.second, &more) != 1) return false;
      rest += 1 + more;
    }
  }
  // Trailing characters reject the text, so "2024-03-05x" is no date. The date may be partly
  // filled when the answer is false.
  return *rest == '\0' && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

Variant TextValue(sqlite3_stmt* stmt, int index) {
  // The text is fetched before its byte count, because the fetch may convert the value and change
  // its size. The explicit length keeps embedded zero bytes.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  return Variant::String(text ? std::string(text, sqlite3_column_bytes(stmt, index)) : std::string());
}

Variant BlobValue(sqlite3_stmt* stmt, int index) {
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, index));
  const int size = sqlite3_column_bytes(stmt, index);
  return Variant::ByteArray(data ? std::vector<std::uint8_t>(data, data + size)
                                 : std::vector<std::uint8_t>());
}

Variant IntegerValue(std::int64_t value) {
  // 2147483647 still fits Int32 while 2147483648 becomes Int64, so the Variant's type can differ
  // between rows of one column.
  if (value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max())
    return Variant::Int32(static_cast<std::int32_t>(value));
  return Variant::Int64(value);
}

// A column without a declared type (or with one the table does not know) keeps its storage class.
Variant ByStorageClass(sqlite3_stmt* stmt, int index) {
  switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER: return IntegerValue(sqlite3_column_int64(stmt, index));
    case SQLITE_FLOAT: return Variant::Real64(sqlite3_column_double(stmt, index));
    case SQLITE_BLOB: return BlobValue(stmt, index);
    case SQLITE_NULL: return Variant::Null();
    default: return TextValue(stmt, index);
  }
}

Variant ColumnValue(sqlite3_stmt* stmt, int index) {
  // Checked first, since the typed reads below would turn a NULL into 0 or an empty text.
  if (sqlite3_column_type(stmt, index) == SQLITE_NULL) return Variant::Null();
  const std::string type = BaseTypeName(sqlite3_column_decltype(stmt, index));
  if (type == "BYTE") return Variant::Byte(static_cast<std::uint8_t>(sqlite3_column_int(stmt, index)));
  if (IsOneOf(type, {"SHORT", "SMALLINT"}))
    return Variant::Int16(static_cast<std::int16_t>(sqlite3_column_int(stmt, index)));
  if (IsOneOf(type, {"INTEGER", "INT", "LONG"})) return IntegerValue(sqlite3_column_int64(stmt, index));
  if (type == "SINGLE") return Variant::Real32(static_cast<float>(sqlite3_column_double(stmt, index)));
  if (IsOneOf(type, {"DOUBLE", "FLOAT", "REAL"})) return Variant::Real64(sqlite3_column_double(stmt, index));
  // The amount is passed in ten-thousandths: 12.5 becomes 125000. Rounding absorbs a product that
  // lands just under the whole number.
  if (IsOneOf(type, {"CURRENCY", "MONEY"}))
    return Variant::Currency(std::llround(sqlite3_column_double(stmt, index) * 10000.0));
  if (IsOneOf(type, {"DATETIME", "DATE"})) {
    VarDate date;
    if (ParseIsoDate(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)), date))
      return Variant::Date(date);
    return TextValue(stmt, index);  // not a date after all: show it as stored
  }
  if (IsOneOf(type, {"BIT", "YESNO", "BOOLEAN"})) return Variant::Bool(sqlite3_column_int64(stmt, index) != 0);
  if (IsOneOf(type, {"TEXT", "CHAR", "VARCHAR", "MEMO"})) return TextValue(stmt, index);
  if (IsOneOf(type, {"BLOB", "BINARY", "LONGBINARY"})) return BlobValue(stmt, index);
  return ByStorageClass(stmt, index);
}

}  // namespace

Database::~Database() { Close(); }

bool Database::Open(const std::string& path) {
  Close();
  error_.clear();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle; its message is read before the close that frees
    // it.
    error_ = ErrorOf(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  return true;
}

void Database::Close() {
  // close_v2 waits for recordsets still open on the handle instead of failing.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Recordset::~Recordset() { Close(); }

// Each failure after preparing goes through Close, so a recordset that failed to open holds no
// statement and reads as at its end. A query without rows succeeds, with IsEOF true at once.
bool Recordset::Open(Database& db, std::string_view sql, std::span<const SqlParam> params) {
  Close();
  error_.clear();
  if (!db.IsOpen()) {
    error_ = "database not open";
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  // The length is passed because a string_view need not end in a zero byte. Only the first
  // statement in sql is compiled.
  if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    error_ = ErrorOf(db.Handle());
    return false;
  }
  stmt_ = stmt;
  if (static_cast<size_t>(sqlite3_bind_parameter_count(stmt)) != params.size()) {
    error_ = "wrong number of statement parameters";
    Close();
    return false;
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1.
    const int slot = static_cast<int>(i) + 1;
    int rc;
    // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive this call.
    if (const auto* text = std::get_if<std::string>(&params[i]))
      rc = sqlite3_bind_text(stmt, slot, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
      rc = sqlite3_bind_int64(stmt, slot, std::get<std::int64_t>(params[i]));
    if (rc != SQLITE_OK) {
      error_ = ErrorOf(db.Handle());
      Close();
      return false;
    }
  }
  eof_ = false;
  if (!Step()) {
    Close();
    return false;
  }
  return true;
}

void Recordset::Close() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  eof_ = true;
}

// True means the step did not fail, not that a row is there: reaching the end also answers true
// and sets eof_.
bool Recordset::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  eof_ = true;
  // Reset at the end, so a recordset left open holds no read lock.
  sqlite3_reset(stmt_);
  if (rc == SQLITE_DONE) return true;
  error_ = ErrorOf(sqlite3_db_handle(stmt_));
  return false;
}

bool Recordset::MoveNext() {
  // The eof_ test matters: Step has reset the statement at the end, and stepping it again would
  // start the query over at its first row.
  if (!stmt_ || eof_) {
    error_ = "no current record";
    return false;
  }
  return Step();
}

// The first matching column wins when names repeat, as they can in a join. The index overload then
// checks for a current row.
bool Recordset::GetFieldValue(std::string_view name, Variant& value) {
  if (stmt_) {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
      const char* column = sqlite3_column_name(stmt_, i);
      if (column && EqualFolded(column, name)) return GetFieldValue(i, value);
    }
  }
  error_ = Cut("no such column: " + std::string(name));
  return false;
}

bool Recordset::GetFieldValue(int index, Variant& value) {
  if (!stmt_ || eof_) {
    error_ = "no current record";
    return false;
  }
  if (index < 0 || index >= sqlite3_column_count(stmt_)) {
    error_ = "column index out of range";
    return false;
  }
  value = ColumnValue(stmt_, index);
  return true;
}

std::string BuildDatabase(const std::string& path, const std::string& script) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as an existing file too.
  if (lstat(path.c_str(), &st) == 0) return "file exists: " + path;
  // Built beside the path under a temporary name, as every file the system saves; a new file
  // gets the mode a plain create gives.
  sys::SaveTarget target;
  if (!target.Open(path) || target.TemporaryName().empty())
    return "cannot create a file beside " + path + ": " + sys::SaveErrorText(target.Error());
  sqlite3* db = nullptr;
  std::string error;
  // Without SQLITE_OPEN_CREATE the temporary file must already be there; SQLite takes an empty
  // file as an empty database.
  if (sqlite3_open_v2(target.TemporaryName().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = ErrorOf(db);
  } else {
    char* message = nullptr;
    // The chain stops at the first failure, so message belongs to that call. A transaction left
    // open is rolled back by the close below.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, &message) != SQLITE_OK ||
        sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, &message) != SQLITE_OK) {
      error = Cut(message ? message : ErrorOf(db));
      sqlite3_free(message);
    }
  }
  // The handle closes before the commit, so SQLite is done with the file when it takes its final
  // name. An earlier error is kept over a failure to close.
  if (sqlite3_close(db) != SQLITE_OK && error.empty()) error = "cannot close the new database";
  if (!error.empty()) return error;
  // A file that appeared at the path meanwhile stays as it was.
  if (!target.CommitNew()) return "cannot create " + path + ": " + sys::SaveErrorText(target.Error());
  return "";
}

}  // namespace vm::afx
