// "vmtool esis" and "vmtool parse": parse a document into the full model (or load a compiled
// one) and print it in an ESIS-like form, or one summary line. "vmtool compile": parse and save
// the compiled form.
#pragma once

namespace vmtool {

// argv holds the arguments after the command. Answer the exit status: 0 parsed, 1 the parse
// stopped, 2 bad usage.
int RunEsisCommand(int argc, char** argv);
int RunParseCommand(int argc, char** argv);
// 0 saved; 1 the parse stopped or the save failed; 2 bad usage.
int RunCompileCommand(int argc, char** argv);

}  // namespace vmtool
