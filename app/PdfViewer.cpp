/*
 * Picks the program that shows PDF files and starts it, reporting a failure of either step in a
 * message box as well as in the return value.
 */
#include "PdfViewer.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "afx/App.h"
#include "sys/MessageBox.h"
#include "sys/Process.h"

namespace trevik {
namespace {

void ShowText(const std::string& text) {
  if (vm::afx::App* app = vm::afx::App::Current()) app->MessageBox(text, vm::sys::kMbOk);
}

}  // namespace

bool FoundOnPath(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return false;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry conventionally means the working directory; skipping it keeps a program
    // there from counting as found.
    if (folder.empty()) continue;
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::optional<std::string> QueryPdfViewer() {
  vm::afx::App* app = vm::afx::App::Current();
  std::string program = app ? app->GetProfileString("Programs", "PdfViewer", "") : "";
  // Only this fallback is looked up on PATH; a name from the profile is returned unchecked.
  if (program.empty() && FoundOnPath("xdg-open")) program = "xdg-open";
  if (program.empty()) {
    ShowText("No registry entry for Acrobat Reader found !!!");
    return std::nullopt;
  }
  return program;
}

bool LaunchProgram(const std::string& program, const std::string& argument) {
  std::vector<std::string> argv{program};
  if (!argument.empty()) argv.push_back(argument);
  // Results up to 31 count as failures, as with WinExec.
  if (vm::sys::Launch(argv) > 31) return true;
  ShowText("CreateProcess failed !!!");
  return false;
}

}  // namespace trevik
