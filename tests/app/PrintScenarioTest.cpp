// Printing on the real engine, headless: the sample's front brake pads printed whole and then its
// first page alone to the "PDF file" printer; the page carries the header line.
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

TEST(PrintScenario, TheSampleSectionPrintsToAPdfUnderItsHeader) {
  for (const char* name : {"VmBeginPrintJob", "VmPrintJobStep", "VmPrintJobPage", "VmEndPrintJob",
                           "VmNewTagSet", "VmAddToTagSet"})
    if (IsStub(name)) GTEST_SKIP() << name << " is still a stub of the engine";
  vm::test::ScratchDir scratch;
  const std::string build = VM_SAMPLE_BUILD_DIR;
  const std::string pdf = scratch / "brakes.pdf";
  scratch.WriteFile("trevik.ini", vm::test::ReadWholeFile(build + "/trevik.ini") +
                                      "\n[Print]\nPdfFile=" + pdf + "\n");
  scratch.WriteFile("win.ini", vm::test::ReadWholeFile(build + "/win.ini") + "MAINHOME=" +
                                   scratch.Path() + "\nTEMPHOME=" + scratch.Path() + "\n");
  vm::test::EnvOverride profile("TREVIK_INI", scratch / "trevik.ini");
  vm::test::EnvOverride winIni("VELLUMAT_WIN_INI", scratch / "win.ini");
  vm::test::EnvOverride dataPath("DATA_PATH", std::string(VM_SAMPLE_SOURCE_DIR) + "/data");
  vm::test::EnvOverride pdfFile("PDF_FILE", pdf);
  vm::afx::HeadlessBackEnd backEnd;
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = std::string(VM_FIXTURES_DIR) + "/app/print.script";
  ASSERT_EQ(RunTrevik(options), 0);
  // The last print, page 1 alone, left one page; its header names the section.
  std::istringstream info(Output("pdfinfo '" + pdf + "'"));
  std::string pages;
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) pages = line.substr(line.find_last_of(' ') + 1);
  EXPECT_EQ(pages, "1");
  const std::string text = Output("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("2001 Orla Wagon - Front Brake Pads - Orla Wagon 2001 - 10-1"), std::string::npos) << text;
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

}  // namespace
}  // namespace trevik
