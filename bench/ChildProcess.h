// Running a reference tool (or our own) as a child and taking its CPU time and peak memory, for
// the benchmarks that compare with outside programs.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace bench {

// User plus system time of a resource record.
double CpuSeconds(const rusage& usage);
// This process's CPU time so far.
double SelfCpuSeconds();

struct ChildResult {
  bool ran = false;
  int status = -1;
  long maxRssKb = 0;
  double cpuSeconds = 0;
};

// Runs the program (found on PATH) with standard output to `out` (created or emptied) and
// standard error to /dev/null, and waits for it with wait4 for its rusage. With `cLocale`, LC_ALL
// is C for the child, so a tool's byte handling does not depend on the caller's locale.
ChildResult Spawn(const std::vector<std::string>& args, const std::string& out = "/dev/null",
                  bool cLocale = false);

// The folder of this program, where the sibling programs of the build are.
std::string BinDir();

// Keeps this process and the children it starts on one processor (the last it may use), so the
// two sides of a comparison meet the same processor; false when the affinity could not be set.
bool PinToOneProcessor();
// With `--j` among the arguments, runs `twin` (beside this program; the same benchmark on the
// double-byte engine) in this process's place with the other arguments, and answers its exit
// status (127 when it could not be started); -1 without `--j`.
int RunDoubleByteTwin(int argc, char** argv, const char* twin);
// The absolute form of a path that exists; the path itself otherwise.
std::string Absolute(const std::string& path);
// The size of a file in bytes, -1 when it cannot be read.
long long FileSize(const std::string& path);

}  // namespace bench
