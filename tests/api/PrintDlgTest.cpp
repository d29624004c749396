// The print and printer selection dialogs through their exports, played by dialog scripts: the
// selection box on a whole-document view and with a selection, navigators printed in the reverse
// of their list order, the chosen printer taken on OK, and both dialogs drawn by the headless back
// end compared with golden images.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NoPrintQueues.h"
#include "ManualFixture.h"
#include "dlg/DialogBackEnd.h"
#include "dlg/DialogScript.h"
#include "print/PrinterSource.h"
#include "support/FixedFontGuard.h"
#include "support/HookedWindows.h"
#include "../view/DialogPictureCheck.h"
#include "support/CommandOutput.h"
#include "support/EnvOverride.h"

namespace vm {
namespace {

// The PDF's text as pdftotext reads it; empty when it cannot.
std::string PdfText(const std::string& pdf) {
  return test::CommandOutput("pdftotext '" + pdf + "' - 2>/dev/null");
}

class PrintDlgTest : public test::ManualFixture {
 protected:
  void SetUp() override {
    previous_ = print::ReplaceSource(std::make_unique<test::NoPrintQueues>());
    test::ManualFixture::SetUp();
    out_ = Home() + "out/";
    std::filesystem::create_directory(out_);
  }
  void TearDown() override {
    windows_.DestroyAll();
    engine_.Stop();
    print::ReplaceSource(std::move(previous_));
  }
  // A window showing the document with its own style sheet.
  VmWord Show(VmWord doc) {
    VmWord window = windows_.Make(400, 300);
    EXPECT_EQ(VmOpenDocView(window, doc, 0, 0, 0, 0, 0, 0), 1);
    return window;
  }
  void Play(dlg::DialogScript& script, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) script.Queue(*dlg::ParseDialogAction(line, nullptr));
  }
  void SelectPdf(const std::string& path) { VmSelectPrinter(("PDF file,vmpdf," + path).c_str()); }

