// vmtool boxes: the box tree a document formats into under its style sheet.
#pragma once

namespace vmtool {

// Starts the library itself: the fonts and the screen resolution are chosen before start-up
// builds the family list.
int RunBoxesCommand(int argc, char** argv);

}  // namespace vmtool
