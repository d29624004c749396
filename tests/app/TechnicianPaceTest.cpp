// What a technician meets in the first minutes, on the real engine, headless, with the Orla Wagon
// 2000 data: a search hit is never left under the dialog or the list that found it (a figure or a
// heading above it notwithstanding), an opened hit in a procedure step shows its step group's
// figure, the search names the files it could not open, and End shows the document's last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineHandle.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "SampleSettings.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/FrameWnd.h"
#include "afx/HeadlessBackEnd.h"
#include "dlg/DialogBackEnd.h"
#include "wnd/Window.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

namespace fs = std::filesystem;
using vm::dlg::DialogAction;
using vm::dlg::DialogModel;

// The pane's rows, from its top, under a dialog at its place; 0 when it covers none.
int RowsUnder(VmHWnd pane, const DialogModel::Place& dialog, int* width, int* height) {
  vm::gdi::POINT origin{0, 0};
  vm::gdi::RECT client{};
  vm::wnd::ClientToScreen(pane, &origin);
  vm::wnd::GetClientRect(pane, &client);
  *width = client.right;
  *height = client.bottom;
  if (origin.x >= dialog.x + dialog.width || dialog.x >= origin.x + client.right) return 0;
  return std::clamp<int>(dialog.y + dialog.height - origin.y, 0, client.bottom);
}

// Where the pane draws a range: its first and one past its last row, every row of every twelfth
// column looked at (the hits here are words wider than that); top -1 when it draws none of it.
struct Box {
  int top = -1;
  int bottom = -1;
};
Box Drawn(VmHWnd pane, const VmRangeRecord& range, int width, int height) {
  auto shows = [&](int x, int y) {
    const auto at = static_cast<int32_t>(CallVmPosAtPoint(pane, static_cast<VmWord>(x), static_cast<VmWord>(y)));
    return at >= 0 && static_cast<VmWord>(at) >= range.start && static_cast<VmWord>(at) < range.start + range.length;
  };
  Box box;
  for (int y = 0; y < height && box.top < 0; ++y)
    for (int x = 0; x < width; x += 12)
      if (shows(x, y)) {
        box.top = y;
        // Down the column that shows it, then every column of the rows below, to its end.
        box.bottom = y + 1;
        for (int below = y + 1; below < height; ++below) {
          bool any = false;
          for (int column = 0; column < width && !any; column += 12) any = shows(column, below);
          if (!any) break;
          box.bottom = below + 1;
        }
        break;
      }
  return box;
}

// How the document pane stood after an action on a dialog: the dialog's rows over it and the
// box of the hit it looked at.
struct Seen {
  std::string what;
  int covered = 0;
  int height = 0;
  Box hit;
  long marks = 0;
};

// The dialog (or list) stands over the pane, and the hit's box is below it, whole in the pane.
void ExpectHitClear(const Seen& note) {
  SCOPED_TRACE(note.what);
  EXPECT_GT(note.covered, 0) << "the dialog stands over the pane";
  EXPECT_GE(note.hit.top, note.covered) << "the hit's box is below the dialog (-1: not on the screen)";
  EXPECT_LE(note.hit.bottom, note.height) << "and whole in the pane";
}

// The headless dialogs, noting the scripted actions of every dialog (`before` and `after` each)
// and the modeless ones shown and closed.
class NotingDialogs : public vm::dlg::HeadlessDialogBackEnd {
 public:
  std::function<void(DialogModel&, const DialogAction&)> before, after;
  std::function<void(DialogModel&)> shown, closed, raised;
  void ShowModeless(DialogModel& model) override {
    HeadlessDialogBackEnd::ShowModeless(model);
    if (shown) shown(model);
  }
  void RaiseModeless(DialogModel& model) override {
    if (raised) raised(model);
  }
  void CloseModeless(DialogModel& model) override {
    if (closed) closed(model);
    HeadlessDialogBackEnd::CloseModeless(model);
  }
  int RunModal(DialogModel& model) override {
    vm::dlg::DialogScript* script = vm::dlg::CurrentDialogScript();
    while (!model.Ended()) {
      std::optional<DialogAction> action = script ? script->Next(model.Template()) : std::nullopt;
      if (!action) {
        if (script) script->Fail(vm::dlg::DescribeDialog(model.Template()) + " ran without a scripted end");
        model.UserClick(vm::dlg::kIdCancel);
        if (!model.Ended()) model.End(vm::dlg::kIdCancel);
        break;
      }
      Act(model, *action);
    }
    return model.Result();
  }
  // The match list is modeless: the actions due for it are noted alike.
  void PlayModeless(DialogModel& model) override {
    vm::dlg::DialogScript* script = vm::dlg::CurrentDialogScript();
    while (script && !model.Ended()) {
      const DialogAction* due = script->Peek(model.Template());
      if (!due) break;
      const DialogAction action = *due;
      script->Pop();
      Act(model, action);
    }
  }

