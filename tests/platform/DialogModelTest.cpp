// The dialog model: lists, enabling, focus, and which changes reach the listener; where a
// dialog's focus starts.
#include "dlg/DialogModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/Dialog.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/DialogScript.h"

namespace vm::dlg {
namespace {

// Checks DialogModel's lists, enabling, focus and notifications, then the code that runs a model
// to its end. DoModal prepares a model, asks OnInitDialog about the focus and hands the model to
// the current back end's RunModal, whose result is the dialog's. HeadlessDialogBackEnd plays
// actions queued in a DialogScript, which it finds without being given it, so the script has to be
// alive during the run. Clicks reach the listener, and it is the listener that calls End.
constexpr int kPlain = 10, kSorted = 11, kButton = 12, kLabel = 13;

DialogTemplate TestDialog() {
  DialogTemplate dialog{42, "Test", 200, 100, {}};
  // The two lists differ in id and in the trailing true, which makes kSorted keep its rows in
  // order while kPlain keeps them as added.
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
  // The new row goes in at 0 and pushes "2000" from 1 to 2, so the selection's index has to move
  // up with it. "2001" is then found at 3.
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
  // The cases share one model and their order counts. The program selects row 1 so that the user's
  // choice of row 0 is a change, the button stays disabled once disabled, and the case that ends
  // the dialog comes last because user actions are refused from then on. The close button is heard
  // as 2:0 although the template has no such control.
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
    // Cleared before each action, so that the expected list holds that action's notifications
    // alone.
    recorder.heard.clear();
    EXPECT_EQ(c.act(model), c.done);
    EXPECT_EQ(recorder.heard, c.heard);
  }
  // Reading a row that is not there gives an empty string.
  EXPECT_EQ(model.ListText(kPlain, 5), "");
}

TEST(DialogModel, FocusGoesOnlyToControlsThatTakeKeys) {
  DialogModel model(TestDialog());
  // The focus column carries over from case to case: a refused id, be it a label, 99 or -1, leaves
  // the focus where the last accepted one put it.
  struct Case {
    int id;
    bool taken;
    int focus;
  } cases[] = {{kSorted, true, kSorted}, {kLabel, false, kSorted}, {99, false, kSorted},
               {kButton, true, kButton}, {-1, false, kButton}};
  for (const Case& c : cases) {
    EXPECT_EQ(model.SetFocus(c.id), c.taken) << c.id;
    EXPECT_EQ(model.Focus(), c.focus) << c.id;
  }
}

TEST(Dialog, AnInitHookAnsweringTrueLeavesTheFocusToTheFirstEnabledControlThatTakesKeys) {
  // The probe is both the dialog and the back end, so its own DoModal comes back to its RunModal,
  // where the starting focus can be read before anything moves it.
  struct Probe : afx::Dialog, HeadlessDialogBackEnd {
    Probe(DialogTemplate dialog, bool answer) : afx::Dialog(std::move(dialog)), answer(answer) {
      // The back end is shared by the whole program; the one replaced is kept and put back by the
      // destructor, so later tests do not call a dead probe.
      previous = SetDialogBackEnd(this);
    }
    ~Probe() override { SetDialogBackEnd(previous); }
    bool OnInitDialog() override { return answer; }
    int RunModal(DialogModel& model) override {
      focus = model.Focus();
      model.End(kIdCancel);
      return kIdCancel;
    }
    bool answer;
    // No case expects -2, so a RunModal that was not reached shows as a failure.
    int focus = -2;
    DialogBackEnd* previous = nullptr;
  };
  DialogTemplate firstDisabled = TestDialog();
  firstDisabled.controls[0].disabled = true;
  DialogTemplate labelsOnly{43, "Labels", 10, 10, {{ControlKind::StaticText, kLabel, "L", 0, 0, 5, 5}}};
  // A focus of 0 means that no control has it. In the last case the hook answers false, claiming
  // to have placed the focus, so none is chosen for it.
  struct Case {
    const char* what;
    DialogTemplate dialog;
    bool answer;
    int focus;
  } cases[] = {{"the first list", TestDialog(), true, kPlain},
               {"a disabled control is passed over", firstDisabled, true, kSorted},
               {"nothing takes keys", labelsOnly, true, 0},
               {"the hook placed it", TestDialog(), false, 0}};
  for (const Case& c : cases) {
    Probe probe(c.dialog, c.answer);
    probe.DoModal();
    EXPECT_EQ(probe.focus, c.focus) << c.what;
  }
}

TEST(HeadlessDialogBackEnd, PlaysTheScriptAndCancelsAnUnscriptedDialog) {
  struct EndsOnClick : Recorder {
    void OnNotify(int id, int code) override {
      Recorder::OnNotify(id, code);
      // The selection's notification must not end the dialog, or the scripted click after it would
      // not be played.
      if (code == kNotifyClicked) model->End(id);
    }
    DialogModel* model = nullptr;
  };
  DialogScript script;
  script.Queue({42, DialogAction::Kind::SelectText, kPlain, "b", -1});
  script.Queue({42, DialogAction::Kind::Click, kButton, "", -1});
  // Dialog 7 does not run here, so this action stays queued and is the one that Left() counts at
  // the end.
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
  // The two actions for dialog 42 were used up by the first run, so this one finds nothing to
  // play, cancels and records a failure.
  EXPECT_EQ(backEnd.RunModal(unscripted), kIdCancel);
  EXPECT_EQ(other.heard, std::vector<std::string>{"2:0"});  // cancelled as its close button would
  EXPECT_EQ(script.Failures(), std::vector<std::string>{"dialog 42 ran without a scripted end"});
  EXPECT_EQ(script.Left(), 1u);
}

}  // namespace
}  // namespace vm::dlg
