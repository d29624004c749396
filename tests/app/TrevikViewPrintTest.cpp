// The document pane's printing on the engine double: the elements a selection or the visible
// part marks, the print job stepped to each page, whole prints to the PDF printer with their
// header line, and the failures that leave nothing printed and nothing locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineViews.h"
#include "MainFrame.h"
#include "NavigateFixture.h"
#include "PrintRange.h"
#include "TrevikIds.h"
#include "afx/PrintDialog.h"
#include "dlg/DialogScript.h"
#include "dlg/FileChooser.h"
#include "gdi/FontSource.h"
#include "gdi/Gdi.h"
#include "afx/ToolBar.h"
#include "print/PrinterSource.h"
#include "wnd/Messages.h"
#include "wnd/Window.h"
#include "support/CommandOutput.h"
#include "support/EnvOverride.h"
#include "afx/PageSetup.h"

namespace trevik::test {
namespace {

using Lines = std::vector<std::string>;

class PrintTest : public NavigateFixture {
 protected:
  ~PrintTest() override { ::unsetenv("ENGINE_DOUBLE_FAIL_ADD"); ::unsetenv("ENGINE_DOUBLE_PAGES"); }
  CTrevikView& View() { return *dynamic_cast<CTrevikView*>(Doc().GetView(3)); }
  // Prints with the PDF printer into the scratch folder, answering the print dialog.
  void PrintToPdf(bool selection = false) {
    WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
    using Kind = vm::dlg::DialogAction::Kind;
    script_.Queue({vm::afx::kIddPrint, Kind::SelectText, vm::afx::kIdcPrinter, vm::print::kPdfDevice});
    if (selection) script_.Queue({vm::afx::kIddPrint, Kind::Check, vm::afx::kIdcSelection, "", 1});
    script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
    View().OnFilePrint();
  }
  // The elements added to tag sets since the mark, as "NAME:text".
  Lines Added(size_t mark) {
    Lines added;
    for (const std::string& line : Calls(mark, "VmAddToTagSet")) added.push_back(line.substr(line.find(' ') + 1));
    return added;
  }
  std::string PdfText() {
    return vm::test::CommandOutput("pdftotext -layout '" + pdf_ + "' -");
  }
  vm::dlg::DialogScript script_;
  const std::string pdf_ = scratch_ / "printed.pdf";
  // The system's paper, whatever the machine's libpaper says.
  vm::test::EnvOverride paper_{"PAPERSIZE", "a4"};
};

TEST_F(PrintTest, ASelectionMarksTheFewestWholeElementsFromItsStartToItsEnd) {
  StartWithVehicle();
  Show("print.tree");
  struct Case {
    const char* selection;
    Lines added;
  } cases[] = {
      {"5:1", {"PARTS:"}},                 // a REPPART prints with the list around it
      {"7:8", {"PARTS:", "STEP:S1", "PARA:P2"}},  // from a TOOLNUMB's list into a step
      {"18:1", {"EXCHANGE:"}},             // an EXCHANGEPART
      {"20:1", {"EXCHANGE:"}},             // a #PNODE
      {"9:2", {"STEP:S1"}},                // start and end the same
      {"11:4", {"STEP:S2"}},               // the start holds the end
      {"13:4", {"PARA:P2", "STEP:S3"}},    // up to the parent's next sibling
      {"9:9", {"STEP:S1", "STEP:S2", "STEP:S3", "NOTE:N"}},  // across siblings and up to parents
      {"22:6", {"LINK:L1", "LINK:L2"}},    // past the text between two links
  };
  for (const Case& c : cases) {
    ::setenv("ENGINE_DOUBLE_SELECTION", c.selection, 1);
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle tagSet(CallVmNewTagSet(doc.Get()));
    size_t mark = Log().size();
    EXPECT_EQ(CPrintRange(Pane(3), true).MarkNodes(tagSet.Get(), doc.Get()), 1) << c.selection;
    EXPECT_EQ(Calls(mark, "VmAddToTagSet", Hex(tagSet.Get())), c.added) << c.selection;
  }
  ::unsetenv("ENGINE_DOUBLE_SELECTION");
  CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
  CEngineHandle tagSet(CallVmNewTagSet(doc.Get()));
  EXPECT_EQ(CPrintRange(Pane(3), true).MarkNodes(tagSet.Get(), doc.Get()), 0) << "no selection";
}

TEST_F(PrintTest, TheVisiblePartEndsWithAnEndThatHoldsItsStart) {
  StartWithVehicle();
  Show("print.tree");
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), "ROOT DESCENDANT (1 PARA)", "ROOT DESCENDANT (2 STEP)"));
  CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
  CEngineHandle tagSet(CallVmNewTagSet(doc.Get()));
  size_t mark = Log().size();
  EXPECT_EQ(CPrintRange(Pane(3), false).MarkNodes(tagSet.Get(), doc.Get()), 1);
  EXPECT_EQ(Calls(mark, "VmAddToTagSet", Hex(tagSet.Get())), Lines{"STEP:S2"});
}

