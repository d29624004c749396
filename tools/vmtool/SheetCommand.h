// "vmtool stylesheet" and "vmtool navigator": load a style sheet or navigator (from its file, or
// through a document's association), print what it holds, and optionally save it.
#pragma once

namespace vmtool {

// argv holds the arguments after the command. Exit status: 0 shown; 1 the save failed; 2 bad
// usage; 3 nothing could be loaded.
int RunStyleSheetCommand(int argc, char** argv);
int RunNavigatorCommand(int argc, char** argv);

}  // namespace vmtool