 private:
  void Act(DialogModel& model, const DialogAction& action) {
    if (before) before(model, action);
    if (!vm::dlg::ApplyAction(model, action))
      if (vm::dlg::DialogScript* script = vm::dlg::CurrentDialogScript())
        script->Fail(vm::dlg::DescribeDialog(model.Template()) + ": could not act");
    if (after) after(model, action);
  }
};

// Screenshots run the test's own steps: the name (without ".png") picks one.
class StepBackEnd : public vm::afx::HeadlessBackEnd {
 public:
  std::function<void(CTrevikDoc&, const std::string&)> step;
  bool SaveScreenshot(vm::afx::FrameWnd& frame, const std::string& path) override {
    auto* doc = dynamic_cast<CTrevikDoc*>(frame.CreationDocument());
    if (!doc || !step) return false;
    step(*doc, fs::path(path).stem().string());
    return true;
  }
};

class TechnicianPace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_ / "data");
    fs::copy(std::string(VM_SAMPLE_SOURCE_DIR) + "/data/OW2000EN", scratch_ / "data/OW2000EN",
             fs::copy_options::recursive);
    std::string profile = vm::test::ReadWholeFile(std::string(VM_SAMPLE_BUILD_DIR) + "/trevik.ini");
    const std::string dataKey = "DataPath=" + std::string(VM_SAMPLE_BUILD_DIR) + "/data";
    ASSERT_NE(profile.find(dataKey), std::string::npos);
    profile.replace(profile.find(dataKey), dataKey.size(), "DataPath=" + (scratch_ / "data"));
    settings_ = std::make_unique<test::SampleSettings>(scratch_, profile);
    before_ = vm::dlg::SetDialogBackEnd(&dialogs_);
  }
  void TearDown() override { vm::dlg::SetDialogBackEnd(before_); }

  // Runs the viewer on the Orla Wagon 2000 with the script's steps after the vehicle is chosen.
  int Run(const std::string& steps) {
    const std::string script =
        "wait-ready\nidle\ndialog 177 select 1019 Orla Wagon\ndialog 177 select 1018 2000\n"
        "dialog 177 click 1\ncommand 32795\ncommand 32793\n" + steps + "answer yes\nclose\n";
    scratch_.WriteFile("pace.script", script);
    vm::test::EnvOverride shots("SHOTS", scratch_.Path());
    vm::test::EnvOverride data("DATA", scratch_ / "data/OW2000EN");
    TrevikOptions options;
    options.backEnd = &backEnd_;
    options.script = scratch_ / "pace.script";
    return RunTrevik(options);
  }

  // Notes the pane after OK or a step in the local search, and after OK in the match list. The
  // hit looked at is the one the engine goes to: after OK the first hit after the pane's top (or
  // the last); a step forward the first hit after the pane's end, backward the last before its
  // top, none found leaving the one before current; after the list, the block's first hit shown.
  void NoteHits(std::vector<Seen>* seen) {
    struct Watch {
      VmWord first = 0, end = 0;
      std::optional<VmRangeRecord> current;
    };
    auto watch = std::make_shared<Watch>();
    auto visible = [](VmHWnd pane, VmWord* first, VmWord* end) {
      VmWord length = 0;
      CallVmGetVisibleRange(pane, first, &length);
      *end = *first + length;
    };
    dialogs_.before = [watch, visible](DialogModel&, const DialogAction&) {
      if (CTrevikDoc* doc = CTrevikDoc::Active()) visible(doc->PaneWindow(3), &watch->first, &watch->end);
    };
    dialogs_.after = [seen, watch, visible](DialogModel& model, const DialogAction& action) {
      const int dialog = model.Template().id;
      const bool clicked = action.kind == DialogAction::Kind::Click;
      const bool local = dialog == static_cast<int>(kIddLocalSearch) && clicked && action.control != vm::dlg::kIdCancel;
      const bool list = dialog == static_cast<int>(kIddMatchList) && clicked && action.control == vm::dlg::kIdOk;
      CTrevikDoc* doc = CTrevikDoc::Active();
      if ((!local && !list) || !doc) return;
      const VmHWnd pane = doc->PaneWindow(3);
      Seen note;
      note.what = (local ? "local " : "list ") + std::to_string(action.control) + " " +
                  (local ? model.Text(static_cast<int>(kIdcLocalText)) : "");
      int width = 0;
      note.covered = RowsUnder(pane, model.Placement(), &width, &note.height);
      const std::vector<VmRangeRecord> marks = ViewRanges(pane);
      note.marks = static_cast<long>(marks.size());
      std::optional<VmRangeRecord> hit;
      auto firstWhere = [&](auto test) -> std::optional<VmRangeRecord> {
        for (const VmRangeRecord& mark : marks)
          if (test(mark)) return mark;
        return std::nullopt;
      };
      if (list) {
        VmWord first = 0, end = 0;
        visible(pane, &first, &end);
        hit = firstWhere([&](const VmRangeRecord& mark) { return mark.start >= first; });
      } else if (action.control == vm::dlg::kIdOk) {
        hit = firstWhere([&](const VmRangeRecord& mark) { return mark.start > watch->first; });
        if (!hit && !marks.empty()) hit = marks.back();
      } else if (action.control == static_cast<int>(kIdcLocalNext)) {
        hit = firstWhere([&](const VmRangeRecord& mark) { return mark.start >= watch->end; });
      } else if (action.control == static_cast<int>(kIdcLocalPrevious)) {
        for (const VmRangeRecord& mark : marks)
          if (mark.start < watch->first) hit = mark;
      } else if (!marks.empty()) {
        hit = action.control == static_cast<int>(kIdcLocalFirst) ? marks.front() : marks.back();
      }
      if (!hit) hit = watch->current;
      watch->current = hit;
      if (hit) note.hit = Drawn(pane, *hit, width, note.height);
      seen->push_back(note);
    };
  }

  vm::test::ScratchDir scratch_;
  std::unique_ptr<test::SampleSettings> settings_;
  NotingDialogs dialogs_;
  vm::dlg::DialogBackEnd* before_ = nullptr;
  StepBackEnd backEnd_;
};

