// The engine dialogs' controls in the dialog model (edits, check boxes, double clicks, the first
// ending winning), the step script's dialog lines, and templates checked before they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dlg/DialogModel.h"
#include "dlg/DialogScript.h"
#include "sys/Module.h"

namespace vm::dlg {
namespace {

// Drives a DialogModel made from a four-control template, both as the program and as the user, and
// checks the controls' state and what the listener heard. The program's setters are silent, while
// the User calls answer whether they were accepted and may notify. Further tests parse script
// lines into DialogAction values, and spoil the same template in one way at a time to see whether
// DialogTemplateValid and ModuleLoadDialog agree in refusing it.
constexpr int kLine = 10, kLines = 11, kBox = 12, kRows = 13;

// The order of the controls is relied on below: the template cases spoil them by index, 0 being
// the single-line edit, 1 the multi-line one, 2 the check box and 3 the list.
DialogTemplate Controls() {
  DialogTemplate dialog;
  dialog.name = "DlgTest";
  dialog.width = 200;
  dialog.height = 100;
  ControlTemplate lines{ControlKind::Edit, kLines, "", 0, 20, 50, 40};
  lines.multiLine = true;
  dialog.controls = {{ControlKind::Edit, kLine, "", 0, 0, 50, 12}, lines,
                     {ControlKind::CheckBox, kBox, "&Box", 0, 70, 50, 10},
                     {ControlKind::ListBox, kRows, "", 60, 0, 50, 50}};
  return dialog;
}

// Each notification is kept as "id:code", so one comparison checks the number, order and content
// of all of them.
struct Recorder : DialogListener {
  void OnNotify(int id, int code) override {
    heard.push_back(std::to_string(id) + ":" + std::to_string(code));
  }
  std::vector<std::string> heard;
};

TEST(DialogControls, UserActionsOnEditsBoxesAndRows) {
  DialogModel model(Controls());
  Recorder recorder;
  model.SetListener(&recorder);
  model.ListAdd(kRows, "a");
  model.ListAdd(kRows, "b");

  // The program's changes notify nobody; a single-line edit keeps its first line.
  model.SetText(kLine, "one\r\ntwo");
  model.SetText(kLines, "one\r\ntwo");
  model.SetChecked(kBox, true);
  EXPECT_EQ(model.Text(kLine), "one");
  EXPECT_EQ(model.Text(kLines), "one\r\ntwo");
  EXPECT_TRUE(recorder.heard.empty());

  EXPECT_TRUE(model.UserType(kLine, "typed"));
  model.SetReadOnly(kLines, true);
  EXPECT_FALSE(model.UserType(kLines, "refused"));
  EXPECT_FALSE(model.UserType(kBox, "not an edit"));
  // Asking for the state the box already has succeeds but adds nothing to the heard list; the
  // change on the next line gives the one 12:0.
  EXPECT_TRUE(model.UserCheck(kBox, true));  // already ticked: no click
  EXPECT_TRUE(model.UserCheck(kBox, false));
  // Row 1 is not yet selected, so this gives 13:1 for the selection and then 13:2. The second
  // double click finds it selected and gives 13:2 alone. Row 2 does not exist, as the list has two
  // rows.
  EXPECT_TRUE(model.UserDoubleClick(kRows, 1));  // selects the row first
  EXPECT_TRUE(model.UserDoubleClick(kRows, 1));
  EXPECT_FALSE(model.UserDoubleClick(kRows, 2));
  EXPECT_EQ(model.Text(kLine), "typed");
  EXPECT_EQ(model.Text(kLines), "one\r\ntwo");
  EXPECT_FALSE(model.IsChecked(kBox));
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"10:768", "12:0", "13:1", "13:2", "13:2"}));

  // A command ending the dialog from inside another: the first ending stands.
  model.End(0);
  model.End(7);
  // Zero is a real result here, so whether a dialog has ended cannot be told from a nonzero
  // result.
  EXPECT_EQ(model.Result(), 0);
  EXPECT_FALSE(model.UserType(kLine, "after the end"));
}