TEST_F(PrintTest, AMissingStartOrEndOrARefusedElementStopsTheMarking) {
  StartWithVehicle();
  Show("print.tree");
  struct Case {
    const char* selection;
    const char* refused;  // an element name the tag set refuses
    int code;
  } cases[] = {{"99:1", "", 102}, {"17:50", "", 103}, {"9:2", "STEP", 104}, {"13:4", "STEP", 104}};
  for (const Case& c : cases) {
    ::setenv("ENGINE_DOUBLE_SELECTION", c.selection, 1);
    ::setenv("ENGINE_DOUBLE_FAIL_ADD", c.refused, 1);
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle tagSet(CallVmNewTagSet(doc.Get()));
    try {
      CPrintRange(Pane(3), true).MarkNodes(tagSet.Get(), doc.Get());
      ADD_FAILURE() << c.selection << " marked";
    } catch (const CPrintException& failure) {
      EXPECT_EQ(failure.Code(), c.code) << c.selection;
    }
  }
  Doc().ReleaseHandles();
  EXPECT_EQ(ExitAnsweringYes(), 0);
  EXPECT_EQ(Log().end()[-2], "locked 0");
}

TEST_F(PrintTest, TheJobStepsForwardPageByPageAndBackToTheFirstAtOnce) {
  StartWithVehicle();
  Show("print.tree");
  vm::gdi::HDC dc = vm::gdi::CreatePdfDC((scratch_ / "steps.pdf").c_str(), 595, 842, 600);
  ASSERT_TRUE(dc);
  vm::afx::PrintInfo info;
  View().OnBeginPrinting(dc, info);
  ASSERT_NE(View().Job(), 0u);
  EXPECT_EQ(info.maxPage, 5);
  struct Case {
    int page;
    Lines steps;
  } cases[] = {
      {5, {"4", "4", "4", "4"}}, {1, {"0"}}, {1, {}}, {5, {"4", "4", "4", "4"}}, {3, {"1", "1"}},
      {7, {"4", "4", "4"}},  // the job has no page 6: it stays on page 5
  };
  for (const Case& c : cases) {
    info.currentPage = c.page;
    size_t mark = Log().size();
    View().OnPrepareDC(dc, &info);
    Lines steps;
    for (const std::string& line : Calls(mark, "VmPrintJobStep")) steps.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(steps, c.steps) << c.page;
  }
  EXPECT_EQ(View().JobPage(), 5);
  View().OnEndPrinting(dc, info);
  EXPECT_EQ(View().Job(), 0u);
  vm::gdi::DeleteDC(dc);
}

TEST_F(PrintTest, ADocumentPrintsEveryPageUnderItsHeaderLine) {
  StartWithVehicle();
  Show("section.tree");
  size_t mark = Log().size();
  PrintToPdf();
  EXPECT_EQ(View().HeaderText(), "2001 Orla Wagon - Front Brake Pads - 10-1");
  EXPECT_EQ(Calls(mark, "VmAddToTagSet").size(), 2u) << "the title and the whole document";
  Lines jobs = Calls(mark, "VmBeginPrintJob");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].find(" 53 dc 600 600 4958 7016 = "), std::string::npos) << jobs[0];
  EXPECT_EQ(Calls(mark, "VmPrintJobPage").size(), 5u);
  EXPECT_EQ(Calls(mark, "VmEndPrintJob").size(), 1u);
  const std::string text = PdfText();
  size_t headers = 0;
  for (size_t at = 0; (at = text.find("2001 Orla Wagon - Front Brake Pads - 10-1", at)) != std::string::npos; ++at)
    ++headers;
  EXPECT_EQ(headers, 5u) << text;
}

