// "vmtool host": the test host that drives an engine library through its exports alone.
#pragma once

namespace vmtool {

// argv holds the arguments after the command. Answers the exit status: 0 after the script ran,
// 1 when the library cannot be loaded or bound, 2 bad usage or a bad script line.
int RunHostCommand(int argc, char** argv);

}  // namespace vmtool
