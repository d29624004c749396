// Read-only record access over SQLite, and building a database from a script.
#include "afx/Database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace vm::afx {
namespace {

// Builds small SQLite files from SQL scripts with BuildDatabase, opens them through Database and
// reads them through Recordset and Variant, checking values, error texts and what is left on disk.
// BuildDatabase answers an empty string for success and a message for failure. The fixture makes a
// two-row database before each of its tests, while the plain tests make their own scratch
// directory, since they need a missing file, another script or a set umask. A Recordset is opened
// on an open Database and then walked with MoveNext until IsEOF.
const char* const kModels =
    "CREATE TABLE t_modl (pk_modl INTEGER PRIMARY KEY, veh_desc TEXT, spec TEXT, year TEXT);"
    "INSERT INTO t_modl VALUES (1, 'Vela Coupe', NULL, '2000');"
    "INSERT INTO t_modl VALUES (4, 'Orla Wagon', 'Yes', '2001');";

class DatabaseTest : public ::testing::Test {
 protected:
  // The build must come first, because Open does not create a missing file. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(BuildDatabase(path_, kModels), "");
    ASSERT_TRUE(db_.Open(path_)) << db_.Error();
  }

  // The first column of every row, as text or integer.
  std::vector<std::string> Rows(std::string_view sql, std::initializer_list<SqlParam> params) {
    Recordset rs;
    // EXPECT rather than ASSERT: ASSERT returns without a value, which a function with a result
    // cannot do.
    EXPECT_TRUE(rs.Open(db_, sql, params)) << rs.Error();
    std::vector<std::string> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Variant v;
      EXPECT_TRUE(rs.GetFieldValue(0, v));
      // Anything but a string is printed through Integer(), so a count(*) of two rows compares as
      // "2".
      rows.push_back(v.BaseType() == VarType::String ? v.Bytes() : std::to_string(v.Integer()));
    }
    return rows;
  }

  // The order of these members matters: path_ is made from dir_, and db_, declared last, is
  // destroyed before the directory its file lies in.
  test::ScratchDir dir_;
  std::string path_ = dir_ / "models.db";
  Database db_;
};

