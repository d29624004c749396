// Runs a command and writes its own CPU time and peak resident memory to a report file:
//   run_stat REPORT COMMAND [ARG...]
// The report holds "USER_US SYSTEM_US PEAK_KB" (microseconds, and kilobytes as ru_maxrss gives
// them). The command inherits our input, output and environment; our exit status is its own.
//
// A command started from a large process (a Python script) would count that process's pages in
// its peak, since Linux keeps the peak of the memory left at exec; and timing through GNU time
// counts GNU time's own start-up too, several milliseconds of a small document's run. This
// program is small and measures only its child.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: run_stat REPORT COMMAND [ARG...]\n");
    return 2;
  }
  pid_t child;
  if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::perror(argv[2]);
    return 127;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 2;
  }
  std::FILE* report = std::fopen(argv[1], "w");
  if (!report) {
    std::perror(argv[1]);
    return 2;
  }
  auto micros = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; };
  std::fprintf(report, "%lld %lld %ld\n", micros(usage.ru_utime), micros(usage.ru_stime),
               usage.ru_maxrss);
  std::fclose(report);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