// A title of 289 characters: the header line keeps the vehicle, the title's start up to a whole word
// with "...", and the location whole, inside half-inch margins on every page. A family the print
// replaced for being installed only as Type 1 is said in a box, as the command-line print says it,
// once.
TEST_F(PrintTest, AHeaderLongerThanItsLineIsShortenedInsideTheMargins) {
  StartWithVehicle();
  const std::string title =
      "Removal and installation of the front brake caliper, the caliper guide pins and their boots, the "
      "brake pads and the antirattle springs, with the inspection of the brake disc for runout and "
      "thickness variation and the bleeding of the hydraulic system after the guide pin bolts are "
      "tightened";
  ASSERT_EQ(title.size(), 289u);
  {
    std::ofstream tree(File("long-title.tree"));
    tree << "SERVINFO\n  TITLE | " << title << "\n  SYSTEM SYSNO=1\n    GROUP GRPNO=0\n      SECTION SECTNO=1\n"
         << "        PARA | Lift the vehicle\n";
  }
  Show("long-title.tree");
  vm::gdi::NoteType1Replacement("Trevik Type One Family", "DejaVu Sans");
  boxes_.Answer(vm::sys::kIdOk);
  PrintToPdf();
  const std::string boxes = vm::test::CommandOutput("pdftotext -bbox '" + pdf_ + "' -");
  struct Word {
    double left, top, right;
    std::string text;
  };
  std::vector<std::vector<Word>> heads;
  for (size_t at = boxes.find("<page "); at != std::string::npos; at = boxes.find("<page ", at + 1)) {
    heads.emplace_back();
    const size_t end = boxes.find("</page>", at);
    for (size_t word = boxes.find("<word ", at); word < end; word = boxes.find("<word ", word + 1)) {
      auto number = [&](const char* key) { return std::atof(boxes.c_str() + boxes.find(key, word) + std::strlen(key)); };
      const size_t text = boxes.find('>', word) + 1;
      if (number("yMax=\"") > 40) continue;
      heads.back().push_back({number("xMin=\""), number("yMin=\""), number("xMax=\""),
                              boxes.substr(text, boxes.find('<', text) - text)});
    }
  }
  ASSERT_GE(heads.size(), 1u);
  for (const std::vector<Word>& head : heads) {
    ASSERT_GE(head.size(), 4u);
    EXPECT_EQ(head.front().text, "2001");
    EXPECT_EQ(head.back().text, "10-1");
    int ellipses = 0;
    for (const Word& word : head) {
      EXPECT_GE(word.left, 36 - 0.5) << word.text;
      EXPECT_LE(word.right, 595 - 36 + 0.5) << word.text;
      ellipses += word.text.ends_with("...");
    }
    EXPECT_EQ(ellipses, 1);
  }
  size_t said = 0;
  for (const auto& box : boxes_.Boxes())
    said += box.text.find("the font family \"Trevik Type One Family\" is installed only as Type 1 files") != std::string::npos;
  EXPECT_EQ(said, 1u);
  // A second print says nothing more of it.
  boxes_.Answer(vm::sys::kIdYes);  // the PDF file is replaced
  PrintToPdf();
  said = 0;
  for (const auto& box : boxes_.Boxes()) said += box.text.find("Trevik Type One Family") != std::string::npos;
  EXPECT_EQ(said, 1u);
}

