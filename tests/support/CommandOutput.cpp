/*
 * Runs shell commands and returns what they print, and reads a page count out of pdfinfo's answer.
 */
#include "support/CommandOutput.h"

#include <cstdio>
#include <sstream>

namespace vm::test {

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

int PdfPageCount(const std::string& pdf) {
  std::istringstream info(CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null"));
  for (std::string line; std::getline(info, line);) {
    int pages = -1;
    // The blank in the format matches any run of spaces pdfinfo puts before the number.
    if (std::sscanf(line.c_str(), "Pages: %d", &pages) == 1) return pages;
  }
  return -1;
}

}  // namespace vm::test
