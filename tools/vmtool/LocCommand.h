// "vmtool loc": locations in a document: extended pointers, link-location texts, range
// descriptions and link targets.
#pragma once

namespace vmtool {

// argv holds the arguments after the command. Answers 0 when the question was answered (also
// when a pointer or text does not resolve), 1 when it did not resolve, 2 bad usage, 3 when the
// document cannot be had.
int RunLocCommand(int argc, char** argv);

}  // namespace vmtool
