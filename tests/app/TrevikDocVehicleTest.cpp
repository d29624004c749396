// The document's vehicle side headless on the engine double over the sample database: choosing
// a vehicle in dialog 177, a What's-New link's vehicle, What's New and Service Manuals.
#include <gtest/gtest.h>

#include <filesystem>

#include "TrevikDoc.h"
#include "TrevikFixture.h"
#include "TrevikIds.h"
#include "afx/StatusBar.h"
#include "dlg/DialogScript.h"

namespace trevik::test {
namespace {

using vm::dlg::DialogAction;

// Matches anywhere in the line, so "/nav.sgm " finds a navigator load whichever vehicle folder
// comes before it.
std::vector<std::string> Containing(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

class TrevikDocVehicleTest : public TrevikFixture {
 protected:
  // "Data" comes first in the list because create_directory does not make missing parents. The
  // profile names a start file, so each Start in these tests already loads start.sgm once, which
  // the load counts must allow for.
  TrevikDocVehicleTest() {
    for (const char* folder : {"Data", "Data/OW2001EN", "Data/VC2000EN", "Data/VC2001EN"})
      std::filesystem::create_directory(scratch_ / folder);
    for (const char* file : {"Data/start.sgm", "Data/whatsnew.sgm", "Data/OW2001EN/nav.sgm",
                             "Data/VC2000EN/nav.sgm", "Data/VC2001EN/nav.sgm"})
      scratch_.WriteFile(file, "text");
    // BuildDatabase answers an empty text on success, so a failure prints its message here. It is
    // an EXPECT because ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(vm::afx::BuildDatabase(scratch_ / "sample.db",
                                     vm::test::ReadWholeFile(VM_SAMPLE_SQL)),
              "");
    scratch_.WriteFile("trevik.ini", "[File]\nStartFile=" + data_ + "/start.sgm\nDataPath=" +
                                         data_ + "\nWhatsNew=" + data_ +
                                         "/whatsnew.sgm\n[Database]\nPath=" +
                                         (scratch_ / "sample.db") + "\n");
  }
  CTrevikDoc& Doc() { return *dynamic_cast<CTrevikDoc*>(Frame().CreationDocument()); }
  // Reads the status bar text by indicator id, which must be one the bar holds, since the index is
  // used unchecked.
  std::string Pane(unsigned indicator) {
    vm::afx::StatusBar* bar = Frame().GetStatusBar();
    return bar->Panes()[static_cast<size_t>(bar->CommandToIndex(indicator))].text;
  }
  // Chooses model and year in dialog 177 and presses OK.
  bool Choose(const std::string& model, const std::string& year) {
    // The steps are queued before SelectVehicle because the dialog runs inside that call, which
    // answers once OK has been pressed. Each step names the dialog it is meant for.
    const int dialog = static_cast<int>(kIddModelSelect);
    dialogs_.Queue({dialog, DialogAction::Kind::SelectText, static_cast<int>(kIdcModelList), model, -1});
    dialogs_.Queue({dialog, DialogAction::Kind::SelectText, static_cast<int>(kIdcYearList), year, -1});
    dialogs_.Queue({dialog, DialogAction::Kind::Click, vm::dlg::kIdOk, "", -1});
    return Doc().SelectVehicle("Choose");
  }

