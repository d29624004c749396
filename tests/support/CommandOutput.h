// Reading a test's output back through outside tools (pdfinfo, pdftotext, the project's own
// command-line programs): what a shell command writes on its standard output.
#pragma once

#include <string>

namespace vm::test {

// The command's standard output, empty when it could not start.
std::string CommandOutput(const std::string& command);
// The pages pdfinfo counts in a PDF file; -1 without an answer.
int PdfPageCount(const std::string& pdf);

}  // namespace vm::test
