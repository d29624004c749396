// "vmtool search": run a query over a document and print the hits.
#pragma once

namespace vmtool {

// argv holds the arguments after the command. Answers the exit status: 0 after a search (with
// or without hits, also after a syntax error), 2 bad usage, 3 when the document cannot be had.
int RunSearchCommand(int argc, char** argv);

}  // namespace vmtool
