// The four searches headless on the engine double, whose VmFindText finds the query's first
// quoted string in a document's text: the file and engine queries, the hit titles and files,
// the dialogs' paths and messages.
#include <gtest/gtest.h>

#include "GlobalSearchDlg.h"
#include "HexWord.h"
#include "LinksFixture.h"
#include "SearchDialogs.h"
#include "TrevikIds.h"
#include "dlg/DialogScript.h"

namespace trevik::test {
namespace {

using vm::dlg::DialogAction;

// A service file: its section label is "123-1"; a hit in a sub-step is titled by the next title.
constexpr const char* kPads =
    "SERVINFO\n  SYSTEM NO=12\n    GROUP NO=3\n      SECT NO=1\n  REMOVE\n    TITLE | Brake pads\n"
    "    PARA | Remove the pads.\n    PROCSTEP\n      PROCSUB1STEP\n        PROCSUB2STEP\n"
    "          PARA | pad wear\n    TITLE | Second title\n";
constexpr const char* kPhrases =
    "SERVINFO\n  DESCOP\n    TITLE | Pedals\n    PARA | the brake or clutch pedal (a) side\n";
constexpr const char* kBrakeOnly = "SERVINFO\n  SPEC\n    TITLE | Brake\n    PARA | brake and a side\n";

constexpr const char* kSearchRows =
    "INSERT INTO t_file_cont VALUES (4, 'pads.tree', 'Yes', NULL, 'Yes', NULL, NULL, NULL, NULL, 'Yes');"
    "INSERT INTO t_file_cont VALUES (4, 'phrases.tree', NULL, NULL, NULL, NULL, 'Yes', NULL, NULL, NULL);"
    "INSERT INTO t_file_cont VALUES (4, 'brake.tree', 'Yes', NULL, NULL, NULL, 'Yes', NULL, NULL, 'Yes');"
    "INSERT INTO t_file_cont VALUES (4, 'missing.tree', NULL, NULL, NULL, NULL, 'Yes', NULL, NULL, NULL);"
    "INSERT INTO t_file_cont VALUES (4, '../pads.tree', NULL, NULL, NULL, NULL, 'Yes', NULL, NULL, NULL);";

class TrevikDocSearchTest : public LinksFixture {
 protected:
  TrevikDocSearchTest() {
    scratch_.WriteFile("Data/OW2001EN/pads.tree", kPads);
    scratch_.WriteFile("Data/pads.tree", kPads);
    scratch_.WriteFile("Data/OW2001EN/phrases.tree", kPhrases);
    scratch_.WriteFile("Data/OW2001EN/brake.tree", kBrakeOnly);
    std::filesystem::remove(scratch_ / "links.db");
    EXPECT_EQ(vm::afx::BuildDatabase(scratch_ / "links.db", std::string(kLinksDatabase) + kSearchRows), "");
    scratch_.WriteFile("trevik.ini", "[File]\nStartFile=\nDataPath=" + data_ + "\n[Database]\nPath=" +
                                         (scratch_ / "links.db") + "\n" + kLinksDtd +
                                         "Procsub1step=PROCSUB1STEP\nProcsub2step=PROCSUB2STEP\n"
                                         "Maintenance=MAINT\n");
  }
  void Queue(unsigned dialog, DialogAction::Kind kind, unsigned control, std::string text = "",
             int index = -1) {
    dialogs_.Queue({static_cast<int>(dialog), kind, static_cast<int>(control), std::move(text), index});
  }
  void QueueClick(unsigned dialog, int control) {
    dialogs_.Queue({static_cast<int>(dialog), DialogAction::Kind::Click, control, "", -1});
  }
  // Global search: the text, Titles only, the boxes ticked; then OK.
  void QueueGlobal(const std::string& text, bool titlesOnly, std::vector<unsigned> boxes) {
    Queue(kIddGlobalSearch, DialogAction::Kind::Type, kIdcSearchText, text);
    if (titlesOnly) Queue(kIddGlobalSearch, DialogAction::Kind::Check, kIdcSearchTitlesOnly, "", 1);
    for (unsigned box : boxes) Queue(kIddGlobalSearch, DialogAction::Kind::Check, box, "", 1);
    QueueClick(kIddGlobalSearch, vm::dlg::kIdOk);
  }
  std::vector<std::string> BoxTexts(size_t mark = 0) const {
    std::vector<std::string> texts;
    for (size_t i = mark; i < boxes_.Boxes().size(); ++i) texts.push_back(boxes_.Boxes()[i].text);
    return texts;
  }
  std::vector<std::string> Lines(size_t mark, const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : LogSince(mark))
      if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
  }