// The brakes document spanning the window, as after a navigator entry: "Push the piston" and
// "Remove the inner" lie in a step group's first sentence, under a figure and a step heading;
// "guide bolt" has five hits, stepped through.
TEST_F(TechnicianPace, ALocalSearchHitIsClearOfTheDialogAfterAFigureAndAHeading) {
  backEnd_.step = [](CTrevikDoc& doc, const std::string& name) {
    if (name == "wide" && doc.Frame()) doc.Frame()->ShowDocumentOnly(true);
  };
  std::vector<Seen> seen;
  NoteHits(&seen);
  const std::string steps =
      "answer-file ${DATA}/brakes.sgm\ncommand 57601\nscreenshot ${SHOTS}/wide.png\n"
      "dialog 130 type 1000 Push the piston\ndialog 130 click 1\n"
      "dialog 130 type 1000 Remove the inner\ndialog 130 click 1\n"
      "dialog 130 type 1000 guide bolt\ndialog 130 click 1\n"
      "dialog 130 click 1005\ndialog 130 click 1005\ndialog 130 click 1005\ndialog 130 click 1007\n"
      "dialog 130 click 1011\ndialog 130 click 1012\n"
      "dialog 130 click 2\ncommand 32784\n";
  EXPECT_EQ(Run(steps), 0);
  ASSERT_EQ(seen.size(), 9u);
  for (const Seen& note : seen) {
    EXPECT_GT(note.marks, 0) << note.what;
    ExpectHitClear(note);
  }
}