// The print dialog's Setup button opens the page setup; what it chooses is the paper of this print
// and, kept in the profile, of the next one.
TEST_F(PrintTest, ThePageSetupChoosesPaperAndOrientationForThisPrintAndTheNext) {
  StartWithVehicle();
  Show("section.tree");
  WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
  using Kind = vm::dlg::DialogAction::Kind;
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::afx::kIdcSetup, ""});
  script_.Queue({vm::afx::kIddPageSetup, Kind::SelectText, vm::afx::kIdcPaper, "Letter"});
  script_.Queue({vm::afx::kIddPageSetup, Kind::SelectText, vm::afx::kIdcOrientation, "Landscape"});
  script_.Queue({vm::afx::kIddPageSetup, Kind::Click, vm::dlg::kIdOk, ""});
  script_.Queue({vm::afx::kIddPrint, Kind::SelectText, vm::afx::kIdcPrinter, vm::print::kPdfDevice});
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
  size_t mark = Log().size();
  View().OnFilePrint();
  Lines jobs = Calls(mark, "VmBeginPrintJob");
  ASSERT_EQ(jobs.size(), 1u);
  // Letter across: 11 by 8.5 inches at 600 dpi.
  EXPECT_NE(jobs[0].find(" dc 600 600 6600 5100 = "), std::string::npos) << jobs[0];
  EXPECT_NE(vm::test::CommandOutput("pdfinfo '" + pdf_ + "'").find("792 x 612 pts"), std::string::npos);
  const vm::afx::PageSetup kept = vm::afx::ProfilePageSetup();
  EXPECT_EQ(kept.paper, "Letter");
  EXPECT_TRUE(kept.landscape);

  // The next print takes the kept choice without being asked; the same file is replaced after
  // its question.
  script_.Queue({vm::afx::kIddPrint, Kind::SelectText, vm::afx::kIdcPrinter, vm::print::kPdfDevice});
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
  boxes_.Answer(vm::sys::kIdYes);
  mark = Log().size();
  View().OnFilePrint();
  EXPECT_EQ(boxes_.AnswersLeft(), 0u);
  jobs = Calls(mark, "VmBeginPrintJob");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(jobs[0].find(" dc 600 600 6600 5100 = "), std::string::npos) << jobs[0];
}

TEST_F(PrintTest, WithoutADocumentOnePageCarriesTheHeaderAlone) {
  StartWithVehicle();
  size_t mark = Log().size();
  PrintToPdf();
  EXPECT_EQ(Calls(mark, "VmNewTagSet"), Lines{});
  EXPECT_EQ(Calls(mark, "VmBeginPrintJob"), Lines{});
  EXPECT_EQ(View().Job(), 0u);
  const std::string text = PdfText();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << "one page";
  EXPECT_NE(text.find("2001 Orla Wagon"), std::string::npos) << text;
}

TEST_F(PrintTest, PrintViewAndSelectionMarkTheirPartAfterTheTitle) {
  StartWithVehicle();
  Show("print.tree");
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), "ROOT DESCENDANT (1 STEP)", "ROOT DESCENDANT (3 STEP)"));
  WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
  using Kind = vm::dlg::DialogAction::Kind;
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
  size_t mark = Log().size();
  Frame().ActivatePane(1);  // the document hands the command to the document pane
  EXPECT_TRUE(Frame().OnCommand(kIdPrintView));
  EXPECT_EQ(Added(mark), (Lines{"STEP:S1", "STEP:S2", "STEP:S3", "TITLE:Title"}));
  // A visible part from the title on: the set holds the title already, and that is no failure.
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), "ROOT DESCENDANT (1 TITLE)", "ROOT DESCENDANT (1 STEP)"));
  std::filesystem::remove(pdf_);  // each print to a file not there yet
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
  const size_t boxes = boxes_.Boxes().size();
  mark = Log().size();
  EXPECT_TRUE(Frame().OnCommand(kIdPrintView));
  EXPECT_EQ(Added(mark), (Lines{"TITLE:Title", "PARTS:", "STEP:S1", "TITLE:Title"}));
  EXPECT_EQ(Calls(mark, "VmBeginPrintJob").size(), 1u);
  EXPECT_EQ(boxes_.Boxes().size(), boxes) << "nothing failed";
  // A selection: the dialog starts with Selection chosen; the print-view request was used up.
  ::setenv("ENGINE_DOUBLE_SELECTION", "9:2", 1);
  std::filesystem::remove(pdf_);
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
  mark = Log().size();
  EXPECT_TRUE(Frame().OnCommand(kIdPrintDocument));
  EXPECT_EQ(Added(mark), (Lines{"STEP:S1", "TITLE:Title"}));
  ::unsetenv("ENGINE_DOUBLE_SELECTION");
  EXPECT_TRUE(std::filesystem::exists(pdf_));
}

