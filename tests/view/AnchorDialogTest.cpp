// The annotation and follow-link dialogs on the web fakes: what each shows and allows by the
// web's state, what OK, Links, Notes, Follow, Unlink and Remove do, the hand-over between the two,
// and the context's lists of open dialogs (bringing to the top, closing, refreshing).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/HostContext.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/DialogScript.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "DialogPictureCheck.h"
#include "support/FakeWorld.h"
#include "support/FixedFontGuard.h"
#include "support/ScratchDir.h"
#include "support/TestEngine.h"
#include "view/LinkDlg.h"
#include "view/NoteDlg.h"

namespace vm {
namespace {

using test::FakeAnchor;
using test::FakeWeb;

// What a dialog showed when it started: the web line, then each control that is off or read-only.
std::string Describe(const dlg::DialogModel& model) {
  // The web line comes first, then the marks in control order, so the second test table can expect
  // "DlgNote 'Web [Open]:' 'X' 103='Caliper' 104='150' 106:off": the name and zoom fields hold
  // text and control 106 cannot be used.
  std::string text = model.Template().name + " '" + model.Text(101) + "' '" + model.Text(102) + "'";
  for (const dlg::ControlState& control : model.Controls()) {
    // Labels, boxes and controls without a positive id are passed over, as no script action can
    // name them and they would only lengthen each expected line.
    const int id = control.layout.id;
    if (id <= 0 || control.layout.kind == dlg::ControlKind::StaticText ||
        control.layout.kind == dlg::ControlKind::GroupBox)
      continue;
    if (!control.enabled) text += " " + std::to_string(id) + ":off";
    if (control.readOnly) text += " " + std::to_string(id) + ":ro";
    if (control.checked) text += " " + std::to_string(id) + ":on";
    // An empty field leaves no mark, so an enabled zoom field with no text does not show up at
    // all. The text of 108 is left out here because Screen keeps it apart in notes, where its
    // length and line breaks can be checked.
    if (!control.text.empty() && control.layout.kind == dlg::ControlKind::Edit && id != 108)
      text += " " + std::to_string(id) + "='" + control.text + "'";
  }
  return text;
}

// A back end that records each dialog and then lets the headless one run it. It takes the place of
// the current back end while it lives and puts the previous one back when destroyed, so two of
// these must end in the reverse order of their making.
class Screen : public dlg::DialogBackEnd {
 public:
  Screen() : previous_(dlg::SetDialogBackEnd(this)) {}
  ~Screen() override { dlg::SetDialogBackEnd(previous_); }
  int RunModal(dlg::DialogModel& model) override {
    // The description and the note text are taken before the run, because the scripted actions
    // change the model. A dialog closed before it gets this far leaves no entry, which the closing
    // tests count on.
    shown.push_back(Describe(model));
    notes.push_back(model.Text(108));
    const int result = headless_.RunModal(model);
    // Read after the run, since a dialog can only be raised while it is open.
    raised.push_back(model.RaiseCount());
    return result;
  }
  std::vector<std::string> shown;
  std::vector<std::string> notes;
  std::vector<int> raised;

 private:
  dlg::DialogBackEnd* previous_;
  dlg::HeadlessDialogBackEnd headless_;
};

// Each test starts with one web, an anchor on it and two more anchors that serve as its link ends.
// The tests set the fields of these fakes directly, open dialogs through the host context, and
// then compare the world's log with the calls they expect.
class AnchorDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine must be started before its context is asked for, and the world installed in that
    // context before a dialog is opened on its webs and anchors.
    engine_.Start();
    host_ = engine_.Context();
    world_.Install(*host_);
    web_ = world_.NewWeb("X");
    anchor_ = world_.NewAnchor("A", web_);
    anchor_->anchorName = "Caliper";
    anchor_->note = "check wear";
    first_ = world_.NewAnchor("E1", web_);
    first_->anchorName = "Disc";
    second_ = world_.NewAnchor("E2", web_);
    second_->anchorName = "Hub";
    doc_ = world_.NewDoc("D");
    entity_ = world_.NewId("P");
  }
  // A hook may hold references to locals of the test body, which are gone by now, so nothing later
  // may call it.
  void TearDown() override { world_.onLocate = nullptr; }

