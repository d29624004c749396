// Dialog 177 over fixture databases, with the user's part scripted, and the vehicle lookups.
#include "ModelSelectDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TrevikIds.h"
#include "afx/ScriptedMessageBoxes.h"
#include "dlg/DialogBackEnd.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

using vm::dlg::DialogAction;
using vm::dlg::DialogModel;
using Kind = vm::dlg::DialogAction::Kind;

// The dialog calls take control ids as int, so the two list ids are converted once here.
constexpr int kModels = static_cast<int>(kIdcModelList);
constexpr int kYears = static_cast<int>(kIdcYearList);

// Reads the list by index from 0 to its count, so the result keeps the order on screen and an
// empty list gives an empty vector.
std::vector<std::string> Rows(const DialogModel& model, int id) {
  std::vector<std::string> rows;
  for (int i = 0; i < model.ListCount(id); ++i) rows.push_back(model.ListText(id, i));
  return rows;
}

// Plays the script headlessly, looking at the dialog before each action.
class WatchingBackEnd : public vm::dlg::HeadlessDialogBackEnd {
 public:
  // Installs itself for as long as it lives and keeps the back end it replaced. The destructor
  // puts that one back, so objects of this class must be destroyed in the reverse order of their
  // creation.
  WatchingBackEnd() { previous_ = vm::dlg::SetDialogBackEnd(this); }
  ~WatchingBackEnd() override { vm::dlg::SetDialogBackEnd(previous_); }

  // Takes the snapshot once per run, before the base class plays the script. `shown` therefore
  // holds the opening state and not the effect of the actions, and a second run in the same test
  // overwrites it.
  int RunModal(DialogModel& model) override {
    // The values are matched to the fields of Shown by position, so a field added or moved there
    // has to be added or moved here too.
    shown = {Rows(model, kModels), Rows(model, kYears), model.IsEnabled(vm::dlg::kIdOk),
             model.Caption(), model.Placement().x, model.Placement().y, model.Topmost(),
             model.Focus()};
    return HeadlessDialogBackEnd::RunModal(model);
  }

  struct Shown {
    std::vector<std::string> models, years;
    bool okEnabled = false;
    std::string caption;
    int x = 0, y = 0;
    bool topmost = false;
    int focus = 0;
  } shown;

 private:
  vm::dlg::DialogBackEnd* previous_ = nullptr;
};

// Stands in for the application and records what the dialog asks of it. DataPath gives the prefix
// that the expected folder paths start with.
class FakeHost : public VehicleSelectionHost {
 public:
  std::string DataPath() const override { return "/data"; }
  // Keeps only the last vehicle, while OpenNavigator appends, so a test can tell one opening from
  // two.
  void SetVehicle(const VehicleState& chosen) override { vehicle = chosen; }
  void OpenNavigator(const std::string& path) override { navigators.push_back(path); }

  VehicleState vehicle;
  std::vector<std::string> navigators;
};

// Run builds a database and hands it to RunOn, which plays the actions against a new dialog. The
// message boxes, the script and the host belong to the fixture, so what they record adds up over
// several runs in one test unless the test resets it.
class ModelSelectDlgTest : public ::testing::Test {
 protected:
  // Builds the database from a script file and runs the dialog with the given actions.
  int Run(const std::string& script, const std::vector<DialogAction>& actions) {
    const std::string path = dir_ / "vehicles.db";
    // Every Run in a test uses the same file name, so the database of an earlier run is removed
    // before the next one is built.
    if (vm::test::PathExists(path)) std::remove(path.c_str());
    EXPECT_EQ(vm::afx::BuildDatabase(path, vm::test::ReadWholeFile(script)), "");
    return RunOn(path, actions);
  }
  // Takes a path that need not exist, which lets a test check a failing open. The actions are
  // queued before DoModal because it returns only when the dialog has ended.
  int RunOn(const std::string& path, const std::vector<DialogAction>& actions) {
    for (const DialogAction& action : actions) dialogScript_.Queue(action);
    VehicleDatabase db(path);
    CModelSelectDlg dialog("Pick one", db, host_);
    const int result = dialog.DoModal();
    // The dialog is local to this method, so its list is copied to the fixture before it goes
    // away.
    navFiles_ = dialog.NavFiles();
    // Whatever way the dialog ended, it must not leave the database open.
    EXPECT_FALSE(db.IsOpen());
    return result;
  }
  // Gives the texts of all boxes since the test began, so after a second run the newest one is at
  // the back.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.Boxes()) texts.push_back(box.text);
    return texts;
  }

  // Chooses a row by its text and not by its index. Like Click, it addresses the action to this
  // dialog through its template id.
  static DialogAction Select(int control, std::string text) {
    return {static_cast<int>(kIddModelSelect), Kind::SelectText, control, std::move(text), -1};
  }
  static DialogAction Click(int control) {
    return {static_cast<int>(kIddModelSelect), Kind::Click, control, "", -1};
  }

  // This is the path of a script, not SQL text: Run reads the file.
  const std::string sample_ = VM_SAMPLE_SQL;
  vm::test::ScratchDir dir_;
  vm::afx::ScriptedMessageBoxes boxes_;
  vm::dlg::DialogScript dialogScript_;
  // Declared after dialogScript_, so it is destroyed first and restores the earlier back end while
  // the script still exists.
  WatchingBackEnd backEnd_;
  FakeHost host_;
  std::vector<std::string> navFiles_;
};

