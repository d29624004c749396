// The engine's dialogs on the scripted headless back end: templates found in the host module
// before the library's, the dialog procedure's results and references, the input and list
// dialogs, and the input export.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/DialogScript.h"
#include "DialogPictureCheck.h"
#include "support/FixedFontGuard.h"
#include "support/ScratchDir.h"
#include "support/TestEngine.h"
#include "view/ChoiceList.h"
#include "view/DlgWnd.h"
#include "view/InputDlg.h"
#include "view/ListDlg.h"

namespace vm {
namespace {

// Plays the script headless and notes what each dialog looked like when it started and ended.
class RecordingBackEnd : public dlg::DialogBackEnd {
 public:
  // Installs itself as the process's dialog back end and keeps the one SetDialogBackEnd hands
  // back; the destructor puts that one back, so a later test cannot reach a dead recorder.
  RecordingBackEnd() : previous_(dlg::SetDialogBackEnd(this)) {}
  ~RecordingBackEnd() override { dlg::SetDialogBackEnd(previous_); }

  // Notes the caption, the OK state and the list extent before the script runs, because the
  // script's actions can change them. Raises happen during the run, so their count is read
  // afterwards. The entry is added only once the dialog has ended.
  int RunModal(dlg::DialogModel& model) override {
    Seen seen{model.Template().name, model.Caption(), model.IsEnabled(dlg::kIdOk),
              model.HorizontalExtent(kListRowsId), 0};
    const int result = headless_.RunModal(model);
    seen.raised = model.RaiseCount();
    dialogs.push_back(seen);
    return result;
  }

  // RunModal fills this by position, so the fields must stay in the order of its initializer.
  struct Seen {
    std::string name;
    std::string caption;
    bool okEnabled;
    int extent;
    int raised;
  };
  std::vector<Seen> dialogs;

 private:
  dlg::DialogBackEnd* previous_;
  dlg::HeadlessDialogBackEnd headless_;
};

// A controller that keeps the template's caption and answers each command as told.
class ProbeDlg : public Dlg {
 public:
  // The index decides which template the engine looks up; the probe itself adds no controls and no
  // texts.
  explicit ProbeDlg(DlgTemplateIndex index) : index_(index) {}
  DlgTemplateIndex TemplateIndex() override { return index_; }
  // Keeps the window word, which the tests compare with the creation event and use to send
  // commands after the run.
  int Init() override {
    window = Window();
    return 1;
  }
  // Without onCommand the answer is id * 10 with a return of 0, which ends the dialog: a click on
  // 2 gives 20. A return of 1 keeps the dialog open. The uses are noted while the command runs, so
  // the use held for the command itself is counted.
  int Command(int id, int code, int* result) override {
    commands.push_back(id);
    usesSeen.push_back(Uses());
    return onCommand ? onCommand(id, code, result) : (*result = id * 10, 0);
  }

  VmWord window = 0;
  std::vector<int> commands;
  std::vector<int32_t> usesSeen;
  std::function<int(int, int, int*)> onCommand;