  // Queues actions in the fixture's own script before a dialog opens; they are played once it
  // runs. Each line must parse, as the result is dereferenced at once.
  void Play(std::initializer_list<const char*> lines) {
    for (const char* line : lines) script_.Queue(*dlg::ParseDialogAction(line, nullptr));
  }
  // Sets the list of ends and the count together so that they agree. The count must be 0, 1 or 2:
  // there are only two ends to add, so a larger one would leave linkCount ahead of the list.
  void Links(int count) {
    anchor_->linkEnds.clear();
    if (count > 0) anchor_->linkEnds.push_back(first_);
    if (count > 1) anchor_->linkEnds.push_back(second_);
    anchor_->linkCount = count;
  }

  // Declared before the engine and so destroyed after it: the fakes outlive the context they are
  // installed in.
  test::FakeWorld world_;
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  FakeWeb* web_ = nullptr;
  FakeAnchor* anchor_ = nullptr;
  FakeAnchor* first_ = nullptr;
  FakeAnchor* second_ = nullptr;
  SgmlDoc* doc_ = nullptr;
  ExtId* entity_ = nullptr;
  // As a member it is in place before SetUp and until after TearDown, so the dialogs of a test run
  // on it from first to last.
  Screen screen_;
  dlg::DialogScript script_;
};

