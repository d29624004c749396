// PDF books, the electrical guide and the link-language toggle, headless on the engine double:
// the PDF viewer is a recording launcher, so no program starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineDoubleEntries.h"
#include "EngineHelpers.h"
#include "LinksFixture.h"
#include "PdfViewer.h"
#include "TrevikIds.h"
#include "dlg/DialogScript.h"
#include "sys/Process.h"

namespace trevik::test {
namespace {

using vm::dlg::DialogAction;

// A book list: three PTXT entries whose parents name a DTC book, a storage book and nothing,
// and an entry that is no PTXT.
constexpr const char* kBookList =
    "# tree\n"
    "BOOKLIST\n"
    "  BOOK dtcdoc=p0300 vstdoc=st1\n"
    "    PTXT | P0300 Misfire\n"
    "  BOOK vstdoc=st1\n"
    "    PTXT | Storage\n"
    "  BOOK\n"
    "    PTXT | Nothing\n"
    "  BOOK dtcdoc=p0301\n"
    "    NAME | Not a PTXT\n"
    "  BOOK dtcdoc=../../etc/passwd\n"
    "    PTXT | Leaves the folder\n";

// The section brakes.sgm in its own language and in French; a short French twin lacks the
// second procedure step.
constexpr const char* kOwnSection =
    "# tree\nSERVINFO\n  TITLE | Front brakes\n  APPLIC | Orla Wagon\n  SPEC\n"
    "    TITLE | Brake specifications\n  REMOVE\n    TITLE | Remove pads\n"
    "    PROCSTEP SRO=101012A\n      TITLE | Bleed the brakes\n"
    "    PROCSTEP SRO=101012A\n      TITLE | Remove the caliper\n";
// The tree has the same shape as the own-language section, so one ladder names the same place in
// both: ROOT CHILD (4) is REMOVE, (3) under it the second PROCSTEP, (1) its TITLE. Both steps
// carry the same SRO, so that value alone cannot tell them apart. Keep the two constants in step
// when adding elements.
constexpr const char* kFrenchSection =
    "# tree\nSERVINFO\n  TITLE | Freins avant\n  APPLIC | Orla Wagon\n  SPEC\n"
    "    TITLE | Caracteristiques\n  REMOVE\n    TITLE | Depose des plaquettes\n"
    "    PROCSTEP SRO=101012A\n      TITLE | Purger les freins\n"
    "    PROCSTEP SRO=101012A\n      TITLE | Deposer l etrier\n";
// REMOVE is still the fourth child, so ROOT CHILD (4) resolves here, but it holds only its TITLE:
// ROOT CHILD (4) (3) (1) leads nowhere.
constexpr const char* kShortFrenchSection =
    "# tree\nSERVINFO\n  TITLE | Freins avant\n  APPLIC | Orla Wagon\n  SPEC\n"
    "    TITLE | Caracteristiques\n  REMOVE\n    TITLE | Depose des plaquettes\n";

class TrevikDocBooksTest : public LinksFixture {
 protected:
  TrevikDocBooksTest() {
    // The recorder notes every attempt, also one it answers as failed. It reads launchAnswer_ at
    // the time of the launch, so a test may set the answer after the viewer has started. It
    // captures this, so the destructor has to put the previous launcher back before the fixture's
    // members go.
    previousLauncher_ = vm::sys::SetLauncher([this](const std::vector<std::string>& argv) {
      launches_.push_back(argv);
      return launchAnswer_;
    });
  }
  ~TrevikDocBooksTest() override { vm::sys::SetLauncher(previousLauncher_); }