// A hit opened from the match list, in a document spanning the window: the torque search's hit
// lies well below its section's first screen, where the list (at the screen's top-left) would
// cover it. A global search hit in a procedure step shows its step group's figure, another
// figure than the block's first.
TEST_F(TechnicianPace, AHitOpenedFromTheListIsClearOfItAndShowsItsStepFigure) {
  std::string chassis = "<SPEC>\n<TITLE>Chassis Specifications</TITLE>\n";
  for (int i = 0; i < 60; ++i) chassis += "<PARA>Chassis value " + std::to_string(i) + ".</PARA>\n";
  chassis += "<PARA>Tighten the wheel nuts to 110 N&middot;m in a cross pattern.</PARA>\n</SPEC>\n";
  std::string spec = vm::test::ReadWholeFile(scratch_ / "data/OW2000EN/engspec.sgm");
  spec.insert(spec.rfind("</SERVINFO>"), chassis);
  scratch_.WriteFile("data/OW2000EN/engspec.sgm", spec);
  std::string figure, expected;
  backEnd_.step = [&](CTrevikDoc& doc, const std::string& name) {
    if (name != "figure") return;
    CEngineHandle shown(CallVmGetGraphicEnt(doc.PaneWindow(2)));
    CEngineHandle document(CallVmGetViewDoc(doc.PaneWindow(3)));
    CEngineHandle caliper(CallVmFindDocEnt(document.Get(), "caliper"));
    const char* id = shown.IsValid() ? CallVmGetSystemId(shown.Get()) : nullptr;
    const char* caliperId = caliper.IsValid() ? CallVmGetSystemId(caliper.Get()) : nullptr;
    figure = id ? id : "";
    expected = caliperId ? caliperId : "none";
  };
  std::vector<Seen> seen;
  NoteHits(&seen);
  const std::string steps =
      "dialog 186 type 1025 wheel nuts\ndialog 186 click 1\n"
      "dialog 149 select 1016 20-1  :  Chassis Specifications\ndialog 149 click 1\ndialog 149 click 2\n"
      "command 32790\n"
      "dialog 148 type 102 Swing the caliper\ndialog 148 click 1\n"
      "dialog 149 select 1016 10-1  :  Installation\ndialog 149 click 1\ndialog 149 click 2\ncommand 32785\n"
      "idle\nscreenshot ${SHOTS}/figure.png\n";
  EXPECT_EQ(Run(steps), 0);
  ASSERT_EQ(seen.size(), 2u);
  ExpectHitClear(seen[0]);
  EXPECT_EQ(figure, expected) << "the step group's figure: the caliper swung down, not the block's first (pads)";
}

// The match list is modeless: the frame takes commands while it shows (a file opened), the
// list's OK opens a hit later, a new search replaces it, and it goes before the frame's panes at
// the run's end.
TEST_F(TechnicianPace, TheMatchListStaysBesideTheFrameUntilReplacedOrTheFrameGoes) {
  std::vector<std::string> events;
  auto isList = [](const DialogModel& model) { return model.Template().id == static_cast<int>(kIddMatchList); };
  dialogs_.shown = [&](DialogModel& model) {
    if (isList(model)) events.push_back("shown");
  };
  dialogs_.closed = [&](DialogModel& model) {
    if (!isList(model)) return;
    CTrevikDoc* doc = CTrevikDoc::Active();
    events.push_back(doc && vm::wnd::IsWindow(doc->PaneWindow(3)) ? "closed" : "closed without the panes");
  };
  backEnd_.step = [&](CTrevikDoc& doc, const std::string& name) {
    events.push_back(name + (doc.MatchListShown() ? " beside the list " : " alone ") +
                     fs::path(doc.CurrentFile()).filename().string());
  };
  const std::string steps =
      "dialog 186 type 1025 Tightening torques\ndialog 186 click 1\ncommand 32790\nscreenshot ${SHOTS}/listed.png\n"
      "answer-file ${DATA}/brakes.sgm\ncommand 57601\nscreenshot ${SHOTS}/opened.png\n"
      "dialog 149 select-index 1016 0\ndialog 149 click 1\nidle\nscreenshot ${SHOTS}/hit.png\n"
      "dialog 186 type 1025 Tightening torques\ndialog 186 click 1\ncommand 32790\nscreenshot ${SHOTS}/again.png\n";
  EXPECT_EQ(Run(steps), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"shown", "listed beside the list start.sgm", "opened beside the list brakes.sgm",
                                              "hit beside the list engspec.sgm", "closed", "shown",
                                              "again beside the list engspec.sgm", "closed"}));
}

