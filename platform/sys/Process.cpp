// Program launching through posix_spawn.
#include "sys/Process.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace vm::sys {

namespace {

// Only our own children are reaped: a host may have children of its own to wait for. The list is
// never destroyed: an engine library's unload reaps at exit, and the exit handlers of statics made
// after the library loaded (this list, when the first program started later) run before it.
std::vector<pid_t>& Children() {
  static auto* children = new std::vector<pid_t>;
  return *children;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The program file for a name without '/': the first executable along PATH, else the first
// file found at all (so that the spawn reports why it cannot run), else empty.
std::string SearchPath(const std::string& name) {
  const char* pathVariable = std::getenv("PATH");
  std::string path = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
  std::string firstFound;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(start, end - start);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (IsRegularFile(candidate)) {
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      if (firstFound.empty()) firstFound = candidate;
    }
    start = end + 1;
  }
  return firstFound;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int CodeOfError(int error, const std::string& program) {
  switch (error) {
    case ENOENT:
      return IsDirectory(FolderOf(program)) ? kSpawnFileNotFound : kSpawnPathNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kSpawnPathNotFound;
    case EACCES:
    case EPERM:
      return kSpawnAccessDenied;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kSpawnOutOfMemory;
    case ENOEXEC:
      return kSpawnBadFormat;
    default:
      return kSpawnFailed;
  }
}

Launcher& InstalledLauncher() {
  static Launcher launcher;
  return launcher;
}

}  // namespace

Launcher SetLauncher(Launcher launcher) {
  Launcher previous = std::move(InstalledLauncher());
  InstalledLauncher() = std::move(launcher);
  return previous;
}

int Launch(const std::vector<std::string>& argv) {
  const Launcher& launcher = InstalledLauncher();
  return launcher ? launcher(argv) : Spawn(argv);
}

int Spawn(const std::vector<std::string>& argv) {
  ReapChildren();
  if (argv.empty() || argv[0].empty()) return kSpawnFileNotFound;
  std::string program = argv[0];
  if (program.find('/') == std::string::npos) {
    program = SearchPath(argv[0]);
    if (program.empty()) return kSpawnFileNotFound;
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return kSpawnOutOfMemory;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  // posix_spawn, not posix_spawnp: some C libraries hand a file without "#!" to /bin/sh.
  int error = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return CodeOfError(error, program);
  Children().push_back(child);
  return kSpawnStarted;
}

void ReapChildren() {
  std::vector<pid_t>& children = Children();
  for (size_t i = 0; i < children.size();) {
    pid_t done = waitpid(children[i], nullptr, WNOHANG);
    if (done == children[i] || (done < 0 && errno == ECHILD)) {
      children.erase(children.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void WaitForChildren() {
  for (pid_t child : Children()) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  Children().clear();
}

}  // namespace vm::sys
