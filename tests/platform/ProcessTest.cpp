// The program launcher: its WinExec-style codes and arguments passed without a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "sys/Process.h"

namespace vm::sys {
namespace {

// Launches real programs and compares the returned code, or the file a child wrote, with what is
// expected. The tests first put files of chosen content and mode into a scratch directory, and a
// child's output is read only after WaitForChildren.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  // The mode is set by chmod because it ignores the umask; the temporary stream above has already
  // closed the file.
  chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Process, AnswersWinExecCodes) {
  test::ScratchDir scratch;
  WriteFile(scratch / "plain.txt", "hello\n", 0644);
  // Executable but without a "#!" line: a launcher falling back to a shell, as execvp does, would
  // run it instead of answering kSpawnBadFormat.
  WriteFile(scratch / "noshebang", "echo hi\n", 0755);
  struct Case {
    std::vector<std::string> argv;
    int code;
  } cases[] = {
      {{"true"}, kSpawnStarted},
      {{"/bin/true", "extra"}, kSpawnStarted},
      {{"vellumat-no-such-program"}, kSpawnFileNotFound},
      {{scratch / "missing"}, kSpawnFileNotFound},
      {{scratch / "no-folder/missing"}, kSpawnPathNotFound},
      {{scratch / "plain.txt/x"}, kSpawnPathNotFound},
      {{scratch / "plain.txt"}, kSpawnAccessDenied},
      {{scratch / "noshebang"}, kSpawnBadFormat},
      {{}, kSpawnFileNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Spawn(c.argv), c.code) << (c.argv.empty() ? "(empty)" : c.argv[0]);
  }
  WaitForChildren();
}

TEST(Process, PassesEachArgumentUnchangedWithNullInput) {
  test::ScratchDir scratch;
  std::string out = scratch / "args.txt";
  // A shell would split at the space and semicolon and expand $HOME; the empty argument must
  // survive as the final blank line.
  ASSERT_EQ(Spawn({VM_ARG_RECORDER, out, "a b;rm x", "$HOME", ""}), kSpawnStarted);
  // kSpawnStarted does not mean finished, so reading earlier could find the file incomplete.
  WaitForChildren();
  // The recorder writes its standard input's target, then each argument after the first, one
  // per line.
  EXPECT_EQ(ReadFile(out), "/dev/null\na b;rm x\n$HOME\n\n");
}

}  // namespace
}  // namespace vm::sys