// The sample has four rows, two models with two years each. The model list must fold them to two
// names, with Vela Coupe first, so it is not alphabetical.
TEST_F(ModelSelectDlgTest, SampleListsEachModelOnceAndTheFirstModelsYears) {
  EXPECT_EQ(Run(sample_, {Click(vm::dlg::kIdCancel)}), vm::dlg::kIdCancel);
  EXPECT_EQ(backEnd_.shown.models, (std::vector<std::string>{"Vela Coupe", "Orla Wagon"}));
  EXPECT_EQ(backEnd_.shown.years, (std::vector<std::string>{"2000", "2001"}));
  // The years are already listed on opening, but none is chosen yet, so OK must be disabled.
  EXPECT_FALSE(backEnd_.shown.okEnabled);
  EXPECT_EQ(backEnd_.shown.caption, "Pick one");
  EXPECT_EQ(backEnd_.shown.x, ModelSelectTemplate().width / 3);
  EXPECT_EQ(backEnd_.shown.y, 120);
  EXPECT_TRUE(backEnd_.shown.topmost);
  EXPECT_EQ(backEnd_.shown.focus, kYears);
  EXPECT_TRUE(host_.navigators.empty());  // Cancel changes nothing
  EXPECT_EQ(host_.vehicle.modelKey, "");
  EXPECT_TRUE(dialogScript_.Failures().empty());
}

TEST_F(ModelSelectDlgTest, OkStaysDisabledUntilAYearIsClicked) {
  // Clicking the disabled OK does nothing, so the script runs out and the dialog is cancelled.
  EXPECT_EQ(Run(sample_, {Select(kModels, "Orla Wagon"), Click(vm::dlg::kIdOk)}),
            vm::dlg::kIdCancel);
  EXPECT_TRUE(host_.navigators.empty());
  // The script records what it could not play as intended, so failures are expected here, whereas
  // a script that plays through leaves none.
  EXPECT_EQ(dialogScript_.Failures().size(), 2u);
}

