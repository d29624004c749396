// Runs a command and writes the CPU time of it and every process it started, and the largest peak
// resident memory among them, to a report file:
//   run_stat REPORT COMMAND [ARG...]
// The report holds "USER_US SYSTEM_US PEAK_KB" (microseconds, and kilobytes as ru_maxrss gives
// them). The command inherits our input, output and environment; our exit status is its own.
//
// A browser works in processes of its own (renderers, utilities) that its main process does not
// always wait for: they are left to the system's reaper, and wait4 on the command alone misses
// their time. So this program is a child subreaper: every descendant whose parent is gone comes
// back to it, and it waits for all of them before it reads its children's total. Descendants still
// running a while after the command ended are killed and their time counted so far.
//
// A command started from a large process (a Python script) would count that process's pages in
// its peak, since Linux keeps the peak of the memory left at exec; and timing through GNU time
// counts GNU time's own start-up too, several milliseconds of a small document's run. This
// program is small and measures only its descendants.
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace {

// How long descendants may outlive the command before they are killed.
constexpr int kStragglerSeconds = 10;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Reaps every remaining descendant; those still running after the grace time are killed.
void ReapDescendants() {
  const double deadline = Now() + kStragglerSeconds;
  for (;;) {
    pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid > 0) continue;
    if (pid < 0 && errno == ECHILD) return;
    if (pid < 0 && errno != EINTR) return;
    if (Now() > deadline) {
      // Our own process group holds only us; the stragglers are in the command's groups or
      // their own, so each child of ours is killed by its id.
      char path[64];
      std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", getpid(), getpid());
      if (std::FILE* list = std::fopen(path, "r")) {
        int child = 0;
        while (std::fscanf(list, "%d", &child) == 1) kill(child, SIGKILL);
        std::fclose(list);
      }
      waitpid(-1, nullptr, 0);
      continue;
    }
    usleep(10000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: run_stat REPORT COMMAND [ARG...]\n");
    return 2;
  }
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("prctl");
    return 2;
  }
  pid_t child;
  if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
    std::perror(argv[2]);
    return 127;
  }
  int status = 0;
  pid_t done;
  while ((done = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (done != child) {
    std::perror("waitpid");
    return 2;
  }
  ReapDescendants();
  // Every descendant has been waited for, by us or by a parent we waited for.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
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
