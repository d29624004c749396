// Printing on the real engine, headless: the sample's front brake pads printed to the "PDF file"
// printer whole, its first page, the visible part and a figure.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// The stub rows of the export list: the exports the real engine does not have yet.
bool IsStub(const std::string& name) {
  std::ifstream list(VM_EXPORTS_DEF);
  for (std::string line; std::getline(list, line);)
    if (line.rfind(name + " |", 0) == 0) return line.find("| stub |") != std::string::npos;
  return true;
}

// Pages of the PDF, as pdfinfo counts them; -1 without an answer.
int PdfPages(const std::string& pdf) {
  std::istringstream info(Output("pdfinfo '" + pdf + "'"));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(line.find_last_of(' ') + 1));
  return -1;
}

// The whole section, its first page alone and the part the pane shows: each page carries the
// header line.
TEST(PrintScenario, TheSampleSectionPrintsToAPdfUnderItsHeader) {
  for (const char* name : {"VmBeginPrintJob", "VmPrintJobStep", "VmPrintJobPage", "VmEndPrintJob",
                           "VmNewTagSet", "VmAddToTagSet", "VmGetLastVisibleTag"})
    if (IsStub(name)) GTEST_SKIP() << name << " is still a stub of the engine";
  const std::string header = "2001 Orla Wagon - Front Brake Pads - Orla Wagon 2001 - 10-1";
  struct Case {
    const char* what;
    const char* command;
    const char* range;
    int pages;  // 0: more than one
  } cases[] = {
      {"the document", "57607", "", 0},
      {"its first page", "57607", "1 1", 1},
      {"the visible part", "32775", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vm::test::ScratchDir scratch;
    const std::string build = VM_SAMPLE_BUILD_DIR;
    const std::string pdf = scratch / "printed.pdf";
    scratch.WriteFile("trevik.ini", vm::test::ReadWholeFile(build + "/trevik.ini") +
                                        "\n[Print]\nPdfFile=" + pdf + "\n");
    scratch.WriteFile("win.ini", vm::test::ReadWholeFile(build + "/win.ini") + "MAINHOME=" +
                                     scratch.Path() + "\nTEMPHOME=" + scratch.Path() + "\n");
    vm::test::EnvOverride profile("TREVIK_INI", scratch / "trevik.ini");
    vm::test::EnvOverride winIni("VELLUMAT_WIN_INI", scratch / "win.ini");
    vm::test::EnvOverride dataPath("DATA_PATH", std::string(VM_SAMPLE_SOURCE_DIR) + "/data");
    vm::test::EnvOverride pdfFile("PDF_FILE", pdf);
    vm::test::EnvOverride command("PRINT_COMMAND", c.command);
    vm::test::EnvOverride range("PRINT_RANGE", c.range);
    vm::afx::HeadlessBackEnd backEnd;
    TrevikOptions options;
    options.backEnd = &backEnd;
    options.script = std::string(VM_FIXTURES_DIR) + "/app/print.script";
    ASSERT_EQ(RunTrevik(options), 0);
    const int pages = PdfPages(pdf);
    if (c.pages)
      EXPECT_EQ(pages, c.pages);
    else
      EXPECT_GT(pages, 1);
    const std::string text = Output("pdftotext -layout '" + pdf + "' -");
    size_t headers = 0;
    for (size_t at = 0; (at = text.find(header, at)) != std::string::npos; ++at) ++headers;
    EXPECT_EQ(headers, static_cast<size_t>(pages)) << text;
    EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
  }
}

}  // namespace
}  // namespace trevik
