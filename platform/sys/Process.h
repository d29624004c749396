// Starting programs without a shell.
//
// Spawn takes an argument vector, so a file name with blanks or shell characters stays one
// argument. The answer follows the old WinExec codes, which the engine turns into messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vm::sys {

// Answers of Spawn.
enum SpawnResult : int {
  kSpawnFailed = 0,        // any other failure
  kSpawnFileNotFound = 2,  // no such program
  kSpawnPathNotFound = 3,  // the program's folder is missing or the path is unusable
  kSpawnAccessDenied = 5,  // not executable
  kSpawnOutOfMemory = 8,   // no memory or process slots, or the arguments are too long
  kSpawnBadFormat = 11,    // not a program the system can run
  kSpawnStarted = 33,      // running (any value above 31 means success)
};

// Starts argv[0] with the arguments; a name without '/' is looked up along PATH. The child reads
// /dev/null as its standard input. Finished children of earlier calls are reaped first.
int Spawn(const std::vector<std::string>& argv);

// What Launch runs: Spawn unless a test installed a stand-in.
using Launcher = std::function<int(const std::vector<std::string>& argv)>;
// Installs a launcher (none: Spawn) and answers the previous one (none when it was Spawn).
Launcher SetLauncher(Launcher launcher);
// Starts a program through the installed launcher; the answer is Spawn's.
int Launch(const std::vector<std::string>& argv);

// Collects children that have finished, without waiting.
void ReapChildren();
// Waits until every child started by Spawn has finished.
void WaitForChildren();

}  // namespace vm::sys
