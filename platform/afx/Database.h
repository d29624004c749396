// Read-only access to the viewer's vehicle database (an SQLite file), record by record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "afx/Variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vm::afx {

// Error texts are SQLite's own, cut to this many characters.
inline constexpr size_t kDatabaseErrorMax = 1024;

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens read-only: the viewer never writes, and a writable open would quietly create a
  // missing file (a wrong path would then read as an empty database). False with Error() set.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& Error() const { return error_; }

  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

// A statement parameter: bound, never pasted into the statement text.
using SqlParam = std::variant<std::string, std::int64_t>;

class Recordset {
 public:
  Recordset() = default;
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  // Prepares `sql`, binds `params` to its "?" in order and steps to the first row.
  // False with Error() set when preparing, binding or the first step fails.
  bool Open(Database& db, std::string_view sql, std::span<const SqlParam> params = {});
  bool Open(Database& db, std::string_view sql, std::initializer_list<SqlParam> params) {
    return Open(db, sql, std::span<const SqlParam>(params.begin(), params.size()));
  }
  void Close();
  bool IsOpen() const { return stmt_ != nullptr; }

  bool IsEOF() const { return eof_; }
  // Steps to the next row; false with Error() set when the step fails.
  bool MoveNext();

  // The current row's value of a column, found by name without regard to case (as the
  // original's readers did) or by index. False with Error() set when there is no such column
  // or no current row.
  bool GetFieldValue(std::string_view name, Variant& value);
  bool GetFieldValue(int index, Variant& value);

  const std::string& Error() const { return error_; }

 private:
  bool Step();

  sqlite3_stmt* stmt_ = nullptr;
  bool eof_ = true;
  std::string error_;
};

// Creates a database at `path` from an SQL script, for tools and tests (the viewer only reads).
// Refuses an existing path; the script runs in one transaction in a temporary file beside the
// target, which takes the target's name only when everything succeeded. Empty on success,
// else the error.
std::string BuildDatabase(const std::string& path, const std::string& script);

}  // namespace vm::afx