  vm::dlg::DialogScript dialogs_;
};

// The technician's text as one phrase of the query language: quoted as it is, pattern characters
// and all, since the viewer never asks for patterns.
TEST(GlobalSearchQueryTest, TheTextBecomesAPhraseThatFindsExactlyIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"brake", "\"brake\""},
      {"pad[ M8x1.25 C:\\", "\"pad[ M8x1.25 C:\\\""},
      {"say \"hi\"", "'say \"hi\"'"},
      {"it's \"z\"", "\"it's \"'\"z\"'"},              // both quotes: pieces that join
      {"'\"", "\"'\"'\"'"},
      {"", "\"\""},
  };
  for (const auto& [text, literal] : cases) EXPECT_EQ(QueryLiteral(text), literal) << text;
}

// The text marks itself as one literal text; a titles search marks the titles holding it while
// the text fits one phrase of the query language (98 characters), else the text itself.
TEST(GlobalSearchQueryTest, WhatMarksTheHitsOfAnOpenedFile) {
  const std::string fits(98, 'a'), over(99, 'a');
  struct Case {
    std::string text;
    bool titlesOnly;
    std::pair<std::string, VmWord> mark;
    bool matchCase = false;
  } cases[] = {
      {"M8x1.25", false, {"M8x1.25", 8}},
      {"M8x1.25", false, {"M8x1.25", 9}, true},  // Match Case marks the case typed only
      {"pad[", true, {"(<title> cont \"pad[\")", 0}},
      {"pad[", true, {"(<title> cont \"pad[\")", 1}, true},
      {fits, true, {"(<title> cont \"" + fits + "\")", 0}},
      {over, true, {over, 8}},
  };
  for (const Case& c : cases) {
    FileSearch search{c.text, {"SPEC"}, c.titlesOnly, c.matchCase};
    EXPECT_EQ(MarkQuery(search), c.mark) << c.text;
  }
}