  // The profile with a viewer (none: the key left out) and the link language table.
  void WriteProfile(const std::string& viewer, const std::string& linkRows) {
    // Some tests call this once per round of a loop; with the old file gone, CREATE TABLE cannot
    // meet the table of the round before.
    std::filesystem::remove(scratch_ / "books.db");
    // linkRows is plain SQL run after the table is made; an empty string leaves the table there
    // without rows. The builder answers with an error text, so "" means it went well.
    EXPECT_EQ(vm::afx::BuildDatabase(scratch_ / "books.db",
                                     std::string(kLinksDatabase) +
                                         "CREATE TABLE t_link_lang (pk_link_lang TEXT);" + linkRows),
              "");
    scratch_.WriteFile("Data/start.sgm", "text");
    scratch_.WriteFile("trevik.ini", "[File]\nStartFile=" + data_ + "/start.sgm\nDataPath=" + data_ +
                                         "\n[Database]\nPath=" + (scratch_ / "books.db") + "\n" +
                                         kLinksDtd +
                                         (viewer.empty() ? "" : "[Programs]\nPdfViewer=" + viewer + "\n"));
  }
  // Dialog 177 answered with Orla Wagon 2001 and OK.
  void QueueVehicleChoice() {
    // The actions are queued in the order the dialog is to take them, and they serve one showing
    // of it: queue them again before each command that asks for the vehicle. The choice leads to
    // the folder OW2001EN that the tests fill.
    const int dialog = static_cast<int>(kIddModelSelect);
    dialogs_.Queue({dialog, DialogAction::Kind::SelectText, static_cast<int>(kIdcModelList), "Orla Wagon", -1});
    dialogs_.Queue({dialog, DialogAction::Kind::SelectText, static_cast<int>(kIdcYearList), "2001", -1});
    dialogs_.Queue({dialog, DialogAction::Kind::Click, vm::dlg::kIdOk, "", -1});
  }
  // An element of a tree file loaded on its own; the caller owns it.
  CEngineHandle TreeElement(const std::string& path, const std::string& ladder) {
    CEngineHandle doc(LoadDocFile(path, 0, false));
    CEngineHandle element;
    element.SetRoot(doc.Get());
    // A ladder that does not resolve fails the test without stopping it; the element is returned
    // all the same.
    EXPECT_TRUE(element.MoveTo(ladder)) << ladder;
    return element;
  }
  // The texts of the message boxes shown since the mark.
  std::vector<std::string> BoxTexts(size_t mark = 0) const {
    // Boxes pile up over the whole test, so a caller that wants only its own takes the count
    // beforehand and passes it as the mark.
    std::vector<std::string> texts;
    for (size_t i = mark; i < boxes_.Boxes().size(); ++i) texts.push_back(boxes_.Boxes()[i].text);
    return texts;
  }

