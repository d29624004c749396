// vmtool text: a document exported as plain text under its style sheet.
#pragma once

namespace vmtool {

int RunTextCommand(int argc, char** argv);

}  // namespace vmtool