// Without a TITLE after the root, a Print View prints its visible part alone (the handle that
// found no title still stands on the root, which would have printed the whole document).
TEST_F(PrintTest, PrintViewWithoutATitlePrintsItsPartAlone) {
  StartWithVehicle();
  Show("untitled.tree");
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), "ROOT DESCENDANT (1 STEP)", "ROOT DESCENDANT (2 STEP)"));
  WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
  using Kind = vm::dlg::DialogAction::Kind;
  script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
  size_t mark = Log().size();
  Frame().ActivatePane(1);
  EXPECT_TRUE(Frame().OnCommand(kIdPrintView));
  EXPECT_EQ(Added(mark), (Lines{"STEP:S1", "STEP:S2"}));
  EXPECT_EQ(Calls(mark, "VmBeginPrintJob").size(), 1u);
}

// A Print View or Print Graphic cancelled in the print dialog is not left waiting for the next
// print: File Print after it prints the whole document.
TEST_F(PrintTest, ACancelledViewOrFigurePrintLeavesTheNextPrintWhole) {
  StartWithVehicle();
  Show("section.tree");
  CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
  CEngineHandle entity(CallVmFindDocEnt(doc.Get(), "fig1"));
  ASSERT_TRUE(CallVmShowGraphic(Pane(2), entity.Get(), 256, 0, 0, 0));
  ASSERT_TRUE(EngineDoubleSetVisible(Pane(3), "ROOT DESCENDANT (1 PARA)", "ROOT DESCENDANT (1 PARA)"));
  WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
  using Kind = vm::dlg::DialogAction::Kind;
  for (unsigned command : {kIdPrintView, kIdPrintGraphic}) {
    Frame().ActivatePane(1);
    script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdCancel, ""});
    size_t mark = Log().size();
    EXPECT_TRUE(Frame().OnCommand(command));
    EXPECT_EQ(Calls(mark, "VmBeginPrintJob"), Lines{}) << "cancelled";
    Frame().ActivatePane(1);
    std::filesystem::remove(pdf_);  // each print to a file not there yet
    script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
    mark = Log().size();
    EXPECT_TRUE(Frame().OnCommand(kIdPrintDocument));
    EXPECT_EQ(Calls(mark, "VmLoadDocText"), Lines{}) << command;
    EXPECT_EQ(Added(mark), (Lines{"SERVINFO:", "TITLE:Front Brake Pads"})) << command;
  }
}

TEST_F(PrintTest, AFailedMarkingPrintsNothingAndLocksNothing) {
  StartWithVehicle();
  Show("print.tree");
  ::setenv("ENGINE_DOUBLE_SELECTION", "13:4", 1);
  ::setenv("ENGINE_DOUBLE_FAIL_ADD", "STEP", 1);
  const size_t boxes = boxes_.Boxes().size();
  size_t mark = Log().size();
  PrintToPdf(true);
  ::unsetenv("ENGINE_DOUBLE_SELECTION");
  EXPECT_EQ(Calls(mark, "VmBeginPrintJob"), Lines{}) << "no job over a half-marked set";
  EXPECT_FALSE(std::filesystem::exists(pdf_));
  ASSERT_EQ(boxes_.Boxes().size(), boxes + 1);
  EXPECT_EQ(boxes_.Boxes().back().text, "Printing failed: an element could not be marked for printing");
  Doc().ReleaseHandles();
  EXPECT_EQ(ExitAnsweringYes(), 0);
  EXPECT_EQ(Log().end()[-2], "locked 0");
}