TEST(GlobalSearchQueryTest, BoxesTitlesAndTextMakeTheQueries) {
  auto upper = [](const std::string& key) {
    if (key == "Sst") return std::string();  // a profile without the key
    std::string name = key;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  };
  struct Case {
    std::string text;
    bool titlesOnly;
    std::vector<size_t> boxes;  // indexes into the table
    std::string condition;
    std::vector<std::string> parts;
    std::string digits;
  };
  const std::vector<Case> cases = {
      {"brake", true, {0, 6}, "desc_op = 'Yes' OR spec = 'Yes'",
       {"(<title> cont \"brake\") in <DESCRIPTION_AND_OPERATION>", "(<title> cont \"brake\") in <SPECIFICATION>"},
       "95"},
      {"brake or clutch", false, {4}, "rem_inst = 'Yes'",
       {"\"brake or clutch\" in <REMOVE>", "\"brake or clutch\" in <INVEHICLE>", "\"brake or clutch\" in <DISASMBL>"},
       "777"},
      {"say \"hi\"", false, {3}, "mant = 'Yes'", {"'say \"hi\"' in <MAINTENANCE>"}, "0"},
      {"it's \"x\"", false, {5, 6}, "spec_tool = 'Yes' OR spec = 'Yes'",
       {"\"it's \"'\"x\"' in <SPECIFICATION>"}, "45"},
      {"pad[", true, {6}, "spec = 'Yes'", {"(<title> cont \"pad[\") in <SPECIFICATION>"}, "5"},
      {"(a) <b> in", false, {}, "desc_op = 'Yes' OR diag_test = 'Yes' OR gen_proc = 'Yes' OR mant = 'Yes' OR "
       "rem_inst = 'Yes' OR spec_tool = 'Yes' OR spec = 'Yes'",
       {"\"(a) <b> in\" in <DESCRIPTION_AND_OPERATION>", "\"(a) <b> in\" in <DIAGNOSTICS>",
        "\"(a) <b> in\" in <GENERAL_PROCEDURES>", "\"(a) <b> in\" in <MAINTENANCE>", "\"(a) <b> in\" in <REMOVE>",
        "\"(a) <b> in\" in <INVEHICLE>", "\"(a) <b> in\" in <DISASMBL>",
        "\"(a) <b> in\" in <SPECIFICATION>"},
       "968077745"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GlobalSearchRequest request;
    request.text = c.text;
    request.titlesOnly = c.titlesOnly;
    for (size_t box : c.boxes) request.ticked[box] = true;
    GlobalFileQuery query = BuildFileQuery(request, upper);
    EXPECT_EQ(query.sql, "SELECT file_name FROM t_file_cont WHERE fk_modl = ? AND (" + c.condition +
                             ") ORDER BY rowid");
    EXPECT_EQ(QueryParts(query.search), c.parts);
    EXPECT_EQ(query.typeDigits, c.digits);
  }
}

TEST_F(TrevikDocSearchTest, SearchFilesListsEachHitByFileAndTitle) {
  StartWithVehicle();
  struct Case {
    bool torque;
    bool titlesOnly;
    std::vector<std::string> titles;
    std::vector<std::string> files;  // one per title
  };
  const std::string pads = File("pads.tree");
  const std::vector<Case> cases = {
      // Every hit lies in the REMOVE block (the sub-steps' PROCSTEP starts with no title): one
      // line named after its title, whichever part finds them. brake.tree holds no "pad".
      {false, false, {"123-1  :  Brake pads"}, {pads}},
      // Titles only: the title holding a hit, in the same block.
      {false, true, {"123-1  :  Brake pads"}, {pads}},
      // torque mode: named and listed alike.
      {true, false, {"123-1  :  Brake pads"}, {pads}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.torque << c.titlesOnly);
    Doc().SetTorqueMode(c.torque);
    const size_t mark = Log().size();
    const FileSearch search{"pad", {"REMOVE", "title"}, c.titlesOnly};
    Doc().SearchFiles({"pads.tree", "brake.tree", "missing.tree", "../pads.tree"}, search);
    EXPECT_EQ(Doc().HitTitles(), c.titles);
    std::vector<std::string> files = c.files;
    const std::vector<std::string> parts = QueryParts(search);
    files.push_back(parts[0] + " or " + parts[1]);
    EXPECT_EQ(Doc().FoundFiles(), files);
    // The text itself is searched, once a file: never a pattern, never inside a query.
    EXPECT_EQ(Lines(mark, "VmFindText ").size(), 2u);
    EXPECT_EQ(Lines(mark, " pad 24").size(), 2u);
    EXPECT_TRUE(Lines(mark, "VmLoadDoc " + data_ + "/pads.tree").empty()) << "outside the folder";
    EXPECT_EQ(Lines(mark, "VmUnloadDoc").size(), 2u) << "each loaded file is unloaded";
    // The files were laid out in the search's own view, off screen, which is gone afterwards.
    const std::vector<std::string> shown = Lines(mark, "VmOpenDocView ");
    ASSERT_EQ(shown.size(), 2u);
    const std::string searchView = shown[0].substr(0, shown[0].find(' ', 14));
    EXPECT_EQ(shown[1].rfind(searchView, 0), 0u) << "one view for the whole search";
    for (int pane = 1; pane <= 3; ++pane) EXPECT_NE(searchView, "VmOpenDocView " + Hex(Pane(pane)));
    EXPECT_EQ(Doc().Views().size(), 3u);
    // The list is modeless: it shows, with the search's results, until its Cancel (at the
    // next idle turn) or the document closes it.
    Doc().RunMatchList();
    EXPECT_TRUE(Doc().MatchListShown());
    EXPECT_EQ(Doc().FoundFiles(), files);
    if (c.torque) {
      QueueClick(kIddMatchList, vm::dlg::kIdCancel);
      Doc().TendMatchList();
    } else {
      Doc().CloseMatchList();
    }
    EXPECT_FALSE(Doc().MatchListShown());
    EXPECT_TRUE(Doc().FoundFiles().empty());
    EXPECT_FALSE(Doc().TorqueMode());
  }
}

TEST_F(TrevikDocSearchTest, GlobalSearchFindsTheWholePhraseAndOpensAHit) {
  StartWithVehicle();
  struct Case {
    std::string text;
    std::vector<std::string> loaded;  // files searched that hold it, opened from the list
  };
  const std::vector<Case> cases = {
      {"brake or clutch", {"phrases.tree"}},
      {"(a)", {"phrases.tree"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QueueGlobal(c.text, false, {kIdcSearchDescOp});
    Queue(kIddMatchList, DialogAction::Kind::SelectIndex, kIdcMatchList, "", 0);
    QueueClick(kIddMatchList, vm::dlg::kIdOk);
    QueueClick(kIddMatchList, vm::dlg::kIdCancel);
    const size_t mark = Log().size();
    ASSERT_TRUE(Frame().OnCommand(kIdGlobalSearch));
    EXPECT_EQ(dialogs_.Left(), 0u);
    EXPECT_TRUE(dialogs_.Failures().empty());
    // The document pane opened the hit's file and marked the text in it.
    EXPECT_FALSE(Lines(mark, "VmOpenDocView " + Hex(Pane(3)) + " ").empty());
    EXPECT_EQ(Doc().CurrentFile(), File(c.loaded[0]));
    EXPECT_EQ(Lines(mark, "VmFindText " + Hex(Pane(3)) + " " + c.text + " 24").size(), 1u);
  }
  EXPECT_TRUE(BoxTexts().empty());

  // Only the file with the whole phrase is a hit: brake.tree holds "brake", "a" and "side".
  for (const std::string text : {"brake or clutch", "(a)", "a) side"}) {
    SCOPED_TRACE(text);
    GlobalSearchRequest request;
    request.text = text;
    request.ticked[0] = true;
    GlobalFileQuery query = BuildFileQuery(request, [](const std::string&) { return "PARA"; });
    Doc().SearchFiles({"phrases.tree", "brake.tree"}, query.search);
    EXPECT_EQ(Doc().FoundFiles(), (std::vector<std::string>{File("phrases.tree"), QueryParts(query.search)[0]}));
    Doc().ClearSearchResults();
  }
}

// The progress box names each file; its Cancel stops before the next file: what was found is
// listed, and a search stopped before it found anything says no "No Matches".
TEST_F(TrevikDocSearchTest, CancelStopsTheSearchBeforeTheNextFile) {
  StartWithVehicle();
  Queue(kIddSearchProgress, DialogAction::Kind::Wait, kIdcProgressFile, "Searching file 2 of 3");
  QueueClick(kIddSearchProgress, vm::dlg::kIdCancel);
  size_t mark = Log().size();
  EXPECT_FALSE(Doc().SearchFiles({"pads.tree", "brake.tree", "phrases.tree"}, FileSearch{"a", {"REMOVE", "SPEC"}}));
  EXPECT_TRUE(dialogs_.Failures().empty());
  EXPECT_EQ(Doc().HitTitles(), std::vector<std::string>{"123-1  :  Brake pads"});
  EXPECT_EQ(Lines(mark, "VmLoadDoc ").size(), 1u);
  Doc().RunMatchList();

  QueueGlobal("pad", false, {});
  QueueClick(kIddSearchProgress, vm::dlg::kIdCancel);
  QueueClick(kIddGlobalSearch, vm::dlg::kIdCancel);
  mark = Log().size();
  ASSERT_TRUE(Frame().OnCommand(kIdGlobalSearch));
  EXPECT_EQ(dialogs_.Left(), 0u);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(Lines(mark, "VmLoadDoc " + File("pads.tree")).empty());
}

TEST_F(TrevikDocSearchTest, GlobalSearchMessagesAndTheDocumentType) {
  StartWithVehicle();
  struct Case {
    std::string text;
    std::vector<unsigned> boxes;
    std::vector<std::string> boxTexts;
    int docType;  // after the match list is cancelled (-1: no list)
  };
  const std::vector<Case> cases = {
      {"", {}, {"Error13:No search string entered"}, -1},
      // The files the database lists that could not be opened are named: "No Matches" is not
      // "not searched". A name outside the data folder is named as the database gives it.
      {"zzz", {}, {"Error14:No Matches found for <zzz>\nNot searched, cannot be opened: ../links.tree\n"
                   "Not searched, cannot be opened: " + File("missing.tree") + "\n"
                   "Not searched, cannot be opened: ../pads.tree"}, -1},
      {"pad", {kIdcSearchMaintenance}, {"Error6:No files found which contained <pad>"}, -1},
      {"pad", {kIdcSearchRemoveInstall}, {}, 0},
      // pads.tree, a specifications file, holds the text in titles but in no SPEC element.
      {"pad", {kIdcSearchSpecifications}, {"Error14:No Matches found for <pad>"}, -1},
      {"brake", {kIdcSearchSpecifications}, {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QueueGlobal(c.text, true, c.boxes);
    // A message goes back to the dialog, which is cancelled then; a list is cancelled.
    if (c.docType < 0)
      QueueClick(kIddGlobalSearch, vm::dlg::kIdCancel);
    else
      QueueClick(kIddMatchList, vm::dlg::kIdCancel);
    const size_t boxMark = boxes_.Boxes().size();
    Doc().SetDocType(7);
    ASSERT_TRUE(Frame().OnCommand(kIdGlobalSearch));
    EXPECT_EQ(dialogs_.Left(), 0u);
    EXPECT_TRUE(dialogs_.Failures().empty());
    EXPECT_EQ(BoxTexts(boxMark), c.boxTexts);
    if (c.docType >= 0) {
      EXPECT_EQ(Doc().DocType(), c.docType);
    }
  }
}

// The count field never shows the first digits of a larger count.
TEST(LocalSearchCountTest, TheWholeCountOrItsLimitWithAPlus) {
  const std::pair<long, const char*> cases[] = {
      {0, "0"}, {12345, "12345"}, {99999, "99999"}, {100000, "99999+"}, {123456, "99999+"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(MatchCountText(count), text) << count;
}

TEST_F(TrevikDocSearchTest, LocalSearchCountsStepsAndClearsTheSelection) {
  StartWithVehicle();
  Show("pads.tree");
  CTrevikDoc::OnEngineSelChange(Pane(3), VM_EV_SELECTION_STATE, 1, 0, 0);
  Queue(kIddLocalSearch, DialogAction::Kind::Type, kIdcLocalText, "PAD");
  QueueClick(kIddLocalSearch, vm::dlg::kIdOk);
  Queue(kIddLocalSearch, DialogAction::Kind::Wait, kIdcLocalCount, "3");
  Queue(kIddLocalSearch, DialogAction::Kind::Check, kIdcLocalMatchCase, "", 1);
  QueueClick(kIddLocalSearch, vm::dlg::kIdOk);
  Queue(kIddLocalSearch, DialogAction::Kind::Wait, kIdcLocalCount, "0");
  for (unsigned step : {kIdcLocalFirst, kIdcLocalPrevious, kIdcLocalNext, kIdcLocalLast})
    QueueClick(kIddLocalSearch, static_cast<int>(step));
  QueueClick(kIddLocalSearch, vm::dlg::kIdCancel);
  const size_t mark = Log().size();
  ASSERT_TRUE(Frame().OnCommand(kIdLocalSearch));
  EXPECT_TRUE(dialogs_.Failures().empty()) << dialogs_.Failures().front();
  const std::string pane = Hex(Pane(3));
  EXPECT_EQ(Lines(mark, "VmFindText "),
            (std::vector<std::string>{"VmFindText " + pane + " PAD 8", "VmFindText " + pane + " PAD 9"}));
  std::vector<std::string> commands;
  for (const std::string& line : Lines(mark, "VmViewCommand " + pane)) commands.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(commands, (std::vector<std::string>{"6", "7", "8", "9"}));
  EXPECT_EQ(Lines(mark, "VmClearSelection " + pane).size(), 1u);
}

TEST_F(TrevikDocSearchTest, SroAndTorqueSearches) {
  StartWithVehicle();
  // SRO: an unknown number is reported and asked again; a known one opens its file.
  Queue(kIddSroSearch, DialogAction::Kind::Type, kIdcSearchEntry, "99' OR '1'='1");
  QueueClick(kIddSroSearch, vm::dlg::kIdOk);
  Queue(kIddSroSearch, DialogAction::Kind::Type, kIdcSearchEntry, "12.34.56");
  QueueClick(kIddSroSearch, vm::dlg::kIdOk);
  ASSERT_TRUE(Frame().OnCommand(kIdSroSearch));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error11:Invalid SRO number 99' OR '1'='1"});
  EXPECT_EQ(Doc().CurrentFile(), File("brakes.tree"));

  // Torque: an empty name asks again; a name found nowhere, or only outside SPEC elements, is
  // reported; a found one lists its file with the torque label and makes the type a
  // specification.
  const size_t boxMark = boxes_.Boxes().size();
  Queue(kIddTorqueSearch, DialogAction::Kind::Type, kIdcSearchEntry, "");
  QueueClick(kIddTorqueSearch, vm::dlg::kIdOk);
  Queue(kIddTorqueSearch, DialogAction::Kind::Type, kIdcSearchEntry, "caliper");
  QueueClick(kIddTorqueSearch, vm::dlg::kIdOk);
  Queue(kIddTorqueSearch, DialogAction::Kind::Type, kIdcSearchEntry, "Pads");
  QueueClick(kIddTorqueSearch, vm::dlg::kIdOk);
  Queue(kIddTorqueSearch, DialogAction::Kind::Type, kIdcSearchEntry, "A Side");
  QueueClick(kIddTorqueSearch, vm::dlg::kIdOk);
  Queue(kIddMatchList, DialogAction::Kind::SelectIndex, kIdcMatchList, "", 0);
  QueueClick(kIddMatchList, vm::dlg::kIdOk);
  QueueClick(kIddMatchList, vm::dlg::kIdCancel);
  const size_t mark = Log().size();
  ASSERT_TRUE(Frame().OnCommand(kIdTorqueSearch));
  EXPECT_EQ(dialogs_.Left(), 0u);
  EXPECT_TRUE(dialogs_.Failures().empty());
  EXPECT_EQ(BoxTexts(boxMark), (std::vector<std::string>{"Error6:No files found which contained <caliper>",
                                                         "Error6:No files found which contained <Pads>"}));
  EXPECT_EQ(Doc().CurrentFile(), File("brake.tree"));
  EXPECT_FALSE(Lines(mark, "VmFindText " + Hex(Pane(3)) + " A Side 24").empty());
}

TEST_F(TrevikDocSearchTest, AnUnreadableFileTableIsReported) {
  std::string database = kLinksDatabase;
  for (std::string::size_type at; (at = database.find("t_file_cont ")) != std::string::npos;)
    database.replace(at, 12, "t_file_kept ");
  std::filesystem::remove(scratch_ / "links.db");
  ASSERT_EQ(vm::afx::BuildDatabase(scratch_ / "links.db", database), "");
  StartWithVehicle();
  QueueGlobal("pad", false, {});
  QueueClick(kIddGlobalSearch, vm::dlg::kIdCancel);
  Queue(kIddTorqueSearch, DialogAction::Kind::Type, kIdcSearchEntry, "bolt");
  QueueClick(kIddTorqueSearch, vm::dlg::kIdOk);
  ASSERT_TRUE(Frame().OnCommand(kIdGlobalSearch));
  ASSERT_TRUE(Frame().OnCommand(kIdTorqueSearch));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error5:Can't read table t_file_cont",
                                                  "Error3:Can't open table t_file_cont"}));
  EXPECT_EQ(dialogs_.Left(), 0u);
}

TEST_F(TrevikDocSearchTest, TorqueSearchWithoutTablesSaysSo) {
  StartWithVehicle();
  ASSERT_TRUE(Doc().SelectVehicleByYear("2000", "VEL"));
  Queue(kIddTorqueSearch, DialogAction::Kind::Type, kIdcSearchEntry, "bolt");
  QueueClick(kIddTorqueSearch, vm::dlg::kIdOk);
  ASSERT_TRUE(Frame().OnCommand(kIdTorqueSearch));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error4:No torque tables available in files"});
}

}  // namespace
}  // namespace trevik::test
