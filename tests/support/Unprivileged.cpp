// Running one test again as an unprivileged user, through setpriv.
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <ftw.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Decides whether the current test's body runs in this process, and as root starts the same binary
// again for just that one test. The variable named by kCopyMark tells the two processes apart: the
// copy finds it set, creates the file it names and goes on to the body. The parent looks for that
// file after the wait, skips the test when it is absent, and otherwise turns the copy's exit
// status into its own expectation.
extern char** environ;

namespace vm::test {
namespace {

constexpr const char* kCopyMark = "VM_UNPRIVILEGED_COPY_MARK";
constexpr const char* kUser = "65534";  // nobody

// With FTW_DEPTH a folder is reported after its contents, as FTW_DP, so rmdir meets it empty.
// Answering 0 keeps the walk going even when one removal fails.
int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP) rmdir(path);
  else unlink(path);
  return 0;
}

std::string FindSetpriv() {
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv", "/usr/sbin/setpriv"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

// GTEST_SKIP returns from the function it stands in; the lambda takes that return, so the caller
// must still answer false itself.
void Skip(const std::string& why) {
  [&] { GTEST_SKIP() << why; }();
}

}  // namespace

bool RunsAsUnprivilegedUser() {
  if (const char* mark = std::getenv(kCopyMark)) {
    // The copy: tell the parent it started, and make sure the change of user took.
    if (FILE* file = std::fopen(mark, "w")) std::fclose(file);
    EXPECT_NE(geteuid(), 0u) << "the copy still runs as root";
    return geteuid() != 0;
  }
  if (geteuid() != 0) return true;

  const std::string setpriv = FindSetpriv();
  char exe[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (setpriv.empty() || length <= 0) {
    Skip("running as root, and setpriv or this program cannot be found");
    return false;
  }
  exe[length] = '\0';
  // The copy makes its own scratch folders: under one that belongs to its user.
  char folder[] = "/tmp/vmtest-unprivileged-XXXXXX";
  if (mkdtemp(folder) == nullptr || chown(folder, 65534, 65534) != 0) {
    Skip("running as root, and no folder for the unprivileged copy");
    return false;
  }
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::string mark = std::string(folder) + "/started";
  std::vector<std::string> args = {setpriv,          std::string("--reuid=") + kUser,
                                   std::string("--regid=") + kUser, "--clear-groups",
                                   exe,              filter};
  std::vector<std::string> env = {std::string("TMPDIR=") + folder,
                                  std::string(kCopyMark) + "=" + mark};
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Inherited entries of these two names are left out, so the copy finds only the values set
    // above.
    if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind(kCopyMark, 0) != 0) env.push_back(entry);
  }
  // Everything the child needs is built before the fork: it only calls execve.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  // Looked up before the folder, which holds the mark, is removed.
  bool started = access(mark.c_str(), F_OK) == 0;
  nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  if (!started) {
    Skip("running as root, and setpriv could not run this program as uid 65534");
    return false;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the copy run as uid 65534 failed (its output is above)";
  return false;
}

}  // namespace vm::test