  std::unique_ptr<print::PrinterSource> previous_;
  std::string out_;
  test::HookedWindows windows_;
};

// On a view of the whole document the box cannot be ticked; with a selection it starts ticked, and
// the selection alone prints unless the box is cleared.
TEST_F(PrintDlgTest, PrintSelectionOnly) {
  VmWord doc = LoadManual();
  VmWord window = Show(doc);
  SelectPdf(out_ + "whole.pdf");
  {
    dlg::DialogScript script;
    Play(script, {"DlgPrint check 105 1", "DlgPrint click 1"});
    EXPECT_EQ(VmPrintDialog(0, window, 0), 1);
    EXPECT_EQ(script.Failures(), std::vector<std::string>{"dialog DlgPrint: could not act on control 105"});
  }
  const int whole = test::PdfPageCount(out_ + "whole.pdf");
  EXPECT_GT(whole, 1);

  VmWord steps = VmQueryTagSet(doc, "<STEP>", 0);
  ASSERT_NE(steps, 0);
  struct Case {
    const char* name;
    std::vector<std::string> script;
    bool wholeDocument;
  } cases[] = {
      {"steps.pdf", {"DlgPrint click 1"}, false},
      {"cleared.pdf", {"DlgPrint check 105 0", "DlgPrint click 1"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectPdf(out_ + c.name);
    dlg::DialogScript script;
    Play(script, c.script);
    EXPECT_EQ(VmPrintDialog(0, window, steps), 1);
    EXPECT_TRUE(script.Failures().empty());
    const std::string text = PdfText(out_ + c.name);
    EXPECT_NE(text.find("Check step 1"), std::string::npos);
    EXPECT_EQ(text.find("Paragraph 1.1") != std::string::npos, c.wholeDocument);
    if (c.wholeDocument) {
      EXPECT_EQ(test::PdfPageCount(out_ + c.name), whole);
    }
  }
  // Cancel prints nothing; a window without a document view shows no dialog.
  SelectPdf(out_ + "cancelled.pdf");
  dlg::DialogScript script;
  Play(script, {"DlgPrint click 2"});
  EXPECT_EQ(VmPrintDialog(0, window, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(out_ + "cancelled.pdf"));
  EXPECT_EQ(VmPrintDialog(0, windows_.Make(100, 100), 0), 0);
  EXPECT_EQ(script.Left(), 0u);
}

// Setup opens the chosen printer's page setup: what it chooses is the paper of the print; Cancel
// there keeps the printer's own.
TEST_F(PrintDlgTest, SetupChoosesThePaperAndOrientation) {
  VmWord doc = LoadManual();
  VmWord window = Show(doc);
  test::EnvOverride paper("PAPERSIZE", "a4");
  struct Case {
    const char* name;
    std::vector<std::string> script;
    const char* size;
  } cases[] = {
      {"letter-across.pdf",
       {"DlgPrint click 111", "DlgPageSetup select 101 Letter", "DlgPageSetup select 102 Landscape",
        "DlgPageSetup click 1", "DlgPrint click 1"},
       "792 x 612"},
      {"kept.pdf", {"DlgPrint click 111", "DlgPageSetup select 101 A5", "DlgPageSetup click 2", "DlgPrint click 1"},
       "595 x 842"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectPdf(out_ + c.name);
    dlg::DialogScript script;
    Play(script, c.script);
    EXPECT_EQ(VmPrintDialog(0, window, 0), 1);
    EXPECT_TRUE(script.Failures().empty()) << script.Failures().front();
    EXPECT_EQ(script.Left(), 0u);
    EXPECT_NE(test::CommandOutput("pdfinfo '" + out_ + c.name + "'").find(std::string(c.size) + " pts"),
              std::string::npos);
  }
}

// Navigators 1 and 3 of three: the third's contents pages come first.
TEST_F(PrintDlgTest, NavigatorsPrintInReverseListOrder) {
  std::string navigator = test::ReadWholeFile(Home() + "manual.nav");
  for (const char* name : {"Second", "Third"}) {
    std::string copy = navigator;
    copy.replace(copy.find("\"Contents\""), 10, std::string("\"") + name + "\"");
    std::FILE* file = std::fopen((Home() + name + ".nav").c_str(), "w");
    std::fputs(copy.c_str(), file);
    std::fclose(file);
  }
  std::FILE* rc = std::fopen((Home() + "entityrc").c_str(), "a");
  std::fputs("\tNAVIGATOR \"Second\" \"Second.nav\"\n\tNAVIGATOR \"Third\" \"Third.nav\"\n", rc);
  std::fclose(rc);
  VmReloadEntityRc();
  VmWord window = Show(LoadManual());
  SelectPdf(out_ + "navigators.pdf");
  dlg::DialogScript script;
  Play(script, {"DlgPrint select-index 104 0", "DlgPrint select-index 104 2", "DlgPrint click 1"});
  EXPECT_EQ(VmPrintDialog(0, window, 0), 1);
  EXPECT_TRUE(script.Failures().empty());
  const std::string text = PdfText(out_ + "navigators.pdf");
  const size_t third = text.find("Third"), first = text.find("Contents");
  ASSERT_NE(third, std::string::npos) << text.substr(0, 300);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(third, first);
  EXPECT_EQ(text.find("Second"), std::string::npos);
}

// OK takes the printer chosen in the box; Cancel leaves the current one.
TEST_F(PrintDlgTest, PrinterSetupTakesTheChosenPrinter) {
  VmSelectPrinter("Laser,hpdrv,LPT1:");
  char name[512];
  struct Case {
    std::vector<std::string> script;
    std::string printer;
  } cases[] = {
      {{"DlgPrnSetup select-index 101 0", "DlgPrnSetup click 2"}, "Laser,hpdrv,LPT1:"},
      {{"DlgPrnSetup select-index 101 0", "DlgPrnSetup click 1"}, ""},
  };
  for (const Case& c : cases) {
    dlg::DialogScript script;
    Play(script, c.script);
    VmPrinterSetupDialog(0);
    EXPECT_TRUE(script.Failures().empty());
    ASSERT_NE(VmGetPrinterName(name, sizeof name), nullptr);
    if (c.printer.empty()) {
      EXPECT_EQ(std::string(name).rfind("PDF file,vmpdf,", 0), 0u) << name;
    } else {
      EXPECT_EQ(std::string(name), c.printer);
    }
  }
}

// The printer selection dialog's Setup opens the chosen printer's page setup too.
TEST_F(PrintDlgTest, PrinterSetupOpensThePageSetup) {
  VmWord doc = LoadManual();
  VmWord window = Show(doc);
  test::EnvOverride paper("PAPERSIZE", "a4");
  const std::string pdf = out_ + "a5.pdf";
  SelectPdf(pdf);
  dlg::DialogScript script;
  Play(script, {"DlgPrnSetup click 102", "DlgPageSetup select 101 A5", "DlgPageSetup click 1", "DlgPrnSetup click 1",
                "DlgPrint click 1"});
  VmPrinterSetupDialog(0);
  EXPECT_EQ(VmPrintDialog(0, window, 0), 1);
  EXPECT_TRUE(script.Failures().empty()) << script.Failures().front();
  EXPECT_NE(test::CommandOutput("pdfinfo '" + pdf + "'").find("420 x 595 pts"), std::string::npos);
}

// Both dialogs as the headless back end draws them with the fixed-metric font.
TEST_F(PrintDlgTest, DialogsLookAsTheirGoldens) {
  test::FixedFontGuard fixedFonts;
  VmWord window = Show(LoadManual());
  VmSelectPrinter("PDF file,vmpdf,/prints/manual.pdf");
  struct Case {
    const char* golden;
    std::vector<std::string> script;
    bool print;
  } cases[] = {
      {"print.png", {"DlgPrint select-index 104 0", "DlgPrint click 2"}, true},
      {"printer-setup.png", {"DlgPrnSetup click 2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string picture = out_ + c.golden;
    dlg::SetDialogPicturePath(picture);
    dlg::DialogScript script;
    Play(script, c.script);
    if (c.print) {
      EXPECT_EQ(VmPrintDialog(0, window, 0), 1);
    } else {
      VmPrinterSetupDialog(0);
    }
    dlg::SetDialogPicturePath("");
    EXPECT_TRUE(script.Failures().empty());
    test::ExpectDialogGolden(picture, c.golden);
  }
  // The view's formats hold fonts of the fixed-metric set: they go before the set does.
  windows_.DestroyAll();
}

}  // namespace
}  // namespace vm