// The local search is modeless too: it shows beside the document while the frame opens a file,
// asked for again it comes to the front (never a second one), its Cancel closes it at the next
// idle turn, and one left open goes before the frame's panes at the run's end.
TEST_F(TechnicianPace, TheLocalSearchStaysBesideTheDocumentUntilCancelledOrTheFrameGoes) {
  std::vector<std::string> events;
  auto isLocal = [](const DialogModel& model) { return model.Template().id == static_cast<int>(kIddLocalSearch); };
  dialogs_.shown = [&](DialogModel& model) {
    if (isLocal(model)) events.push_back("shown " + model.Text(static_cast<int>(kIdcLocalCount)));
  };
  dialogs_.raised = [&](DialogModel& model) {
    if (isLocal(model)) events.push_back("raised " + model.Text(static_cast<int>(kIdcLocalCount)));
  };
  dialogs_.closed = [&](DialogModel& model) {
    if (!isLocal(model)) return;
    CTrevikDoc* doc = CTrevikDoc::Active();
    events.push_back(doc && vm::wnd::IsWindow(doc->PaneWindow(3)) ? "closed" : "closed without the panes");
  };
  backEnd_.step = [&](CTrevikDoc& doc, const std::string& name) {
    events.push_back(name + (doc.LocalSearchShown() ? " beside the search " : " alone ") +
                     fs::path(doc.CurrentFile()).filename().string());
  };
  const std::string steps =
      "answer-file ${DATA}/brakes.sgm\ncommand 57601\n"
      "dialog 130 type 1000 guide bolt\ndialog 130 click 1\ncommand 32784\nscreenshot ${SHOTS}/searched.png\n"
      "answer-file ${DATA}/engspec.sgm\ncommand 57601\nscreenshot ${SHOTS}/opened.png\n"
      "command 32784\nscreenshot ${SHOTS}/raised.png\n"
      "dialog 130 click 2\nidle\nscreenshot ${SHOTS}/cancelled.png\n"
      "dialog 130 type 1000 torque\ncommand 32784\nscreenshot ${SHOTS}/left.png\n";
  EXPECT_EQ(Run(steps), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"shown ", "searched beside the search brakes.sgm",
                                              "opened beside the search engspec.sgm", "raised 5",
                                              "raised beside the search engspec.sgm", "closed",
                                              "cancelled alone engspec.sgm", "shown ",
                                              "left beside the search engspec.sgm", "closed"}));
}

// A file the database lists that cannot be opened is named after the hits, never passed over
// in silence; a line naming it opens nothing.
TEST_F(TechnicianPace, TheMatchListNamesAFileItCouldNotOpen) {
  fs::remove(scratch_ / "data/OW2000EN/charging.sgm");
  std::vector<std::string> lines;
  dialogs_.after = [&lines](DialogModel& model, const DialogAction& action) {
    if (model.Template().id != static_cast<int>(kIddMatchList) || action.kind != DialogAction::Kind::Click ||
        action.control != vm::dlg::kIdCancel)
      return;
    lines.clear();
    for (int i = 0; i < model.ListCount(static_cast<int>(kIdcMatchList)); ++i)
      lines.push_back(model.ListText(static_cast<int>(kIdcMatchList), i));
  };
  const std::string steps =
      "dialog 148 type 102 caliper\ndialog 148 click 1\n"
      "dialog 149 select-index 1016 1\ndialog 149 click 1\ndialog 149 click 2\ncommand 32785\n";
  EXPECT_EQ(Run(steps), 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "Not searched, cannot be opened: " + (scratch_ / "data/OW2000EN/charging.sgm"));
  EXPECT_NE(lines.front().find("  :  "), std::string::npos) << "the hits come first";
}

// End on the brakes document and on a long one, in a pane smaller than either: the last
// element shown is the document's last paragraph.
TEST_F(TechnicianPace, EndShowsTheDocumentsLastLine) {
  std::string longDoc =
      "<!DOCTYPE SERVINFO PUBLIC \"-//Trevik Sample//DTD Service Information//EN\">\n"
      "<SERVINFO MODEL=\"Orla Wagon\" YEAR=\"2000\" SECTION=\"60-1\">\n<TITLE>Long</TITLE>\n"
      "<SYSTEM SYSNO=\"6\"><SYSGROUP GRPNO=\"0\"><SYSSECT SECTNO=\"1\"></SYSGROUP></SYSTEM>\n"
      "<DIAG><TITLE>Many paragraphs</TITLE>\n";
  for (int i = 0; i < 300; ++i) longDoc += "<PARA>Paragraph " + std::to_string(i) + " of the long document.</PARA>\n";
  longDoc += "</DIAG>\n</SERVINFO>\n";
  scratch_.WriteFile("data/OW2000EN/long.sgm", longDoc);
  std::vector<std::string> last;
  backEnd_.step = [&last](CTrevikDoc& doc, const std::string& name) {
    if (name != "end") return;
    CEngineHandle element;
    element.SetLastVisible(doc.PaneWindow(3));
    last.push_back(element.GetText());
  };
  const std::string steps =
      "answer-file ${DATA}/brakes.sgm\ncommand 57601\ncommand 32794\nscreenshot ${SHOTS}/end.png\n"
      "answer-file ${DATA}/long.sgm\ncommand 57601\ncommand 32794\nscreenshot ${SHOTS}/end.png\n";
  EXPECT_EQ(Run(steps), 0);
  EXPECT_EQ(last, (std::vector<std::string>{"Press the brake pedal several times to seat the pads before driving.",
                                            "Paragraph 299 of the long document."}));
}

}  // namespace
}  // namespace trevik
