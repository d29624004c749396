// Children of the benchmarks.
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  if (cLocale) envText.emplace_back("LC_ALL=C");
  for (char** e = environ; *e; ++e) {
    if (!cLocale || std::string(*e).rfind("LC_ALL=", 0) != 0) envText.emplace_back(*e);
  }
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
    if (wait4(pid, &status, 0, &usage) == pid) {
      result.ran = true;
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.maxRssKb = usage.ru_maxrss;
      result.cpuSeconds = CpuSeconds(usage);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace bench
