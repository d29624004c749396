// "vmtool dtd": parses a DTD (or a document's prolog) and prints what it put into the model.
#pragma once

namespace vmtool {

// argv holds the arguments after "dtd". Answers the exit status: 0 parsed, 1 the parse
// stopped, 2 bad usage.
int RunDtdCommand(int argc, char** argv);

}  // namespace vmtool