TEST_F(DatabaseTest, BoundValuesFindTheirRowsAndNeverBecomeSql) {
  struct Case {
    const char* sql;
    SqlParam param;
    std::vector<std::string> rows;
  };
  // The last two values would match both rows if they were pasted into the SQL. Bound, the first
  // is just an unknown year, and the second is text that is no number, so it equals no integer
  // key.
  const std::vector<Case> cases = {
      {"SELECT veh_desc FROM t_modl WHERE year = ?", std::string("2001"), {"Orla Wagon"}},
      {"SELECT veh_desc FROM t_modl WHERE pk_modl = ?", std::int64_t{1}, {"Vela Coupe"}},
      {"SELECT veh_desc FROM t_modl WHERE year = ?", std::string("x' OR '1'='1"), {}},
      {"SELECT veh_desc FROM t_modl WHERE pk_modl = ?", std::string("1 OR 1=1"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Rows(c.sql, {c.param}), c.rows);
  }
}

TEST_F(DatabaseTest, FailuresCarrySqliteMessages) {
  struct Case {
    const char* sql;
    std::vector<SqlParam> params;
    const char* error;
  };
  // Open itself reports the write errors, with no MoveNext needed. The last case has one ? and no
  // value for it, which is an error and not a NULL.
  const std::vector<Case> cases = {
      {"SELECT * FROM t_missing", {}, "no such table: t_missing"},
      {"DELETE FROM t_modl", {}, "attempt to write a readonly database"},
      {"INSERT INTO t_modl VALUES (9, 'x', NULL, '1999')", {}, "attempt to write a readonly database"},
      {"SELECT * FROM t_modl WHERE year = ?", {}, "wrong number of statement parameters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    Recordset rs;
    EXPECT_FALSE(rs.Open(db_, c.sql, c.params));
    EXPECT_EQ(rs.Error(), c.error);
  }
  // Still two rows: neither the DELETE nor the INSERT took effect, and db_ goes on working after
  // failed statements.
  EXPECT_EQ(Rows("SELECT count(*) FROM t_modl", {}), std::vector<std::string>{"2"});
}

TEST_F(DatabaseTest, ColumnsAreFoundWithoutRegardToCase) {
  Recordset rs;
  // Row 4 is used because its spec holds 'Yes', where row 1 has NULL. The table has four columns,
  // so index 4 below is one past the last.
  ASSERT_TRUE(rs.Open(db_, "SELECT * FROM t_modl WHERE pk_modl = ?", {std::int64_t{4}}));
  Variant v;
  ASSERT_TRUE(rs.GetFieldValue("Spec", v)) << rs.Error();
  EXPECT_EQ(v.Bytes(), "Yes");
  EXPECT_FALSE(rs.GetFieldValue("specs", v));
  EXPECT_EQ(rs.Error(), "no such column: specs");
  EXPECT_FALSE(rs.GetFieldValue(4, v));
  // Stepping off the single row still succeeds; the end shows in IsEOF and not in the result of
  // MoveNext.
  ASSERT_TRUE(rs.MoveNext());
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_FALSE(rs.GetFieldValue("spec", v));  // past the end there is no row to read
}

TEST(Database, MissingFileFailsAndIsNotCreated) {
  test::ScratchDir dir;
  Database db;
  EXPECT_FALSE(db.Open(dir / "absent.db"));
  EXPECT_EQ(db.Error(), "unable to open database file");
  // SQLite's plain open would create the file, so an empty directory shows that this one asks for
  // an existing file.
  EXPECT_TRUE(dir.List().empty());
}

TEST(Database, DeclaredTypesGiveTheirVariants) {
  test::ScratchDir dir;
  const std::string script = test::ReadWholeFile(VM_FIXTURES_DIR "/app/db/types.sql");
  ASSERT_EQ(BuildDatabase(dir / "types.db", script), "");
  Database db;
  ASSERT_TRUE(db.Open(dir / "types.db"));
  Recordset rs;
  // The order is fixed because the first row holds the values and the second holds NULL in the
  // columns tested.
  ASSERT_TRUE(rs.Open(db, "SELECT * FROM t_types ORDER BY rowid")) << rs.Error();

  struct Case {
    const char* column;
    std::uint16_t code;
    std::int64_t integer;
    double real;
    std::string bytes;
  };
  const std::uint16_t byteArray = static_cast<std::uint16_t>(VarType::UI1) | kVarArrayFlag;
  auto code = [](VarType t) { return static_cast<std::uint16_t>(t); };
  // Currency counts ten-thousandths, so 125000 is 12.5. The date has zeros here because its parts
  // are read through DateValue further down.
  const std::vector<Case> cases = {
      {"c_byte", code(VarType::UI1), 200, 0, ""},
      {"c_short", code(VarType::I2), -5, 0, ""},
      {"c_int", code(VarType::I4), 2000, 0, ""},
      {"c_big", code(VarType::I8), 5000000000, 0, ""},  // too large for 4 bytes
      {"c_single", code(VarType::R4), 0, 1.5, ""},
      {"c_double", code(VarType::R8), 0, 2.5, ""},
      {"c_money", code(VarType::Currency), 125000, 0, ""},
      {"c_date", code(VarType::Date), 0, 0, ""},
      {"c_bit", code(VarType::Bool), 1, 0, ""},
      {"c_text", code(VarType::String), 0, 0, "abc"},
      {"c_blob", byteArray, 0, 0, "\x01\x02"},
      {"c_none", code(VarType::I4), 7, 0, ""},  // no declared type: the storage class decides
      {"c_none_real", code(VarType::R8), 0, 0.25, ""},
  };
  // All the accessors are compared, so a value that turns up in one that does not belong to its
  // type fails too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    Variant v;
    ASSERT_TRUE(rs.GetFieldValue(c.column, v));
    EXPECT_EQ(v.Code(), c.code);
    EXPECT_EQ(v.Integer(), c.integer);
    EXPECT_EQ(v.Real(), c.real);
    EXPECT_EQ(v.Bytes(), c.bytes);
  }
  Variant date;
  ASSERT_TRUE(rs.GetFieldValue("c_date", date));
  const VarDate& d = date.DateValue();
  EXPECT_EQ(std::vector<int>({d.year, d.month, d.day, d.hour, d.minute, d.second}),
            std::vector<int>({2024, 3, 5, 10, 20, 30}));

  ASSERT_TRUE(rs.MoveNext());
  for (const Case& c : cases) {
    Variant v;
    ASSERT_TRUE(rs.GetFieldValue(c.column, v));
    EXPECT_TRUE(v.IsNull()) << c.column;
  }
}

TEST(Database, BuildRefusesAnExistingFileAndLeavesNothingOnError) {
  test::ScratchDir dir;
  dir.WriteFile("taken.db", "not a database");
  EXPECT_EQ(BuildDatabase(dir / "taken.db", kModels), "file exists: " + (dir / "taken.db"));
  EXPECT_EQ(test::ReadWholeFile(dir / "taken.db"), "not a database");

  // The table and two rows are made before the last statement fails, so there is work to undo when
  // the listing is checked.
  const std::string broken = std::string(kModels) + "INSERT INTO t_nowhere VALUES (1);";
  EXPECT_EQ(BuildDatabase(dir / "broken.db", broken), "no such table: t_nowhere");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"taken.db"});
}

// A new database gets the mode a plain create gives under the umask, as every saved file does.
TEST(Database, ANewDatabaseTakesTheModeOfAPlainCreate) {
  test::ScratchDir dir;
  // A plain create asks for 0666 and the umask takes bits away: 0666 without 022 is 0644, without
  // 002 it is 0664, without 077 it is 0600.
  const struct {
    mode_t umask;
    int mode;
  } cases[] = {{022, 0644}, {002, 0664}, {077, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode is printed in decimal, 0644 giving mode420.db. Each case needs its own name, since
    // BuildDatabase refuses an existing file.
    const std::string path = dir / ("mode" + std::to_string(c.mode) + ".db");
    const mode_t old = umask(c.umask);
    const std::string error = BuildDatabase(path, kModels);
    // The umask belongs to the whole process, so it is put back before an ASSERT can leave the
    // test.
    umask(old);
    ASSERT_EQ(error, "");
    EXPECT_EQ(test::FileMode(path), c.mode);
  }
}

}  // namespace
}  // namespace vm::afx
