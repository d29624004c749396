// Printing on a CUPS queue without a printer: a private cupsd run by the test in its scratch
// folder, listening on a socket there, with one raw queue whose backend keeps each job's document
// as a file. The print server's list shows the queue, and a three-page PDF submitted to it comes
// out with its three pages. Skipped, with the reason, where cupsd or lpadmin is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gdi/Gdi.h"
#include "print/PrinterSource.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "support/CommandOutput.h"

extern char** environ;

namespace vm {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon";

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr) << path;
  std::fputs(text.c_str(), file);
  std::fclose(file);
  chmod(path.c_str(), mode);
}

// Runs the program with the arguments (no shell); answers its exit status, or -1.
int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A cupsd of the test's own, stopped with it.
class PrivateCups {
 public:
  explicit PrivateCups(const std::string& root) : root_(root) {}
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string Socket() const { return root_ + "/cups.sock"; }

  void Start() {
    for (const char* folder : {"/spool", "/tmp", "/cache", "/state", "/bin", "/bin/backend", "/out"})
      mkdir((root_ + folder).c_str(), 0755);
    chmod((root_ + "/out").c_str(), 01777);  // the backend runs as the server's unprivileged user
    symlink(kCupsExec, (root_ + "/bin/daemon").c_str());
    WriteFile(root_ + "/bin/backend/keep",
              "#!/bin/sh\n"
              "[ $# -eq 0 ] && { echo 'direct keep \"Unknown\" \"Keep the document\"'; exit 0; }\n"
              "target=${DEVICE_URI#keep:}\n"
              "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$target\"\n",
              0755);
    WriteFile(root_ + "/cupsd.conf", "Listen " + Socket() +
                                         "\nLogLevel warn\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                         "  </Limit>\n</Policy>\n");
    WriteFile(root_ + "/cups-files.conf", "FileDevice Yes\nServerRoot " + root_ + "\nServerBin " + root_ +
                                              "/bin\nRequestRoot " + root_ + "/spool\nTempDir " + root_ +
                                              "/tmp\nCacheDir " + root_ + "/cache\nStateDir " + root_ +
                                              "/state\nErrorLog " + root_ + "/error_log\nAccessLog " + root_ +
                                              "/access_log\nPageLog " + root_ + "/page_log\n");
    std::vector<std::string> args = {kCupsd, "-f", "-c", root_ + "/cupsd.conf", "-s", root_ + "/cups-files.conf"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, kCupsd, nullptr, nullptr, argv.data(), environ), 0);
    for (int tries = 0; tries < 100 && access(Socket().c_str(), F_OK) != 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(access(Socket().c_str(), F_OK), 0) << "cupsd did not start; see " << root_ << "/error_log";
  }

 private:
  std::string root_;
  pid_t pid_ = 0;
};

TEST(CupsQueueTest, TheQueueIsListedAndKeepsWhatIsPrinted) {
  if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0 || access(kCupsExec, F_OK) != 0)
    GTEST_SKIP() << "cups-daemon and cups-client are not installed";
  test::ScratchDir scratch;
  PrivateCups cups(scratch.Path());
  ASSERT_NO_FATAL_FAILURE(cups.Start());
  test::EnvOverride server("CUPS_SERVER", cups.Socket());
  const std::string kept = scratch / "out/printed.pdf";
  ASSERT_EQ(RunProgram({kLpadmin, "-h", cups.Socket(), "-p", "testq", "-E", "-v", "keep:" + kept, "-m", "raw"}), 0);

  std::vector<std::string> names;
  for (const print::Destination& queue : print::Source().Destinations()) names.push_back(queue.name);
  EXPECT_EQ(names, std::vector<std::string>{"testq"});

  const std::string pdf = scratch / "three.pdf";
  gdi::HDC dc = gdi::CreatePdfDC(pdf.c_str(), 595, 842, 72);
  ASSERT_NE(dc, 0);
  ASSERT_GT(gdi::StartDoc(dc, "three"), 0);
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(gdi::StartPage(dc), 0);
    gdi::EndPage(dc);
  }
  ASSERT_GT(gdi::EndDoc(dc), 0);
  gdi::DeleteDC(dc);
  print::SubmitResult result = print::Source().SubmitPdf("testq", "Three pages", "SGML Document", pdf);
  EXPECT_GT(result.jobId, 0) << result.error;
  for (int tries = 0; tries < 200 && test::PdfPageCount(kept) != 3; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(test::PdfPageCount(kept), 3);
}

}  // namespace
}  // namespace vm
