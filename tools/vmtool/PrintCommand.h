// vmtool print: a document cut into pages and written to a PDF file.
#pragma once

namespace vmtool {

int RunPrintCommand(int argc, char** argv);

}  // namespace vmtool