 private:
  DlgTemplateIndex index_;
};

// A line that does not parse fails the test and leaves this helper only: the lines before it stay
// queued and the caller goes on.
void Queue(dlg::DialogScript& script, std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    std::optional<dlg::DialogAction> action = dlg::ParseDialogAction(line, nullptr);
    ASSERT_TRUE(action) << line;
    script.Queue(*action);
  }
}

// A replacement for the library's input dialog, told apart by its caption. It has the edit field
// 102 and the Cancel button 2, which is all that a script of "click 2" needs.
sys::DialogTemplate HostInputTemplate() {
  sys::DialogTemplate dialog;
  dialog.name = "dlginput";  // names match without regard to case
  dialog.caption = "Host Input";
  dialog.width = 120;
  dialog.height = 40;
  dialog.controls = {{sys::ControlKind::Edit, 102, "", 4, 4, 100, 12},
                     {sys::ControlKind::PushButton, 2, "Cancel", 4, 20, 40, 14}};
  return dialog;
}

class Dialogs : public ::testing::Test {
 protected:
  // Not part of SetUp, because a test may first have to give the host module its templates. The
  // listening starts after the engine does, so EventsOf can return the creation events.
  void StartEngine() {
    engine_.Start();
    host_ = engine_.Context();
    engine_.Listen(VM_EV_DIALOG_CREATED, 0);
  }

  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  // Declared last and so destroyed first: the previous back end is in place again before the
  // engine shuts down.
  RecordingBackEnd screen_;
};

TEST_F(Dialogs, TemplatesComeFromTheHostModuleThenTheLibrary) {
  // The host replaces the input dialog; its list template is unfit and refused whole.
  sys::DialogTemplate badList = HostInputTemplate();
  // Carries the list dialog's name but the input dialog's caption, so taking it by mistake would
  // show "Host Input" where the test expects the library's "ListDlg".
  badList.name = "DlgList";
  badList.controls.push_back(badList.controls.front());  // id 102 twice
  engine_.SetHostDialogs({HostInputTemplate(), badList});
  StartEngine();
  struct Case {
    DlgTemplateIndex index;
    int result;  // -1: no template anywhere
    const char* caption;
  } cases[] = {
      {DlgTemplateIndex::kInput, 20, "Host Input"},
      {DlgTemplateIndex::kList, 20, "ListDlg"},
      {DlgTemplateIndex::kNote, 20, "Annotation"},
      {DlgTemplateIndex::kLink, 20, "Follow Link"},
      {DlgTemplateIndex::kPrint, 20, "Print Document"},
      {DlgTemplateIndex::kPrinterSetup, 20, "Select Printer"},
  };
  for (const Case& c : cases) {
    const char* name = DialogTemplateName(c.index);
    SCOPED_TRACE(name);
    // Events and recorded dialogs pile up over the rows; clearing both lets each row expect
    // exactly one of each.
    engine_.ClearRecords();
    screen_.dialogs.clear();
    dlg::DialogScript script;
    // A script line names the dialog it is meant for, so the click is built from the row's
    // template name, such as "DlgNote click 2" if that is the name.
    const std::string click = std::string(name) + " click 2";
    if (c.result != -1) Queue(script, {click.c_str()});
    auto* probe = new ProbeDlg(c.index);
    // A second use, so the probe can still be read after RunDlg has taken the first: 1 + 1 - 1
    // leaves the 1 checked at the end.
    probe->AddRef();
    EXPECT_EQ(host_->RunDlg(0, probe), c.result);
    EXPECT_TRUE(script.Failures().empty());
    auto created = engine_.EventsOf(VM_EV_DIALOG_CREATED);
    if (c.result == -1) {
      EXPECT_TRUE(screen_.dialogs.empty());
      EXPECT_TRUE(created.empty());
    } else {
      ASSERT_EQ(screen_.dialogs.size(), 1u);
      EXPECT_EQ(screen_.dialogs[0].caption, c.caption);
      ASSERT_EQ(created.size(), 1u);
      EXPECT_NE(probe->window, 0);
      // The event must name the same window the controller saw in Init, and carry the template's
      // name as its only text.
      EXPECT_EQ(created[0].object, probe->window);
      EXPECT_EQ(created[0].texts, std::vector<std::string>{name});
    }
    // RunDlg took the caller's use only.
    EXPECT_EQ(probe->Uses(), 1);
    probe->Release();
  }
}

TEST_F(Dialogs, TheProcedureEndsWithTheResultOfTheFirstEnding) {
  StartEngine();
  struct Case {
    const char* name;
    std::vector<const char*> script;
    // Returns as ProbeDlg's command does: 1 stays, 0 ends with the value left in result. A null
    // function leaves the probe's own answer of id * 10.
    std::function<int(ProbeDlg&, int, int*)> command;
    int result;
    std::vector<int> commands;
    // The uses each command saw: the caller's, the test's and one of the command's own.
    std::vector<int32_t> uses;
  } cases[] = {
      {"each result reaches the end", {"DlgList click 1"}, nullptr, 10, {1}, {3}},
      {"cancel", {"DlgList click 2"}, nullptr, 20, {2}, {3}},
      {"staying, then ending",
       {"DlgList click 1", "DlgList click 2"},
       [](ProbeDlg&, int id, int* result) { return id == 1 ? 1 : (*result = 5, 0); },
       5,
       {1, 2},
       {3, 3}},
      // The command cancels its own dialog: the cancel runs nested, on the same controller, and
      // ends the dialog; the outer command's later ending is ignored.
      {"a command closing its own dialog",
       {"DlgList click 1"},
       [](ProbeDlg& self, int id, int* result) {
         // The branch for the nested cancel, which arrives as id 2: it ends the dialog with 0.
         if (id != 1) return (*result = 0, 0);
         // Runs the command for id 2 before it returns, so the commands read 1, 2 and the inner
         // one sees 4 uses, one more than the outer. The dialog has its result by then, and the 7
         // set next has no effect.
         self.Cancel();
         *result = 7;
         return 0;
       },
       0,
       {1, 2},
       {3, 4}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg::DialogScript script;
    for (const char* line : c.script) Queue(script, {line});
    auto* probe = new ProbeDlg(DlgTemplateIndex::kList);
    probe->AddRef();
    // Set only when the row has a function; the closure refers to the row and the probe, and both
    // outlive the run.
    if (c.command)
      probe->onCommand = [&c, probe](int id, int code, int* result) {
        (void)code;
        return c.command(*probe, id, result);
      };
    EXPECT_EQ(host_->RunDlg(0, probe), c.result);
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(probe->commands, c.commands);
    EXPECT_EQ(probe->usesSeen, c.uses);

    // The window's record outlives the run while the controller lives; then commands for it are
    // ignored.
    const VmWord window = probe->window;
    // Forgets the scripted commands, so that the list can show 99 alone.
    probe->commands.clear();
    // 99 takes the ending branch in each row's command. Id 1 would call Cancel again in the last
    // row.
    EXPECT_TRUE(SendDlgCommand(host_->Dialogs(), window, 99, 0));
    EXPECT_EQ(probe->commands, std::vector<int>{99});
    // The last use goes and the controller with it; from here on its window is unknown and no
    // dialog is left registered.
    probe->Release();
    EXPECT_FALSE(SendDlgCommand(host_->Dialogs(), window, 1, 0));
    EXPECT_EQ(host_->Dialogs().Count(), 0);
  }
}

TEST_F(Dialogs, InputDialogReadsAndWritesTheHostBuffer) {
  StartEngine();
  const std::string longText(150, 'x');
  struct Case {
    const char* name;
    std::string first;  // the buffer's text; 100 bytes fill it without a zero
    // Owned strings, since two of the lines are put together at run time from longText and a bare
    // pointer to them would dangle.
    std::vector<std::string> script;
    VmWord result;
    std::string after;
  } cases[] = {
      {"OK takes the typed text", "start", {"DlgInput type 102 hello  world", "DlgInput click 1"}, 1,
       "hello  world"},
      {"Cancel leaves the buffer", "start", {"DlgInput type 102 other", "DlgInput click 2"}, 0,
       "start"},
      {"at most 99 characters come back", "", {"DlgInput type 102 " + longText, "DlgInput click 1"},
       1, std::string(99, 'x')},
      {"the first text stops at 99 bytes", std::string(100, 'y'), {"DlgInput click 1"}, 1,
       std::string(99, 'y')},
      {"an empty field", "start", {"DlgInput type 102", "DlgInput click 1"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg::DialogScript script;
    for (const std::string& line : c.script) script.Queue(*dlg::ParseDialogAction(line, nullptr));
    // Eight bytes more than the dialog may use, to catch a write past the end.
    char buffer[kInputBufferSize + 8];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.first.data(), c.first.size());
    // The text of 100 bytes gets no zero, so the dialog has to stop at the buffer's size by
    // itself. The expected result is 99 letters and a zero in the last place.
    if (c.first.size() < kInputBufferSize) buffer[c.first.size()] = '\0';
    EXPECT_EQ(VmInputDialog(0, "Rename", "New name:", buffer), c.result);
    EXPECT_TRUE(script.Failures().empty());
    // Bounded by the buffer size, so that a missing zero shows as a wrong text and does not run on
    // into the guard bytes.
    EXPECT_EQ(std::string(buffer, strnlen(buffer, kInputBufferSize)), c.after);
    // Nothing is written past the 100 bytes.
    EXPECT_EQ(buffer[kInputBufferSize], '#');
    ASSERT_FALSE(screen_.dialogs.empty());
    EXPECT_EQ(screen_.dialogs.back().caption, "Rename");
  }
}

// Writes its text into the caller's vector when chosen, which records both the choice and its
// order. The vector is held by reference and must outlive the list.
class NamedItem : public ChoiceItem {
 public:
  NamedItem(std::string text, std::vector<std::string>& chosen)
      : text_(std::move(text)), chosen_(chosen) {}
  std::string Describe() const override { return text_; }
  void Choose() override { chosen_.push_back(text_); }

 private:
  std::string text_;
  std::vector<std::string>& chosen_;
};

TEST_F(Dialogs, ListDialogChoosesOneEntry) {
  StartEngine();
  struct Case {
    const char* name;
    // The entries in list order; the index in a script line such as "select-index 101 1" counts
    // from 0 and so means "beta".
    std::vector<std::string> rows;
    std::vector<const char*> script;
    int result;
    std::vector<std::string> chosen;
    // Each double click raises the dialog once and leaves it open, so two of them give 2 although
    // Cancel then ends it with 0.
    int raised;
    size_t failures;  // actions refused: OK while disabled
  } cases[] = {
      {"an empty list keeps OK disabled", {}, {"DlgList click 1", "DlgList click 2"}, 0, {}, 0, 1},
      {"OK waits for a selection",
       {"alpha", "beta"},
       {"DlgList click 1", "DlgList select-index 101 1", "DlgList click 1"},
       1,
       {"beta"},
       0,
       1},
      {"a double click chooses and stays on top",
       {"alpha", "beta"},
       {"DlgList dblclick 101 0", "DlgList dblclick 101 1", "DlgList click 2"},
       0,
       {"alpha", "beta"},
       2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg::DialogScript script;
    for (const char* line : c.script) Queue(script, {line});
    std::vector<std::string> chosen;
    auto* list = new ChoiceList("Targets");
    for (const std::string& row : c.rows) list->Append(new NamedItem(row, chosen));
    screen_.dialogs.clear();
    EXPECT_EQ(host_->RunListDlg(0, list), c.result);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(script.Failures().size(), c.failures);
    // A refused action is used up as well: it counts as a failure and does not stay in the queue.
    EXPECT_EQ(script.Left(), 0u);
    ASSERT_EQ(screen_.dialogs.size(), 1u);
    EXPECT_EQ(screen_.dialogs[0].caption, "Targets");
    // Taken before the script ran, so it is false even in the row where a selection enables OK
    // later.
    EXPECT_FALSE(screen_.dialogs[0].okEnabled);
    EXPECT_EQ(screen_.dialogs[0].raised, c.raised);
  }
}

TEST_F(Dialogs, TheApplicationsListScrollsAsFarAsItsWidestEntry) {
  // Makes the text widths known numbers, without which the extent could not be given exactly.
  test::FixedFontGuard fixed;
  StartEngine();
  dlg::DialogScript script;
  Queue(script, {"DlgList click 2"});
  std::vector<std::string> chosen;
  auto* list = new ChoiceList("Wide");
  for (const char* row : {"ab", "mmm", "i"}) list->Append(new NamedItem(row, chosen));
  host_->RunListDlg(0, list);
  ASSERT_EQ(screen_.dialogs.size(), 1u);
  // The fixed font at 8 points on a 96 dpi screen: em 11, "m" 11, "X" 5.
  EXPECT_EQ(screen_.dialogs[0].extent, 3 * 11 + 5);

  // The engine's base context has no wide list.
  std::vector<std::string> none;
  auto* plain = new ChoiceList("Plain");
  plain->Append(new NamedItem("mmm", none));
  // The qualified call goes past any override in the host's context and runs the base version. Its
  // result must be a ListDlg without being the wide kind.
  DlgRef dialog(host_->EngineContext::NewListDlg(plain));
  EXPECT_EQ(dynamic_cast<WideListDlg*>(dialog.get()), nullptr);
  EXPECT_NE(dynamic_cast<ListDlg*>(dialog.get()), nullptr);
}

// Each dialog as the headless back end draws it in the fixed-metric font, just before the action
// that ends it.
TEST_F(Dialogs, HeadlessPicturesEqualTheirGoldens) {
  test::FixedFontGuard fixed;
  StartEngine();
  test::ScratchDir scratch;
  {
    // Each dialog gets its own block, so one script is gone before the next is made.
    dlg::DialogScript script;
    Queue(script, {"DlgInput type 102 Front axle, left", "DlgInput click 1"});
    // Has to be set before the dialog runs, since the picture is drawn during the run.
    dlg::SetDialogPicturePath(scratch / "input.png");
    char buffer[kInputBufferSize] = "old";
    EXPECT_EQ(VmInputDialog(0, "Rename", "New name:", buffer), 1);
  }
  {
    dlg::DialogScript script;
    Queue(script, {"DlgList select-index 101 1", "DlgList click 1"});
    dlg::SetDialogPicturePath(scratch / "list.png");
    std::vector<std::string> chosen;
    auto* list = new ChoiceList("Link Targets");
    // The script selects index 1, the longest text, so the picture shows a selected row that is
    // wide.
    for (const char* row : {"Brake caliper", "Brake disc, front axle, left and right side", "Hub"})
      list->Append(new NamedItem(row, chosen));
    EXPECT_EQ(host_->RunListDlg(0, list), 1);
  }
  // The path is set through a free function and would outlast this test, pointing into its scratch
  // directory.
  dlg::SetDialogPicturePath("");
  test::ExpectDialogGolden(scratch / "input.png", "input.png");
  test::ExpectDialogGolden(scratch / "list.png", "list.png");
}

}  // namespace
}  // namespace vm
