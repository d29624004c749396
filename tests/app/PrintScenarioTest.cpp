// Printing on the real engine, headless: the sample's front brake pads printed to the "PDF file"
// printer whole, its first page, the visible part and a figure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "SampleSettings.h"
#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "support/CommandOutput.h"

namespace trevik {
namespace {

// The stub rows of the export list: the exports the real engine does not have yet.
bool IsStub(const std::string& name) {
  std::ifstream list(VM_EXPORTS_DEF);
  for (std::string line; std::getline(list, line);)
    if (line.rfind(name + " |", 0) == 0) return line.find("| stub |") != std::string::npos;
  return true;
}

// Pictures the PDF holds, as pdfimages lists them; -1 without an answer.
int PdfImages(const std::string& pdf) {
  std::istringstream list(vm::test::CommandOutput("pdfimages -list '" + pdf + "' 2>/dev/null"));
  int lines = -1;
  for (std::string line; std::getline(list, line);) ++lines;
  return lines < 1 ? -1 : lines - 1;  // after the two heading lines
}

// The whole section, its first page alone, the part the pane shows, a selection and the figure a
// repair-operation link shows: each page carries the header line; a part prints its own text and
// not what lies beyond it; the PDF has the pages the job counted.
TEST(PrintScenario, TheSampleSectionPrintsToAPdfUnderItsHeader) {
  for (const char* name : {"VmBeginPrintJob", "VmPrintJobStep", "VmPrintJobPage", "VmEndPrintJob",
                           "VmNewTagSet", "VmAddToTagSet", "VmGetLastVisibleTag", "VmFollowTagLink",
                           "VmShowGraphic", "VmGetPublicId"})
    if (IsStub(name)) GTEST_SKIP() << name << " is still a stub of the engine";
  const std::string header = "2001 Orla Wagon - Front Brake Pads - Orla Wagon 2001 - 10-1";
  struct Case {
    const char* what;
    const char* command;
    const char* range;
    const char* key;        // a key for the document pane first
    const char* click;      // then a click there, at the headless frame's points
    const char* selection;  // then a drag there
    int pages;
    const char* shows;
    const char* lacks;  // none: nothing checked
    int pictures;       // -1: not checked
  } cases[] = {
      {"the document", "57607", "", "HOME", "5 3", "60 165 60 165", 2, "Clips that are bent", nullptr, -1},
      {"its first page", "57607", "1 1", "HOME", "5 3", "60 165 60 165", 1, "Replace the pads", nullptr, -1},
      {"the visible part", "32775", "", "HOME", "5 3", "60 165 60 165", 1, "Remove the lower caliper guide bolt",
       "Clips that are bent", -1},
      {"a selection in the note", "57607", "selection", "HOME", "5 3", "60 165 300 165", 1, "Replace the pads",
       "Remove the lower caliper guide bolt", -1},
      // END shows the last screen, down to the document's last line.
      {"the visible part at the end", "32775", "", "END", "5 3", "5 3 5 3", 1, "Fit the wheels and lower the vehicle.",
       "Front Brake Pads Removal and Installation", -1},
      // The link "101012B" selects the pad fitting's step group, whose figure the graphics pane shows.
      {"the figure", "32774", "", "HOME", "130 186", "5 3 5 3", 1, "", "Push the piston", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vm::test::ScratchDir scratch;
    const std::string pdf = scratch / "printed.pdf";
    test::SampleSettings settings(scratch, test::SampleSettings::SampleProfile() + "\n[Print]\nPdfFile=" + pdf +
                                               "\n");
    vm::test::EnvOverride dataPath("DATA_PATH", std::string(VM_SAMPLE_SOURCE_DIR) + "/data");
    vm::test::EnvOverride pdfFile("PDF_FILE", pdf);
    vm::test::EnvOverride command("PRINT_COMMAND", c.command);
    vm::test::EnvOverride range("PRINT_RANGE", c.range);
    vm::test::EnvOverride key("SCROLL_KEY", c.key);
    vm::test::EnvOverride click("FIGURE_LINK", c.click);
    vm::test::EnvOverride selection("SELECTION", c.selection);
    vm::afx::HeadlessBackEnd backEnd;
    TrevikOptions options;
    options.backEnd = &backEnd;
    options.script = std::string(VM_FIXTURES_DIR) + "/app/print.script";
    ASSERT_EQ(RunTrevik(options), 0);
    const int pages = vm::test::PdfPageCount(pdf);
    EXPECT_EQ(pages, c.pages);
    // The job's own count: the pages sent to the printer, the whole document when no range or part
    // was chosen.
    ASSERT_EQ(backEnd.PrintedJobs().size(), 1u);
    EXPECT_EQ(backEnd.PrintedJobs()[0].pagesPrinted, pages);
    if (std::string(c.range).find_first_of("0123456789") == std::string::npos) {
      EXPECT_EQ(backEnd.PrintedJobs()[0].documentPages, pages);
    }
    if (c.pictures >= 0) {
      EXPECT_EQ(PdfImages(pdf), c.pictures);
    }
    const std::string text = vm::test::CommandOutput("pdftotext -layout '" + pdf + "' -");
    size_t headers = 0;
    for (size_t at = 0; (at = text.find(header, at)) != std::string::npos; ++at) ++headers;
    EXPECT_EQ(headers, static_cast<size_t>(pages)) << text;
    EXPECT_NE(text.find(c.shows), std::string::npos) << text;
    if (c.lacks) {
      EXPECT_EQ(text.find(c.lacks), std::string::npos) << text;
    }
    EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
  }
}

}  // namespace
}  // namespace trevik