  vm::dlg::DialogScript dialogs_;
  const std::string data_ = scratch_ / "Data";
};

TEST_F(TrevikDocVehicleTest, OkOnAVehicleOpensItsNavigatorAndResetsTheRun) {
  ASSERT_TRUE(Start());
  // Puts an entry in the list first, so that finding it empty later proves the choice cleared it.
  app_->AddToRecentFileList(data_ + "/start.sgm");
  ASSERT_TRUE(Choose("Orla Wagon", "2001"));
  EXPECT_EQ(Doc().ModelKey(), "4");
  EXPECT_EQ(Doc().DataFolderPath(), data_ + "/OW2001EN");
  const std::vector<std::string> log = Log();
  EXPECT_EQ(Containing(log, "VmLoadDoc " + data_ + "/OW2001EN/nav.sgm ").size(), 1u);
  // One load comes from start-up and the second from the vehicle choice.
  EXPECT_EQ(Containing(log, "VmLoadDoc " + data_ + "/start.sgm ").size(), 2u);  // reopened
  EXPECT_GT(Frame().RecordedLeftWidth(), 0) << "the panes were laid out";
  EXPECT_EQ(Pane(kIndicatorModel), "Orla Wagon");
  EXPECT_EQ(Pane(kIndicatorYear), "2001");
  EXPECT_TRUE(app_->RecentFiles().empty());
  EXPECT_EQ(Doc().GraphNavigator()->Model(), "OW_2001");
  EXPECT_TRUE(Doc().ServiceManualMode());
  EXPECT_FALSE(Doc().NavigatorAbsent());

  // The Vela Coupe 2001 row spells its navigator NAV.SGM: only the part below the data folder
  // is folded.
  ASSERT_TRUE(Choose("Vela Coupe", "2001"));
  // The folder VC2001EN keeps its capitals while NAV.SGM becomes nav.sgm, which is the name on
  // disk.
  EXPECT_EQ(Containing(Log(), "VmLoadDoc " + data_ + "/VC2001EN/nav.sgm ").size(), 1u);
  EXPECT_TRUE(dialogs_.Failures().empty());
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(TrevikDocVehicleTest, CancelChangesNothing) {
  ASSERT_TRUE(Start());
  dialogs_.Queue({static_cast<int>(kIddModelSelect), DialogAction::Kind::Click, vm::dlg::kIdCancel, "", -1});
  // Taken after start-up, so the start file's own load is not counted against Cancel.
  const size_t before = Log().size();
  // The command counts as handled even though the dialog was cancelled.
  EXPECT_TRUE(Frame().OnCommand(kIdServiceManuals));
  EXPECT_EQ(Doc().ModelKey(), "");
  EXPECT_TRUE(Doc().NavigatorAbsent());
  const std::vector<std::string> log = Log();
  EXPECT_TRUE(Containing({log.begin() + static_cast<long>(before), log.end()}, "VmLoadDoc").empty());
  EXPECT_TRUE(dialogs_.Failures().empty());
}

TEST_F(TrevikDocVehicleTest, SelectVehicleByYearBindsAndKeepsTheShownVehicle) {
  ASSERT_TRUE(Start());
  // Starts from another vehicle, so the first row below is a real change and has a navigator to
  // load.
  ASSERT_TRUE(Doc().SelectVehicleByYear("2000", "VEL"));
  struct Case {
    std::string year, code;
    bool found;
    std::string modelKey;
    size_t navigatorLoads;  // of this step
    int docType;            // after it, from 7
  };
  // The rows run in order and build on each other: the first switches to key 4, the second asks
  // for the same vehicle again, and the last two find nothing and must leave key and type alone.
  // In the last row the whole text is bound as one year value, so its quotes and OR do not act as
  // SQL and no row matches.
  const std::vector<Case> cases = {
      {"2001", "ORL", true, "4", 1, 7},
      {"2001", "ORL", true, "4", 0, 0},  // already shown: only the type resets
      {"1999", "ORL", false, "4", 0, 7},
      {"2000' OR '1'='1", "VEL", false, "4", 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year + " " + c.code);
    // Set to 7 on each turn, so a reset to 0 can be told from a type left untouched.
    Doc().SetDocType(7);
    const size_t before = Log().size();
    EXPECT_EQ(Doc().SelectVehicleByYear(c.year, c.code), c.found);
    EXPECT_EQ(Doc().ModelKey(), c.modelKey);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(Containing({log.begin() + static_cast<long>(before), log.end()}, "/nav.sgm ").size(),
              c.navigatorLoads);
    EXPECT_EQ(Doc().DocType(), c.docType);
  }
  // A vehicle that is not found is reported by the false answer alone, without a box.
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(TrevikDocVehicleTest, WhatsNewShowsItsDocumentAlone) {
  ASSERT_TRUE(Start());
  // A vehicle is chosen first so that the model and year panes have text for What's New to clear.
  ASSERT_TRUE(Choose("Orla Wagon", "2001"));
  EXPECT_TRUE(Frame().OnCommand(kIdWhatsNew));
  EXPECT_EQ(Containing(Log(), "VmLoadDoc " + data_ + "/whatsnew.sgm ").size(), 1u);
  EXPECT_EQ(Pane(kIndicatorModel), "");
  EXPECT_EQ(Pane(kIndicatorYear), "");
  EXPECT_EQ(Frame().Outer().ColumnInfo(0).ideal, 0);
  // With the first column at width 0, the document pane must also be the active view.
  EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(3));
}

TEST_F(TrevikDocVehicleTest, FindFileForLinkUsesTheCurrentVehicleAndType) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Doc().SelectVehicleByYear("2001", "ORL"));
  // The type is set after the vehicle, since selecting a vehicle can reset it to 0.
  Doc().SetDocType(7);
  EXPECT_EQ(Doc().FindFileForLink("10-1", true, true), "brakes.sgm");
  Doc().SetDocType(5);
  // The same link under type 5 finds nothing, so here the type takes part in the search. The next
  // lookup, with both flags false, does find its file under type 5.
  EXPECT_EQ(Doc().FindFileForLink("10-1", true, true), "");
  EXPECT_EQ(Doc().FindFileForLink("101012B", false, false), "brakes.sgm");
  EXPECT_TRUE(boxes_.Boxes().empty());
}

}  // namespace
}  // namespace trevik::test