  vm::dlg::DialogScript dialogs_;
  std::vector<std::vector<std::string>> launches_;
  int launchAnswer_ = vm::sys::kSpawnStarted;
  vm::sys::Launcher previousLauncher_;
};

TEST_F(TrevikDocBooksTest, EachBookKindShowsItsListAndStartsTheViewerWithItsPdf) {
  WriteProfile("/opt/viewer", "");
  // The same list goes under five file names, so the cases below differ only in the command, the
  // list's name and the PDF folder.
  for (const char* prefix : {"dtc", "bcm", "Ms", "pdi", "vst"})
    scratch_.WriteFile(std::string("Data/OW2001EN/") + prefix + "OW2001EN.sgm", kBookList);
  ASSERT_TRUE(Start());
  struct Case {
    unsigned command;
    std::string listName, folder;
  };
  // Mind the letter case: the maintenance list is named with "Ms" but its PDFs lie in "msEN".
  const std::vector<Case> cases = {
      {kIdDtcSummaries, "dtcOW2001EN.sgm", "dtcEN"},
      {kIdBatteryCare, "bcmOW2001EN.sgm", "bcmEN"},
      {kIdMaintenanceSheets, "MsOW2001EN.sgm", "msEN"},
      {kIdPdiManual, "pdiOW2001EN.sgm", "pdiEN"},
      {kIdStorageManual, "vstOW2001EN.sgm", "vstEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listName);
    // Set on purpose before each command, so that finding it off afterwards shows the command
    // itself cleared it.
    Doc().SetServiceManualMode(true);
    QueueVehicleChoice();
    const size_t mark = Log().size();
    ASSERT_TRUE(Frame().OnCommand(c.command));
    EXPECT_FALSE(Doc().ServiceManualMode());
    std::vector<std::string> loads;
    // The match must be at the line's start, and the trailing blank ends the file name, so a
    // longer name does not count.
    for (const std::string& line : LogSince(mark))
      if (line.find("VmLoadDoc " + data_ + "/OW2001EN/" + c.listName + " ") == 0) loads.push_back(line);
    EXPECT_EQ(loads.size(), 2u) << "document pane and navigator pane";

    launches_.clear();
    // Each ladder goes to the first entry under one of the five BOOK elements. All five
    // activations answer 1, handled, even the last, which launches nothing: five calls, four
    // launches.
    for (const char* ladder : {"ROOT CHILD (1) (1)", "ROOT CHILD (2) (1)", "ROOT CHILD (3) (1)",
                               "ROOT CHILD (4) (1)", "ROOT CHILD (5) (1)"})
      EXPECT_EQ(Doc().OnBookEntryActivated(TreeElement(data_ + "/OW2001EN/" + c.listName, ladder)), 1);
    const std::vector<std::vector<std::string>> expected = {
        {"/opt/viewer", data_ + "/" + c.folder + "/p0300.pdf"},  // dtcdoc before vstdoc
        {"/opt/viewer", data_ + "/" + c.folder + "/st1.pdf"},
        {"/opt/viewer"},  // neither: the viewer alone
        {"/opt/viewer"},  // no PTXT: nothing read
        // a name leaving the data folder starts nothing
    };
    EXPECT_EQ(launches_, expected);
  }
  EXPECT_TRUE(dialogs_.Failures().empty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TrevikDocBooksTest, ViewerMissingOrFailingIsReported) {
  struct Case {
    std::string viewer, path;
    int answer;
    std::vector<std::string> boxes;
    size_t launches;
  };
  const std::string withXdgOpen = scratch_ / "bin";
  std::filesystem::create_directory(withXdgOpen);
  scratch_.WriteFile("bin/xdg-open", "#!/bin/sh\n");
  // The stub needs the execute bit to be found as a program on the PATH. It is never run, since
  // the launcher only records.
  std::filesystem::permissions(withXdgOpen + "/xdg-open", std::filesystem::perms::owner_all);
  // No viewer set but xdg-open on the PATH: it is launched by its bare name. Neither there: a box
  // and no launch. A viewer set that fails to start: the attempt is recorded, hence one launch,
  // and the failure answer brings the box.
  const std::vector<Case> cases = {
      {"", withXdgOpen, vm::sys::kSpawnStarted, {}, 1},
      {"", "/nonexistent", vm::sys::kSpawnStarted, {"No registry entry for Acrobat Reader found !!!"}, 0},
      {"/opt/viewer", "/nonexistent", vm::sys::kSpawnFileNotFound, {"CreateProcess failed !!!"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewer + " " + c.path);
    WriteProfile(c.viewer, "");
    vm::test::EnvOverride path("PATH", c.path);
    ASSERT_TRUE(Start());
    // Taken after the start, so boxes from starting up or from earlier rounds are left out.
    const size_t boxMark = boxes_.Boxes().size();
    launchAnswer_ = c.answer;
    launches_.clear();
    QueueVehicleChoice();
    ASSERT_TRUE(Frame().OnCommand(kIdElectricalGuides));
    EXPECT_EQ(BoxTexts(boxMark), c.boxes);
    ASSERT_EQ(launches_.size(), c.launches);
    // The case without a launch has no first entry to look at.
    if (c.launches) {
      EXPECT_EQ(launches_[0], (std::vector<std::string>{c.viewer.empty() ? "xdg-open" : c.viewer,
                                                        data_ + "/OW2001EN/OW2001EN.pdf"}));
    }
    // The viewer goes before the next round replaces its database and profile.
    app_.reset();
  }
}

TEST_F(TrevikDocBooksTest, ServiceManualsTurnsToTheGraphicalNavigatorConfirmedOrNot) {
  WriteProfile("", "");
  ASSERT_TRUE(Start());
  int turns = 0;
  // The document's own handler is swapped for a counter, so the test sees the command being passed
  // on without the navigator's work being done.
  Doc().RemoveHandlers(kIdGraphicalNavigator);
  Doc().OnCommand(kIdGraphicalNavigator, [&turns](unsigned) { ++turns; });
  dialogs_.Queue({static_cast<int>(kIddModelSelect), DialogAction::Kind::Click, vm::dlg::kIdCancel, "", -1});
  ASSERT_TRUE(Frame().OnCommand(kIdServiceManuals));
  EXPECT_EQ(turns, 1);
  QueueVehicleChoice();
  ASSERT_TRUE(Frame().OnCommand(kIdServiceManuals));
  EXPECT_EQ(turns, 2);
  EXPECT_TRUE(dialogs_.Failures().empty());
}

TEST_F(TrevikDocBooksTest, ShortenLadderUntilFoundCutsOneStepAtATime) {
  WriteProfile("", "");
  ASSERT_TRUE(Start());
  const std::string brakes = File("brakes.tree");
  struct Case {
    const char* ladder;
    bool found;
    std::string name;  // where the element stands afterwards
  };
  // The first case drops "(9)" and lands on (4) (3) (2) (1); the second drops "(9)" twice and
  // lands on (4) (3). Where nothing is found the element is still at the root, SERVINFO.
  const std::vector<Case> cases = {
      {"ROOT CHILD (4) (3) (2) (1) (9)", true, "ILLUS"},  // after one cut
      {"ROOT CHILD (4) (3) (9) (9)", true, "PROCSTEP"},   // after two cuts
      {"ROOT CHILD (9)", false, "SERVINFO"},                 // "ROOT CHILD" does not move
      {"ROOT (1)", false, "SERVINFO"},                       // too short once cut
      {"no parenthesis", false, "SERVINFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ladder);
    // A fresh element at the root for each case, so a place reached in one cannot pass for the
    // result of the next.
    CEngineHandle element = TreeElement(brakes, "ROOT");
    EXPECT_EQ(ShortenLadderUntilFound(&element, c.ladder), c.found);
    EXPECT_EQ(element.GetName(), c.name);
  }
}

class LinkLanguageTest : public TrevikDocBooksTest {
 protected:
  void ShowBrakes() {
    scratch_.WriteFile("Data/OW2001EN/brakes.sgm", kOwnSection);
    Show("brakes.sgm");
    // The document already in the pane is shown again, this time with REMOVE at the view's start
    // and the second step's title as the position. These are the two places the tests expect F10
    // to carry over or keep.
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle start = Element("ROOT CHILD (4)");
    CEngineHandle position = Element("ROOT CHILD (4) (3) (1)");
    ShowDocInWindow(Pane(3), doc.Get(), 0, 0, 0, &start, &position, Doc().DisplayOptions());
  }
  // A failed ASSERT leaves only this helper; the calling test goes on.
  void PressF10() { ASSERT_TRUE(Frame().OnCommand(kIdLinkLanguage)); }
};

TEST_F(LinkLanguageTest, F10TwiceReturnsToTheSamePlace) {
  // With two languages listed, the first press shows FR, and the second goes back to the vehicle's
  // own language, not on to DE.
  WriteProfile("", "INSERT INTO t_link_lang VALUES ('FR'); INSERT INTO t_link_lang VALUES ('DE');");
  // The twin has the same file name in a folder that differs only in the language letters:
  // OW2001EN becomes OW2001FR.
  std::filesystem::create_directory(data_ + "/OW2001FR");
  scratch_.WriteFile("Data/OW2001FR/brakes.sgm", kFrenchSection);
  StartWithVehicle();
  ShowBrakes();
  PressF10();
  EXPECT_EQ(Doc().LinkLanguage(), "FR");
  EXPECT_TRUE(Doc().LinkLanguageShown());
  // Only the beginning is compared, as the text of REMOVE runs on into its steps.
  EXPECT_TRUE(ViewStart().starts_with("REMOVE:Depose des plaquettes")) << ViewStart();
  EXPECT_EQ(ViewPosition(), "TITLE:Deposer l etrier");
  PressF10();
  EXPECT_FALSE(Doc().LinkLanguageShown());
  EXPECT_TRUE(ViewStart().starts_with("REMOVE:Remove pads")) << ViewStart();
  EXPECT_EQ(ViewPosition(), "TITLE:Remove the caliper");
  EXPECT_EQ(Doc().CurrentFile(), File("brakes.sgm"));
  EXPECT_TRUE(BoxTexts().empty());
}

// A navigator entry opens its section in the vehicle's own language: the next F10 starts there.
TEST_F(LinkLanguageTest, ANavigatorEntryTurnsTheLinkLanguageOff) {
  WriteProfile("", "INSERT INTO t_link_lang VALUES ('FR');");
  std::filesystem::create_directory(data_ + "/OW2001FR");
  scratch_.WriteFile("Data/OW2001FR/brakes.sgm", kFrenchSection);
  StartWithVehicle();
  ShowBrakes();
  PressF10();
  ASSERT_TRUE(Doc().LinkLanguageShown());
  CEngineHandle entry;
  entry.SetRoot(Doc().Navigator());
  EXPECT_EQ(EngineDoubleRaise(VM_EV_NAV_ENTRY_ACTIVATED, Pane(1), entry.Get(), 0), 1u);
  EXPECT_FALSE(Doc().LinkLanguageShown());
}

TEST_F(LinkLanguageTest, ASectionMissingFromTheLinkFileStaysInItsOwnLanguage) {
  WriteProfile("", "INSERT INTO t_link_lang VALUES ('FR');");
  std::filesystem::create_directory(data_ + "/OW2001FR");
  scratch_.WriteFile("Data/OW2001FR/brakes.sgm", kShortFrenchSection);
  StartWithVehicle();
  ShowBrakes();
  PressF10();
  // The whole list is compared: exactly one box, and the view below stays where it was.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error15:Section not found in link file"});
  EXPECT_FALSE(Doc().LinkLanguageShown());
  EXPECT_TRUE(ViewStart().starts_with("REMOVE:Remove pads")) << ViewStart();
  EXPECT_EQ(ViewPosition(), "TITLE:Remove the caliper");
}

TEST_F(LinkLanguageTest, NoLanguageOrNoLinkFileLoadsNothingAndKeepsTheToggle) {
  // The first round has no link language at all; the second has FR but no OW2001FR folder. Both
  // must pass without a box.
  for (const char* rows : {"", "INSERT INTO t_link_lang VALUES ('FR');"}) {
    SCOPED_TRACE(rows);
    WriteProfile("", rows);
    StartWithVehicle();
    ShowBrakes();
    // Marked after ShowBrakes, so the log lines of its own loading do not count against F10.
    const size_t mark = Log().size();
    PressF10();
    EXPECT_FALSE(Has(LogSince(mark), "VmOpenDocView"));
    EXPECT_FALSE(Doc().LinkLanguageShown());
    EXPECT_TRUE(BoxTexts().empty());
    app_.reset();
  }
}

}  // namespace
}  // namespace trevik::test
