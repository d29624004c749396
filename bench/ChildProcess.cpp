// Children of the benchmarks.
#include "ChildProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

double CpuSeconds(const rusage& usage) {
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double SelfCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

ChildResult Spawn(const std::vector<std::string>& args, const std::string& out, bool cLocale) {
  std::vector<char*> argv;
  // posix_spawnp wants char* const[], hence the cast; the pointers borrow from args, which
  // outlives the call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  if (cLocale) envText.emplace_back("LC_ALL=C");
  for (char** e = environ; *e; ++e) {
    // An inherited LC_ALL is dropped, so the child finds a single LC_ALL, the one put in above.
    if (!cLocale || std::string(*e).rfind("LC_ALL=", 0) != 0) envText.emplace_back(*e);
  }
  // Pointers are taken only once envText is complete: a growing vector moves its strings, which
  // would leave earlier pointers dangling.
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ChildResult result;
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
    struct rusage usage {};
    int status = 0;
    // The rusage from wait4 belongs to this child, while getrusage with RUSAGE_CHILDREN would add
    // up the earlier ones too.
    if (wait4(pid, &status, 0, &usage) == pid) {
      result.ran = true;
      // A child ended by a signal gives ran true with status -1; one that never started leaves ran
      // false.
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.maxRssKb = usage.ru_maxrss;
      result.cpuSeconds = CpuSeconds(usage);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

std::string BinDir() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the count it returns; a
  // failure gives an empty string.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self(path, n > 0 ? static_cast<size_t>(n) : 0);
  return self.substr(0, self.rfind('/'));
}

bool PinToOneProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  // Counting down from the top finds the highest processor in the allowed mask first, and the loop
  // ends there whether or not setting it works.
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }
  return false;
}

int RunDoubleByteTwin(int argc, char** argv, const char* twin) {
  std::vector<char*> args{const_cast<char*>(twin)};
  bool asked = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--j") == 0) {
      asked = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (!asked) return -1;
  args.push_back(nullptr);
  const std::string program = BinDir() + "/" + twin;
  // execv discards unwritten stdio buffers along with the old program, so they are flushed first.
  std::fflush(nullptr);
  execv(program.c_str(), args.data());
  // execv returns only when it fails, so reaching this line means the twin did not start.
  std::fprintf(stderr, "%s did not start\n", program.c_str());
  return 127;
}

std::string Absolute(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

long long FileSize(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

}  // namespace bench