TEST_F(AnchorDialogs, WhatEachDialogShowsAndDoes) {
  // kAnchor and kLinks open on the existing anchor A. kRange and kRegion open a dialog for an
  // anchor that does not exist yet, so their logs begin with the call that makes it on OK.
  enum class Open { kAnchor, kRange, kRegion, kLinks };
  struct Case {
    const char* name;
    bool editing;
    Open open;
    int links;
    // No value turns the zoom field off, while 0 leaves it on and empty. Otherwise 256 stands for
    // 100 percent, so 384 is shown as 150, and typing 50 stores 128.
    std::optional<int16_t> zoom;
    std::vector<const char*> script;
    // OK gives 1; Cancel, or a closing through the web, gives 0. A dialog that hands over to the
    // other gives 3, even though the second dialog is then cancelled in these cases.
    int result;
    std::vector<std::string> shown;  // each dialog as it started
    // The order counts: OK stores the note, then the name, the zoom and the bookmark. An unedited
    // note or name of an existing anchor is not stored, but the bookmark is, even when unchanged.
    // An empty log means the web was left alone.
    std::string log;
    size_t refused = 0;  // scripted actions on disabled or read-only controls
  } cases[] = {
      {"OK on an open web stores only the zoom and bookmark", true, Open::kAnchor, 0, 384,
       {"DlgNote click 1"}, 1,
       {"DlgNote 'Web [Open]:' 'X' 103='Caliper' 104='150' 106:off"},
       "set-zoom A 384; set-bookmark A 0"},
      {"edits on an open web", true, Open::kAnchor, 0, 0,
       {"DlgNote type 104 100", "DlgNote type 103 Rotor", "DlgNote type 108 new note",
        "DlgNote check 105 1", "DlgNote click 1"},
       1, {"DlgNote 'Web [Open]:' 'X' 103='Caliper' 106:off"},
       "set-note A new note; set-name A Rotor; set-zoom A 256; set-bookmark A 1"},
      {"a closed web changes nothing", false, Open::kAnchor, 1, 256,
       {"DlgNote type 108 lost", "DlgNote click 1"}, 1,
       {"DlgNote 'Web [Closed]:' 'X' 103:ro 103='Caliper' 104:off 104='100' 105:off 108:ro 109:off"},
       "", 1},
      {"Cancel keeps everything", true, Open::kAnchor, 0, std::nullopt,
       {"DlgNote type 108 lost", "DlgNote click 2"}, 0,
       {"DlgNote 'Web [Open]:' 'X' 103='Caliper' 104:off 106:off"}, ""},
      {"one link: Links follows it and stays", true, Open::kAnchor, 1, std::nullopt,
       {"DlgNote click 106", "DlgNote click 2"}, 0,
       {"DlgNote 'Web [Open]:' 'X' 103='Caliper' 104:off"}, "locate E1 -"},
      {"two links: Links hands over to the follow-link dialog", true, Open::kAnchor, 2,
       std::nullopt, {"DlgNote click 106", "DlgLink click 2"}, 3,
       {"DlgNote 'Web [Open]:' 'X' 103='Caliper' 104:off",
        "DlgLink 'Web [Open]:' 'X' 103='Caliper' 108:off 109:off"},
       ""},
      {"Remove closes the dialog through the web", true, Open::kAnchor, 0, std::nullopt,
       {"DlgNote click 109"}, 0, {"DlgNote 'Web [Open]:' 'X' 103='Caliper' 104:off 106:off"},
       "remove A"},
      {"a new text anchor is made on OK", true, Open::kRange, 0, std::nullopt,
       {"DlgNote click 1"}, 1,
       {"DlgNote 'Web [Open]:' 'X' 103='Mine' 104:off 105:on 106:off 107:off 109:off"},
       "text-anchor X D 5 10; set-name T5 Mine; set-bookmark T5 1"},
      {"a new region anchor is named and zoomed", true, Open::kRegion, 0, std::nullopt,
       {"DlgNote type 104 50", "DlgNote click 1"}, 1,
       {"DlgNote 'Web [Open]:' 'X' 103='HOTSPOT' 106:off 107:off 109:off"},
       "graphic-anchor X P 10 20 30 40 0; set-name G10 HOTSPOT; set-zoom G10 128; "
       "set-bookmark G10 0"},
      {"follow-link: Follow and a double click go to targets", true, Open::kLinks, 2,
       std::nullopt,
       {"DlgLink select-index 107 1", "DlgLink click 108", "DlgLink dblclick 107 0",
        "DlgLink click 2"},
       0, {"DlgLink 'Web [Open]:' 'X' 103='Caliper' 108:off 109:off"},
       "locate E2 -; locate E1 -"},
      {"follow-link: Unlink closes the dialog through the web", true, Open::kLinks, 2,
       std::nullopt, {"DlgLink select-index 107 0", "DlgLink click 109"}, 0,
       {"DlgLink 'Web [Open]:' 'X' 103='Caliper' 108:off 109:off"}, "remove-links X A E1"},
      {"follow-link: a closed web does not unlink", false, Open::kLinks, 1, std::nullopt,
       {"DlgLink select-index 107 0", "DlgLink click 109", "DlgLink click 104", "DlgLink click 2"},
       0, {"DlgLink 'Web [Closed]:' 'X' 103='Caliper' 108:off 109:off"}, "", 1},
      {"follow-link: Notes hands over to the annotation dialog", true, Open::kLinks, 1,
       std::nullopt, {"DlgLink click 105", "DlgNote click 2"}, 3,
       {"DlgLink 'Web [Open]:' 'X' 103='Caliper' 108:off 109:off",
        "DlgNote 'Web [Open]:' 'X' 103='Caliper' 104:off"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    web_->editing = c.editing;
    // The anchor is shared by all the cases and an earlier OK may have stored a new note, name,
    // zoom or bookmark in it, so everything the dialogs show is set again before each case.
    Links(c.links);
    anchor_->zoom = c.zoom;
    anchor_->note = "check wear";
    anchor_->anchorName = "Caliper";
    anchor_->bookmark = false;
    world_.log.clear();
    screen_.shown.clear();
    // A new script for each case, so that the counts of actions left and refused below belong to
    // that case alone.
    dlg::DialogScript script;
    for (const char* line : c.script) script.Queue(*dlg::ParseDialogAction(line, nullptr));
    int result = 0;
    switch (c.open) {
      case Open::kAnchor: result = host_->ShowNoteDlgForAnchor(0, anchor_, nullptr); break;
      case Open::kRange: result = host_->ShowNoteDlgForRange(0, web_, doc_, 5, 10, "Mine", true); break;
      case Open::kRegion: result = host_->ShowNoteDlgForRegion(0, web_, entity_, 10, 20, 30, 40, false); break;
      case Open::kLinks: result = host_->ShowLinkDlgForAnchor(0, anchor_); break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(screen_.shown, c.shown);
    EXPECT_EQ(world_.LogText(), c.log);
    // Nothing left over proves that the dialogs stayed open for the whole script, including the
    // second dialog after a hand-over.
    EXPECT_EQ(script.Left(), 0u);
    EXPECT_EQ(script.Failures().size(), c.refused);
    // However a dialog ended, by OK, Cancel, hand-over or the web, it must have left the context's
    // list; one still listed would count as open for the next request or closing.
    EXPECT_TRUE(host_->NoteDlgs().Members().empty());
    EXPECT_TRUE(host_->LinkDlgs().Members().empty());
  }
}

TEST_F(AnchorDialogs, UneditedNoteAndNameStayByteForByte) {
  web_->editing = true;
  // 2048 characters with 30 line feeds; the field shows each line break as CR LF.
  std::string note;
  for (int line = 0; line < 30; ++line) note += std::string(67, 'a' + line % 26) + "\n";
  // The 30 lines take 30 * 68 = 2040 characters, so 8 more fill the note to 2048.
  note += std::string(2048 - note.size(), 'z');
  ASSERT_EQ(note.size(), 2048u);
  anchor_->note = note;
  // These 80 characters are 67 a, a line feed and 12 b, so the name has a line break in it as well
  // and must also come through OK without being stored again.
  anchor_->anchorName = note.substr(0, 80);  // an unnamed anchor answers its note's start
  Play({"DlgNote click 1"});
  EXPECT_EQ(host_->ShowNoteDlgForAnchor(0, anchor_, nullptr), 1);
  ASSERT_EQ(screen_.notes.size(), 1u);
  // One more character for each of the 30 line feeds, 2078 in all: the field must hold more than
  // the note's own 2048 without cutting it.
  EXPECT_EQ(screen_.notes[0].size(), note.size() + 30);
  EXPECT_EQ(screen_.notes[0].substr(0, 69), std::string(67, 'a') + "\r\n");
  // Neither set-note nor set-name may appear. Storing the field's text would put the added
  // carriage returns into the note.
  EXPECT_EQ(world_.LogText(), "set-bookmark A 0");
  EXPECT_EQ(anchor_->note, note);

  // A name given with the request is stored even unedited.
  world_.log.clear();
  Play({"DlgNote click 1"});
  host_->ShowNoteDlgForAnchor(0, anchor_, "Given");
  EXPECT_EQ(world_.LogText(), "set-name A Given; set-bookmark A 0");
}

// A note the web could not store keeps the dialog open on what the user typed; the old note
// stays, nothing else is stored, and Cancel closes.
TEST_F(AnchorDialogs, ANoteThatWasNotStoredKeepsTheDialogOpen) {
  web_->editing = true;
  anchor_->refuseNotes = true;
  // The first click is OK, which fails on the note; the last is Cancel, which can only be played
  // because the dialog is still open.
  Play({"DlgNote type 108 typed with care", "DlgNote type 103 Rotor", "DlgNote click 1",
        "DlgNote click 2"});
  host_->ShowNoteDlgForAnchor(0, anchor_, nullptr);
  // The note is tried before the name, so its refusal also keeps Rotor, the zoom and the bookmark
  // from being stored.
  EXPECT_EQ(world_.LogText(), "refused-note A typed with care");
  EXPECT_EQ(anchor_->note, "check wear");
  EXPECT_EQ(anchor_->anchorName, "Caliper");
}

TEST_F(AnchorDialogs, RenamingABookmarkTellsTheHost) {
  struct Case {
    const char* name;
    bool bookmark;
    std::vector<const char*> script;
    // One event is expected only if the anchor was a bookmark, stays one on OK and had its name
    // edited. Taking the mark away in the same OK gives none.
    size_t events;
  } cases[] = {
      {"a bookmark renamed", true, {"DlgNote type 103 Rotor", "DlgNote click 1"}, 1},
      {"a bookmark renamed and unmarked", true,
       {"DlgNote type 103 Rotor", "DlgNote check 105 0", "DlgNote click 1"}, 0},
      {"a bookmark kept as it was", true, {"DlgNote click 1"}, 0},
      {"a plain anchor renamed", false, {"DlgNote type 103 Rotor", "DlgNote click 1"}, 0},
  };
  web_->editing = true;
  engine_.Listen(VM_EV_MARKS_CHANGED, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    anchor_->bookmark = c.bookmark;
    // Drops the events of the case before, which would otherwise be counted again.
    engine_.ClearRecords();
    dlg::DialogScript script;
    for (const char* line : c.script) script.Queue(*dlg::ParseDialogAction(line, nullptr));
    EXPECT_EQ(host_->ShowNoteDlgForAnchor(0, anchor_, nullptr), 1);
    const auto events = engine_.EventsOf(VM_EV_MARKS_CHANGED);
    ASSERT_EQ(events.size(), c.events);
    if (!events.empty()) {
      EXPECT_EQ(events[0].object, 0);
    }
  }
}

TEST_F(AnchorDialogs, ZoomFieldTable) {
  struct Case {
    const char* text;
    int16_t zoom;
  } cases[] = {{"100", 256}, {"150", 384}, {"", 0}, {"abc", 0}, {"12x", 31},
               {"12799", 32765}, {"12800", 32767}, {"99999999999", 32767}};
  // The value is percent * 256 / 100, rounded to the nearest: 12 gives 30.72 and so 31, 12799
  // gives 32765.44 and so 32765. 12800 would give 32768, one more than int16_t holds, and is
  // capped at 32767, as is a number too long for an int. Reading stops at the first character that
  // is no digit, and no digits give 0.
  for (const Case& c : cases) EXPECT_EQ(NoteDlg::ZoomOfPercentText(c.text), c.zoom) << c.text;
  EXPECT_EQ(NoteDlg::PercentTextOfZoom(384), "150");
  EXPECT_EQ(NoteDlg::PercentTextOfZoom(0), "");
}

TEST_F(AnchorDialogs, ASecondRequestBringsTheOpenDialogToTheTop) {
  web_->editing = true;
  Links(1);
  // No request returns -1 here, so the check below also fails if the hook never ran.
  int inner = -1;
  // Clicking 107 makes the web locate the anchor while the first dialog is still in its modal run,
  // which gives the test a moment to ask for the same anchor again.
  world_.onLocate = [&] {
    world_.onLocate = nullptr;
    inner = host_->ShowNoteDlgForAnchor(0, anchor_, nullptr);
  };
  Play({"DlgNote click 107", "DlgNote click 2"});
  EXPECT_EQ(host_->ShowNoteDlgForAnchor(0, anchor_, nullptr), 0);
  // The inner request returns 1 without showing a second dialog, and the open one is raised once.
  // The outer request returns 0 only afterwards, from its own Cancel.
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(screen_.shown.size(), 1u);
  EXPECT_EQ(screen_.raised, std::vector<int>{1});
  EXPECT_TRUE(script_.Failures().empty());
}

TEST_F(AnchorDialogs, RefreshingAWebOpensItsDialogsForEditing) {
  // The web opens while the dialog is already up. Changing the flag alone does not reach the
  // controls; the refresh is what makes the note field take the second typing.
  world_.onLocate = [&] {
    web_->editing = true;
    host_->RefreshDlgsOfWeb(web_);
  };
  // Clicking 107 runs the hook between the two typings and works on a closed web too. The same
  // text field thus refuses the first and takes the second.
  Play({"DlgNote type 108 refused", "DlgNote click 107", "DlgNote type 108 taken", "DlgNote click 1"});
  EXPECT_EQ(host_->ShowNoteDlgForAnchor(0, anchor_, nullptr), 1);
  EXPECT_EQ(script_.Failures().size(), 1u);  // the first typing, while closed
  EXPECT_EQ(world_.LogText(), "locate A -; set-note A taken; set-bookmark A 0");
}

TEST_F(AnchorDialogs, ClosingByWebAndByAnchor) {
  FakeWeb* other = world_.NewWeb("Y");
  FakeAnchor* foreign = world_.NewAnchor("B", other);
  enum class Open { kNote, kNewRange, kLinks };
  struct Case {
    const char* name;
    Open open;
    std::function<void()> close;
    // Whether the call must close the dialog. The result is 0 either way, from the closing or from
    // the scripted Cancel, so the number of dialogs shown is what tells the two apart.
    bool closed;
  } cases[] = {
      {"note, its web", Open::kNote, [&] { host_->CloseDlgsOfWeb(web_); }, true},
      {"note, another web", Open::kNote, [&] { host_->CloseDlgsOfWeb(other); }, false},
      {"note, its anchor", Open::kNote, [&] { host_->CloseDlgsOfAnchor(anchor_); }, true},
      {"note, another anchor", Open::kNote, [&] { host_->CloseDlgsOfAnchor(foreign); }, false},
      {"note, either of two", Open::kNote, [&] { host_->CloseDlgsOfAnchors(foreign, anchor_); }, true},
      // A dialog still making its anchor goes with any closing that names no anchor.
      {"new range, its web", Open::kNewRange, [&] { host_->CloseDlgsOfWeb(web_); }, true},
      {"new range, another web", Open::kNewRange, [&] { host_->CloseDlgsOfWeb(other); }, true},
      {"new range, an anchor", Open::kNewRange, [&] { host_->CloseDlgsOfAnchor(anchor_); }, false},
      {"links, its web", Open::kLinks, [&] { host_->CloseDlgsOfWeb(web_); }, true},
      {"links, another web", Open::kLinks, [&] { host_->CloseDlgsOfWeb(other); }, false},
      {"links, its anchor", Open::kLinks, [&] { host_->CloseDlgsOfAnchor(anchor_); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.shown.clear();
    // The closing comes while the dialog's window is being made, as the host hears of it.
    engine_.Listen(VM_EV_DIALOG_CREATED, [&](const test::RecordedEvent&) {
      c.close();
      return VmWord{0};
    });
    dlg::DialogScript script;
    // Only a dialog that survives needs a Cancel to end its run. For one that is closed early the
    // action would stay in the queue and fail the check on Left below.
    if (!c.closed)
      script.Queue(*dlg::ParseDialogAction(c.open == Open::kLinks ? "DlgLink click 2" : "DlgNote click 2", nullptr));
    int result = -1;
    switch (c.open) {
      case Open::kNote: result = host_->ShowNoteDlgForAnchor(0, anchor_, nullptr); break;
      case Open::kNewRange: result = host_->ShowNoteDlgForRange(0, web_, doc_, 1, 2, nullptr, false); break;
      case Open::kLinks: result = host_->ShowLinkDlgForAnchor(0, anchor_); break;
    }
    EXPECT_EQ(result, 0);
    // A dialog closed during its creation never reaches RunModal, so the screen has recorded
    // nothing.
    EXPECT_EQ(screen_.shown.size(), c.closed ? 0u : 1u);
    EXPECT_EQ(script.Left(), 0u);
  }
}

TEST_F(AnchorDialogs, HeadlessPicturesEqualTheirGoldens) {
  test::FixedFontGuard fixed;
  test::ScratchDir scratch;
  web_->editing = true;
  Links(2);
  anchor_->zoom = 384;
  anchor_->bookmark = true;
  anchor_->note = "Check the pad wear.\nReplace both sides together.";
  Play({"DlgNote click 2"});
  // The path is set for the back end and not for one dialog, so it must be set before each dialog
  // is shown, or the second picture would go to the first one's file.
  dlg::SetDialogPicturePath(scratch / "note.png");
  host_->ShowNoteDlgForAnchor(0, anchor_, nullptr);
  // The link picture is made on a closed web with both links still there, so the pair covers an
  // open and a closed state.
  web_->editing = false;
  Play({"DlgLink select-index 107 1", "DlgLink click 2"});
  dlg::SetDialogPicturePath(scratch / "link.png");
  host_->ShowLinkDlgForAnchor(0, anchor_);
  dlg::SetDialogPicturePath("");
  // Selecting the second link must be allowed although the web is closed; a refused action would
  // leave the picture without the selection.
  EXPECT_TRUE(script_.Failures().empty());
  test::ExpectDialogGolden(scratch / "note.png", "note.png");
  test::ExpectDialogGolden(scratch / "link.png", "link.png");
}

}  // namespace
}  // namespace vm