TEST_F(PrintTest, AFigurePrintsFromItsWrapperAndAnUnloadableOneGetsTheHeaderOnly) {
  StartWithVehicle();
  ::setenv("ENGINE_DOUBLE_PAGES", "1", 1);
  struct Case {
    const char* file;
    bool loads;  // the wrapper document
    size_t jobs;
  } cases[] = {{"section.tree", true, 1}, {"section.tree", false, 0}};
  for (const Case& c : cases) {
    if (!c.loads) ::setenv("ENGINE_DOUBLE_FAIL_TEXT", "1", 1);
    Show(c.file);
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle entity(CallVmFindDocEnt(doc.Get(), "fig1"));
    ASSERT_TRUE(CallVmShowGraphic(Pane(2), entity.Get(), 256, 0, 0, 0));
    EXPECT_TRUE(Frame().MenuEntryOf(kIdPrintGraphic).enabled);
    std::filesystem::remove(pdf_);
    size_t mark = Log().size();
    WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
    using Kind = vm::dlg::DialogAction::Kind;
    script_.Queue({vm::afx::kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
    EXPECT_TRUE(Frame().OnCommand(kIdPrintGraphic));
    EXPECT_EQ(Calls(mark, "VmLoadDocText").size(), 1u) << c.file;
    EXPECT_EQ(Calls(mark, "VmBeginPrintJob").size(), c.jobs) << c.file;
    EXPECT_EQ(Calls(mark, "VmPrintJobPage").size(), c.jobs) << c.file;
    EXPECT_EQ(Calls(mark, "VmNewTagSet"), Lines{}) << "a figure prints without a tag set";
    EXPECT_NE(PdfText().find("2001 Orla Wagon - Front Brake Pads - 10-1"), std::string::npos) << c.file;
    ::unsetenv("ENGINE_DOUBLE_FAIL_TEXT");
  }
  CloseWindowView(Pane(2));
  EXPECT_FALSE(Frame().MenuEntryOf(kIdPrintGraphic).enabled) << "no figure shown";
}

// The print dialog names the PDF printer's file: the profile's at first; a typed name or one
// chosen in the file chooser is where the PDF goes, and the status bar says so.
TEST_F(PrintTest, ThePrintDialogNamesThePdfFileAndTakesAnother) {
  StartWithVehicle();
  Show("brakes.tree");
  WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
  const std::string typed = scratch_ / "typed.pdf";
  const std::string chosen = scratch_ / "chosen.pdf";
  using Kind = vm::dlg::DialogAction::Kind;
  using vm::afx::kIddPrint;
  struct Case {
    const char* what;
    std::vector<vm::dlg::DialogAction> actions;  // before OK
    std::string written;
  } cases[] = {
      {"as it opens", {{kIddPrint, Kind::Wait, vm::afx::kIdcPdfFile, pdf_}}, pdf_},
      {"typed", {{kIddPrint, Kind::Type, vm::afx::kIdcPdfFile, typed}}, typed},
      {"chosen",
       {{kIddPrint, Kind::Click, vm::afx::kIdcPdfBrowse, ""},
        {0, Kind::Type, vm::dlg::kIdOk, chosen, -1, vm::dlg::kFileSaveName},
        {0, Kind::Click, vm::dlg::kIdOk, "", -1, vm::dlg::kFileSaveName},
        {kIddPrint, Kind::Wait, vm::afx::kIdcPdfFile, chosen}},
       chosen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const vm::dlg::DialogAction& action : c.actions) script_.Queue(action);
    script_.Queue({kIddPrint, Kind::Click, vm::dlg::kIdOk, ""});
    View().OnFilePrint();
    EXPECT_TRUE(std::filesystem::exists(c.written));
    EXPECT_EQ(Frame().GetStatusBar()->Panes()[0].text, "PDF written to " + c.written);
  }
  EXPECT_EQ(script_.Failures(), Lines{});
  EXPECT_EQ(script_.Left(), 0u);
}

// A file that is there is replaced only when the user says so; No leaves the dialog open for
// another name. The file chooser's own question is not asked twice, and a folder is refused.
TEST_F(PrintTest, ThePrintDialogAsksBeforeItReplacesAFile) {
  StartWithVehicle();
  Show("brakes.tree");
  WriteProfile("BaseValue=12\n[Print]\nPdfFile=" + pdf_ + "\n");
  const std::string earlier = "%PDF-1.4 the section printed before\n";
  const std::string other = scratch_ / "other.pdf";
  const std::string typed = scratch_ / "typed.pdf";
  const std::string fresh = scratch_ / "fresh.pdf";
  const std::string chosen = scratch_ / "chosen.pdf";
  const std::string folder = scratch_ / "folder.pdf";
  std::filesystem::create_directory(folder);
  const std::string missing = scratch_ / "nowhere/missing.pdf";
  auto replace = [](const std::string& path) { return path + " already exists.\nDo you want to replace it?"; };
  using Kind = vm::dlg::DialogAction::Kind;
  using vm::afx::kIddPrint;
  using vm::afx::kIdcPdfFile;
  using vm::dlg::kFileSaveName;
  using vm::dlg::kIdOk;
  struct Case {
    const char* what;
    std::string file;                            // there before with `earlier` unless fresh or the folder
    std::vector<vm::dlg::DialogAction> before;   // before OK
    std::vector<int> answers;                    // to the message boxes
    Lines asked;                                 // the message boxes' texts
    std::vector<vm::dlg::DialogAction> after;    // after OK, in the dialog still open
    bool replaced;                               // the file holds a new PDF
    std::string written;                         // the status bar's file; empty: nothing printed
  } cases[] = {
      {"the name shown, No, then another",
       pdf_, {}, {vm::sys::kIdNo}, {replace(pdf_)},
       {{kIddPrint, Kind::Wait, kIdcPdfFile, pdf_}, {kIddPrint, Kind::Type, kIdcPdfFile, other},
        {kIddPrint, Kind::Click, kIdOk, ""}},
       false, other},
      {"typed, No, then Cancel",
       typed, {{kIddPrint, Kind::Type, kIdcPdfFile, typed}}, {vm::sys::kIdNo}, {replace(typed)},
       {{kIddPrint, Kind::Click, vm::dlg::kIdCancel, ""}}, false, ""},
      {"typed, Yes", typed, {{kIddPrint, Kind::Type, kIdcPdfFile, typed}}, {vm::sys::kIdYes}, {replace(typed)}, {},
       true, typed},
      {"a new name", fresh, {{kIddPrint, Kind::Type, kIdcPdfFile, fresh}}, {}, {}, {}, true, fresh},
      {"chosen, the chooser asked",
       chosen,
       {{kIddPrint, Kind::Click, vm::afx::kIdcPdfBrowse, ""},
        {0, Kind::Type, kIdOk, chosen, -1, kFileSaveName},
        {0, Kind::Click, kIdOk, "", -1, kFileSaveName},
        {0, Kind::Click, kIdOk, "", -1, kFileSaveName}},
       {}, {}, {}, true, chosen},
      {"a folder",
       folder, {{kIddPrint, Kind::Type, kIdcPdfFile, folder}}, {vm::sys::kIdOk},
       {folder + " is a folder.\nType the name of a file for the PDF."},
       {{kIddPrint, Kind::Wait, kIdcPdfFile, folder}, {kIddPrint, Kind::Click, vm::dlg::kIdCancel, ""}}, false, ""},
      {"a folder that is not there",
       missing, {{kIddPrint, Kind::Type, kIdcPdfFile, missing}}, {vm::sys::kIdOk},
       {"There is no folder " + (scratch_ / "nowhere") + ".\nType the name of a file in a folder that exists."},
       {{kIddPrint, Kind::Wait, kIdcPdfFile, missing}, {kIddPrint, Kind::Click, vm::dlg::kIdCancel, ""}}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file != fresh && c.file != folder && c.file != missing) scratch_.WriteFile(std::filesystem::path(c.file).filename().string(), earlier);
    std::filesystem::remove(other);
    Frame().ShowMessageText("");
    const std::string idle = Frame().GetStatusBar()->Panes()[0].text;
    const size_t boxes = boxes_.Boxes().size();
    for (int answer : c.answers) boxes_.Answer(answer);
    for (const vm::dlg::DialogAction& action : c.before) script_.Queue(action);
    script_.Queue({kIddPrint, Kind::Click, kIdOk, ""});
    for (const vm::dlg::DialogAction& action : c.after) script_.Queue(action);
    View().OnFilePrint();
    Lines asked;
    for (size_t i = boxes; i < boxes_.Boxes().size(); ++i) asked.push_back(boxes_.Boxes()[i].text);
    EXPECT_EQ(asked, c.asked);
    for (size_t i = boxes; i < boxes_.Boxes().size() && i - boxes < c.answers.size(); ++i)
      EXPECT_EQ(boxes_.Boxes()[i].style & 0xF0u, c.answers[i - boxes] == vm::sys::kIdOk ? vm::sys::kMbIconError : vm::sys::kMbIconWarning);
    EXPECT_EQ(script_.Left(), 0u) << "the dialog ended early";
    EXPECT_EQ(boxes_.AnswersLeft(), 0u);
    if (c.file == folder) {
      EXPECT_TRUE(std::filesystem::is_directory(folder));
      EXPECT_TRUE(std::filesystem::is_empty(folder));
    } else if (c.file == missing) {
      EXPECT_FALSE(std::filesystem::exists(scratch_ / "nowhere"));
    } else if (c.replaced) {
      const std::string now = vm::test::ReadWholeFile(c.file);
      EXPECT_EQ(now.rfind("%PDF", 0), 0u);
      EXPECT_TRUE(now != earlier) << "replaced";
    } else {
      EXPECT_TRUE(vm::test::ReadWholeFile(c.file) == earlier) << "kept byte for byte";
    }
    EXPECT_EQ(Frame().GetStatusBar()->Panes()[0].text, c.written.empty() ? idle : "PDF written to " + c.written);
    if (c.written == other) {
      EXPECT_TRUE(std::filesystem::exists(other));
    }
  }
  EXPECT_EQ(std::count(script_.Seen().begin(), script_.Seen().end(), std::string(kFileSaveName) + " replace " + chosen + "?"), 1)
      << "the chooser asked once";
  EXPECT_EQ(script_.Failures(), Lines{});
  EXPECT_EQ(boxes_.Unexpected(), 0);
}

TEST_F(PrintTest, ADoubleClickOpensAFigureOrMakesAStepCurrent) {
  StartWithVehicle();
  Show("brakes.tree");
  auto doubleClick = [&](const char* ladder) {
    ::setenv("ENGINE_DOUBLE_AT_POINT", ladder, 1);
    vm::wnd::SendMessage(static_cast<vm::wnd::WindowHandle>(Pane(3)), vm::wnd::kWmLButtonDblClk,
                         vm::wnd::kMkLButton, vm::wnd::MakePointParam(40, 50));
    ::unsetenv("ENGINE_DOUBLE_AT_POINT");
  };
  auto hidden = [&](unsigned command) {
    vm::afx::ToolBar* bar = Frame().GetToolBar(kIdrMainFrame);
    return bar->Buttons()[static_cast<size_t>(bar->CommandToIndex(command))].hidden;
  };
  ASSERT_TRUE(hidden(kIdZoom200) && hidden(kIdZoom50));
  doubleClick("ROOT DESCENDANT (1 ILLUS)");
  EXPECT_FALSE(hidden(kIdZoom200));
  EXPECT_FALSE(hidden(kIdZoom50));
  struct Case {
    int type;
    const char* step;  // the current step afterwards
  } cases[] = {{5, "none"}, {7, "STEPGRP:Undo the bolts"}, {8, "STEPGRP:Undo the bolts"},
               {4, "STEPGRP:Undo the bolts"}};
  for (const Case& c : cases) {
    Doc().SetDocType(c.type);
    size_t mark = Log().size();
    doubleClick("ROOT DESCENDANT (1 PARA) FOLLOWING (1 PARA) FOLLOWING (1 PARA)");
    EXPECT_EQ(Describe(Doc().CurrentStep()), c.step) << c.type;
    EXPECT_EQ(Calls(mark, "VmShowGraphic").size(), c.type == 5 ? 0u : 1u) << "the step's figure";
  }
}

}  // namespace
}  // namespace trevik::test