TEST(DialogControls, ScriptLines) {
  // The defaults let a refused line be written as just its text and false. A first word such as
  // 177 fills dialog and leaves the name empty; a word such as DlgList fills the name and leaves
  // dialog at 0. The spaces before typed text are dropped, while those inside and after it are
  // kept.
  struct Case {
    const char* line;
    bool good;
    DialogAction::Kind kind = DialogAction::Kind::Click;
    int dialog = 0;
    const char* name = "";
    int control = 0;
    const char* text = "";
    // Holds the row for dblclick and the state for check, and stays -1 for an action with neither.
    int index = -1;
  } cases[] = {
      {"177 click 1", true, DialogAction::Kind::Click, 177, "", 1, "", -1},
      {"DlgList dblclick 101 3", true, DialogAction::Kind::DoubleClick, 0, "DlgList", 101, "", 3},
      {"DlgNote check 105 1", true, DialogAction::Kind::Check, 0, "DlgNote", 105, "", 1},
      {"DlgInput type 102  two  words ", true, DialogAction::Kind::Type, 0, "DlgInput", 102,
       "two  words ", -1},
      {"DlgInput type 102", true, DialogAction::Kind::Type, 0, "DlgInput", 102, "", -1},
      {"177 select 10 Model 2001", true, DialogAction::Kind::SelectText, 177, "", 10, "Model 2001", -1},
      {"DlgNote check 105 2", false},
      {"DlgList dblclick 101", false},
      {"DlgList click x", false},
      {"DlgList press 1", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    std::optional<DialogAction> action = ParseDialogAction(c.line, &error);
    // This must be an ASSERT, since action is dereferenced below for a good line.
    ASSERT_EQ(action.has_value(), c.good);
    if (!c.good) {
      EXPECT_NE(error, "");
      continue;
    }
    EXPECT_EQ(action->kind, c.kind);
    EXPECT_EQ(action->dialog, c.dialog);
    EXPECT_EQ(action->dialogName, c.name);
    EXPECT_EQ(action->control, c.control);
    EXPECT_EQ(action->text, c.text);
    EXPECT_EQ(action->index, c.index);
  }
}

TEST(DialogControls, AModulesUnfitTemplateIsRefusedWhole) {
  // The limits are tried just outside: ids 0 and 65536 are refused, so is a height of 0, while -1
  // may stand on several controls because nothing addresses them by it.
  struct Case {
    const char* name;
    void (*spoil)(DialogTemplate&);
    bool fit;
  } cases[] = {
      {"as made", [](DialogTemplate&) {}, true},
      {"unknown control kind",
       [](DialogTemplate& d) { d.controls[1].kind = static_cast<ControlKind>(sys::kControlKindCount); }, false},
      {"an id twice", [](DialogTemplate& d) { d.controls[1].id = kLine; }, false},
      {"id 0", [](DialogTemplate& d) { d.controls[0].id = 0; }, false},
      {"id above 65535", [](DialogTemplate& d) { d.controls[0].id = 65536; }, false},
      {"unaddressed ids may repeat", [](DialogTemplate& d) { d.controls[0].id = d.controls[1].id = -1; }, true},
      {"negative place", [](DialogTemplate& d) { d.controls[2].x = -1; }, false},
      {"empty control", [](DialogTemplate& d) { d.controls[2].height = 0; }, false},
      {"huge control", [](DialogTemplate& d) { d.controls[3].width = 40000; }, false},
      {"empty dialog", [](DialogTemplate& d) { d.width = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh template for each case, so that one case's damage does not reach the next.
    DialogTemplate dialog = Controls();
    c.spoil(dialog);
    std::string why;
    EXPECT_EQ(sys::DialogTemplateValid(dialog, &why), c.fit) << why;
    sys::ModuleResources resources;
    resources.dialogs.push_back(dialog);
    sys::ModuleHandle module = sys::ModuleCreate("/nowhere/host", resources);
    // The lower-case name must find DlgTest. An unfit template is not handed out at all, though
    // the module holding it can still be created.
    EXPECT_EQ(sys::ModuleLoadDialog(module, "dlgtest").has_value(), c.fit);
    EXPECT_FALSE(sys::ModuleLoadDialog(module, "DlgOther").has_value());
    // The handle has no owner that would release it, so each pass destroys its own module.
    sys::ModuleDestroy(module);
  }
}

}  // namespace
}  // namespace vm::dlg