TEST_F(ModelSelectDlgTest, OkMakesTheChosenVehicleCurrent) {
  struct Case {
    std::string model, year;
    VehicleState vehicle;
    std::string navigator;
  };
  // The folder name joins code, year and language, and the folder path puts the data path before
  // it: OW, 2001 and EN give OW2001EN and then /data/OW2001EN. The navigator path adds the row's
  // own file name. The key belongs to model and year together, so 2001 means key 4 for Orla Wagon
  // but 3 for Vela Coupe.
  const std::vector<Case> cases = {
      {"Orla Wagon", "2001", {"2001", "4", "Orla Wagon", "OW", "EN", "OW2001EN", "/data/OW2001EN"},
       "/data/OW2001EN/nav.sgm"},
      {"Vela Coupe", "2001", {"2001", "3", "Vela Coupe", "VC", "EN", "VC2001EN", "/data/VC2001EN"},
       "/data/VC2001EN/NAV.SGM"},  // the row's spelling; opening the navigator lower-cases it
      {"Vela Coupe", "2000", {"2000", "1", "Vela Coupe", "VC", "EN", "VC2000EN", "/data/VC2000EN"},
       "/data/VC2000EN/nav.sgm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + " " + c.year);
    // A new host for each case: navigator paths are appended, so without this the second case
    // would find two where it expects one.
    host_ = FakeHost();
    // The model has to be selected before the year, because the year list shows the years of the
    // selected model.
    EXPECT_EQ(Run(sample_, {Select(kModels, c.model), Select(kYears, c.year),
                            Click(vm::dlg::kIdOk)}),
              vm::dlg::kIdOk);
    const VehicleState& v = host_.vehicle;
    EXPECT_EQ(std::vector<std::string>({v.year, v.modelKey, v.description, v.code, v.lang,
                                        v.folderName, v.folderPath}),
              std::vector<std::string>({c.vehicle.year, c.vehicle.modelKey, c.vehicle.description,
                                        c.vehicle.code, c.vehicle.lang, c.vehicle.folderName,
                                        c.vehicle.folderPath}));
    EXPECT_EQ(host_.navigators, std::vector<std::string>{c.navigator});
  }
  // Checked once after the loop, this covers all the runs, since boxes and script failures are
  // kept from case to case.
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_TRUE(dialogScript_.Failures().empty());
}

// The script selects no model, only a year, so OK can work only if the single model was selected
// on opening. The year still has to be chosen by the user.
TEST_F(ModelSelectDlgTest, OneModelIsSelectedWithItsRowsAtOnce) {
  EXPECT_EQ(Run(VM_FIXTURES_DIR "/app/db/one-model.sql",
                {Select(kYears, "2001"), Click(vm::dlg::kIdOk)}),
            vm::dlg::kIdOk);
  EXPECT_EQ(backEnd_.shown.models, std::vector<std::string>{"Vela Coupe"});
  EXPECT_EQ(backEnd_.shown.years, (std::vector<std::string>{"2000", "2001"}));
  EXPECT_FALSE(backEnd_.shown.okEnabled);
  // One navigator file for each of the two year rows.
  EXPECT_EQ(navFiles_.size(), 2u);
  EXPECT_EQ(host_.vehicle.modelKey, "7");  // rows in year order: 2001 is the second
}

TEST_F(ModelSelectDlgTest, DatabaseFailuresAreShownAndLeaveTheListsEmpty) {
  EXPECT_EQ(RunOn(dir_ / "missing.db", {Click(vm::dlg::kIdCancel)}), vm::dlg::kIdCancel);
  EXPECT_TRUE(backEnd_.shown.models.empty());
  EXPECT_TRUE(backEnd_.shown.years.empty());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"unable to open database file"});
  // Trying to open a missing database must not create an empty one.
  EXPECT_FALSE(vm::test::PathExists(dir_ / "missing.db"));

  EXPECT_EQ(Run(VM_FIXTURES_DIR "/app/db/no-nav-file.sql",
                {Select(kModels, "Orla Wagon"), Click(vm::dlg::kIdCancel)}),
            vm::dlg::kIdCancel);
  // This database opens, so the failure comes later, when the table is read. The box of the first
  // run is still recorded, hence back().
  EXPECT_EQ(BoxTexts().back(), "Error10:Can't read table t_modl");
}

TEST_F(ModelSelectDlgTest, UnsafeRowsLeadNowhere) {
  const std::string unsafe = VM_FIXTURES_DIR "/app/db/unsafe.sql";
  // "Vela Coupe" first lists the years of VEL and VEX rows, but its rows come from VEL only:
  // the third year has no row, so OK changes nothing and the dialog stays open.
  EXPECT_EQ(Run(unsafe, {Select(kYears, "2002"), Click(vm::dlg::kIdOk)}), vm::dlg::kIdCancel);
  EXPECT_EQ(backEnd_.shown.years, (std::vector<std::string>{"2000", "2001", "2002"}));
  // One entry stands against three listed years, so the third year, at index 2, lies past the end.
  EXPECT_EQ(navFiles_.size(), 1u);
  EXPECT_TRUE(host_.navigators.empty());
  EXPECT_EQ(host_.vehicle.modelKey, "");

  host_ = FakeHost();
  Run(unsafe, {Select(kModels, "Orla Wagon"), Select(kYears, "2000"), Click(vm::dlg::kIdOk)});
  EXPECT_TRUE(host_.navigators.empty());  // "../../x.sgm" is refused: nothing is opened
  // The vehicle is set even though its navigator is refused; only the opening is held back.
  EXPECT_EQ(host_.vehicle.modelKey, "4");

  // Without a new host, the vehicle of the run before, with key 4, would still be there.
  host_ = FakeHost();
  Run(unsafe, {Select(kModels, "Dot Van"), Select(kYears, ""), Click(vm::dlg::kIdOk)});
  EXPECT_EQ(host_.vehicle.folderPath, "");  // a folder named ".." is refused
  EXPECT_TRUE(host_.navigators.empty());
}

