// "vmtool web": a web file as the engine reads it, and its save.
#pragma once

namespace vmtool {

// argv holds the arguments after the command. Answers 0 when the web was read (and saved when
// asked), 1 when the save failed, 2 bad usage, 3 when the web cannot be read.
int RunWebCommand(int argc, char** argv);

}  // namespace vmtool
