// The dialog model: lists, enabling, and which changes reach the listener.
#include "dlg/DialogModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlg/DialogBackEnd.h"
#include "dlg/DialogScript.h"

namespace vm::dlg {
namespace {

constexpr int kPlain = 10, kSorted = 11, kButton = 12, kLabel = 13;

DialogTemplate TestDialog() {
  DialogTemplate dialog{42, "Test", 200, 100, {}};
  dialog.controls = {{ControlKind::ListBox, kPlain, "", 0, 0, 50, 50},
                   {ControlKind::ListBox, kSorted, "", 0, 0, 50, 50, true},
                   {ControlKind::PushButton, kButton, "Go", 0, 0, 20, 10, false, false, true},
                   {ControlKind::StaticText, kLabel, "Label", 0, 0, 20, 10}};
  return dialog;
}

struct Recorder : DialogListener {
  void OnNotify(int id, int code) override { heard.push_back(std::to_string(id) + ":" + std::to_string(code)); }
  std::vector<std::string> heard;
};

std::vector<std::string> Rows(const DialogModel& model, int id) {
  std::vector<std::string> rows;
  for (int i = 0; i < model.ListCount(id); ++i) rows.push_back(model.ListText(id, i));
  return rows;
}

TEST(DialogModel, SortedListsInsertInOrderAndKeepTheirSelection) {
  DialogModel model(TestDialog());
  for (const char* row : {"2001", "1999", "2000"}) {
    model.ListAdd(kPlain, row);
    model.ListAdd(kSorted, row);
  }
  EXPECT_EQ(Rows(model, kPlain), (std::vector<std::string>{"2001", "1999", "2000"}));
  EXPECT_EQ(Rows(model, kSorted), (std::vector<std::string>{"1999", "2000", "2001"}));
  ASSERT_TRUE(model.ListSetSel(kSorted, 1));
  EXPECT_EQ(model.ListAdd(kSorted, "1998"), 0);
  EXPECT_EQ(model.ListText(kSorted, model.ListGetSel(kSorted)), "2000");  // moved with its row
  EXPECT_EQ(model.ListFindExact(kSorted, "2001"), 3);
  EXPECT_EQ(model.ListFindExact(kSorted, "200"), -1);  // exact, not a prefix
  model.ListReset(kSorted);
  EXPECT_EQ(model.ListCount(kSorted), 0);
  EXPECT_EQ(model.ListGetSel(kSorted), -1);
}

TEST(DialogModel, OnlyTheUsersActionsNotify) {
  DialogModel model(TestDialog());
  Recorder recorder;
  model.SetListener(&recorder);
  model.ListAdd(kPlain, "a");
  model.ListAdd(kPlain, "b");
  struct Case {
    const char* what;
    bool (*act)(DialogModel&);
    bool done;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"program selects", [](DialogModel& m) { return m.ListSetSel(kPlain, 1); }, true, {}},
      {"user selects", [](DialogModel& m) { return m.UserSelect(kPlain, 0); }, true, {"10:1"}},
      {"row out of range", [](DialogModel& m) { return m.UserSelect(kPlain, 2); }, false, {}},
      {"negative row", [](DialogModel& m) { return m.ListSetSel(kPlain, -2); }, false, {}},
      {"user clicks", [](DialogModel& m) { return m.UserClick(kButton); }, true, {"12:0"}},
      {"click on a label", [](DialogModel& m) { return m.UserClick(kLabel); }, false, {}},
      {"click when disabled",
       [](DialogModel& m) {
         m.Enable(kButton, false);
         return m.UserClick(kButton);
       },
       false, {}},
      {"close button", [](DialogModel& m) { return m.UserClick(kIdCancel); }, true, {"2:0"}},
      {"after the end",
       [](DialogModel& m) {
         m.End(kIdOk);
         return m.UserSelect(kPlain, 0);
       },
       false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.heard.clear();
    EXPECT_EQ(c.act(model), c.done);
    EXPECT_EQ(recorder.heard, c.heard);
  }
  EXPECT_EQ(model.ListText(kPlain, 5), "");
}

TEST(HeadlessDialogBackEnd, PlaysTheScriptAndCancelsAnUnscriptedDialog) {
  struct EndsOnClick : Recorder {
    void OnNotify(int id, int code) override {
      Recorder::OnNotify(id, code);
      if (code == kNotifyClicked) model->End(id);
    }
    DialogModel* model = nullptr;
  };
  DialogScript script;
  script.Queue({42, DialogAction::Kind::SelectText, kPlain, "b", -1});
  script.Queue({42, DialogAction::Kind::Click, kButton, "", -1});
  script.Queue({7, DialogAction::Kind::Click, kIdOk, "", -1});  // another dialog's turn

  DialogModel model(TestDialog());
  model.ListAdd(kPlain, "a");
  model.ListAdd(kPlain, "b");
  EndsOnClick listener;
  listener.model = &model;
  model.SetListener(&listener);
  HeadlessDialogBackEnd backEnd;
  EXPECT_EQ(backEnd.RunModal(model), kButton);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"10:1", "12:0"}));
  EXPECT_TRUE(script.Failures().empty());

  DialogModel unscripted(TestDialog());
  EndsOnClick other;
  other.model = &unscripted;
  unscripted.SetListener(&other);
  EXPECT_EQ(backEnd.RunModal(unscripted), kIdCancel);
  EXPECT_EQ(other.heard, std::vector<std::string>{"2:0"});  // cancelled as its close button would
  EXPECT_EQ(script.Failures(), std::vector<std::string>{"dialog 42 ran without a scripted end"});
  EXPECT_EQ(script.Left(), 1u);
}

}  // namespace
}  // namespace vm::dlg