// Tests the lookup functions directly on the sample database, without a dialog.
class VehicleLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vm::afx::BuildDatabase(path_, vm::test::ReadWholeFile(VM_SAMPLE_SQL)), "");
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.Boxes()) texts.push_back(box.text);
    return texts;
  }

  vm::test::ScratchDir dir_;
  std::string path_ = dir_ / "sample.db";
  // Members are built in the order declared, so path_ needs dir_ and db_ needs path_. All of this
  // happens before SetUp writes the file, so the object is created for a path that does not exist
  // yet.
  VehicleDatabase db_{path_};
  vm::afx::ScriptedMessageBoxes boxes_;
};

TEST_F(VehicleLookupTest, FindFileForLinkByTheBoundStatements) {
  struct Case {
    std::string modelKey, key;
    bool isSection, checkType;
    int docType;
    std::string file, message;
  };
  const std::string noSection = "Error8:Section not found in any files - bad link";
  const std::string noSro = "Error9:SRO not found in any files - bad link";
  // A failed lookup without the type check shows a box, worded for a section or an SRO. With the
  // check, a section that has no file for the type gives an empty name and no box. A quote inside
  // a key is part of the value, so such a key matches nothing.
  const std::vector<Case> cases = {
      {"4", "10-1", true, false, 0, "brakes.sgm", ""},
      {"4", "99-9", true, false, 0, "", noSection},
      {"4", "101012A", false, false, 0, "brakes.sgm", ""},
      {"4", "101011A", false, false, 0, "", noSro},  // the Vela's SRO, not this model's
      {"4", "10-1", true, true, kDocTypeRemove, "brakes.sgm", ""},
      {"4", "10-1", true, true, kDocTypeSpecification, "", ""},  // spec is NULL there
      {"4", "10-1", true, true, 0, "", ""},
      {"4", "20-1", true, true, kDocTypeSpecification, "engspec.sgm", ""},
      {"4", "10-1' OR '1'='1", true, false, 0, "", noSection},
      {"4 OR 1=1", "10-1", true, false, 0, "", noSection},  // a key that is no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " / " + c.modelKey);
    // Boxes add up over the cases, so the count is noted here and only the boxes after it are
    // compared.
    const size_t before = boxes_.Boxes().size();
    EXPECT_EQ(FindFileForLink(db_, c.modelKey, c.key, c.isSection, c.checkType, c.docType), c.file);
    // Kept in a variable because both iterators below must come from the same vector.
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_FALSE(db_.IsOpen());
  }
}

TEST_F(VehicleLookupTest, LookupVehicleByYearBindsYearAndCode) {
  // The code searched for, ORL, is not the code the row returns, which is OW.
  std::optional<VehicleRow> row = LookupVehicleByYear(db_, "2001", "ORL");
  ASSERT_TRUE(row);
  EXPECT_EQ(std::vector<std::string>({row->modelKey, row->code, row->description, row->navFile, row->lang}),
            std::vector<std::string>({"4", "OW", "Orla Wagon", "nav.sgm", "EN"}));
  // A year without a row gives an empty result and, unlike a bad link, no message box.
  EXPECT_FALSE(LookupVehicleByYear(db_, "1999", "ORL"));
  EXPECT_FALSE(LookupVehicleByYear(db_, "2000' OR '1'='1", "VEL"));
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// Reads the table directly and so pins the keys the other sample tests rely on: 4 is Orla Wagon
// 2001. The sort order goes through both models for 2000 before 2001, so the rows of one model are
// not adjacent.
TEST_F(VehicleLookupTest, SampleListsItsModelsInSortOrder) {
  ASSERT_TRUE(db_.Open());
  vm::afx::Recordset rs;
  ASSERT_TRUE(db_.OpenRecordset(rs, "SELECT pk_modl, veh_desc, year FROM t_modl ORDER BY vehi_sort"));
  std::vector<std::string> rows;
  // The end is tested before the first read, so an empty result would give no rows.
  for (; !rs.IsEOF(); rs.MoveNext()) {
    vm::afx::Variant key, desc, year;
    rs.GetFieldValue(0, key);
    rs.GetFieldValue(1, desc);
    rs.GetFieldValue(2, year);
    rows.push_back(std::to_string(key.Integer()) + " " + desc.Bytes() + " " + year.Bytes());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1 Vela Coupe 2000", "2 Orla Wagon 2000",
                                            "3 Vela Coupe 2001", "4 Orla Wagon 2001"}));
}

}  // namespace
}  // namespace trevik
