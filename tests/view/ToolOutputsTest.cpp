// What every writer of the tools does with what stands at the output it was given: a file is
// replaced, a link is written through, a device or a pipe is written as it is, and what cannot
// be written is refused with the reason. The same for all eight, as a user sees them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/ScratchDir.h"
#include "support/Unprivileged.h"

namespace vm {
namespace {

const std::string kVmtool = std::string(VM_BIN_DIR) + "/vmtool";
const std::string kFixtures = std::string(VM_FIXTURES_DIR) + "/";
const std::string kApi = kFixtures + "api/";
const std::string kManual = "--catalog " + kApi + "catalog " + kApi + "manual.sgm " + kApi + "manual.ssh";
const char kXbm[] = "#define p_width 8\n#define p_height 4\nstatic char p_bits[] = {0x01,0x02,0x04,0x08};\n";

struct Writer {
  const char* name;
  std::string before;  // the command up to its output
  std::string after;   // what follows the output
  std::string old;     // an earlier output of its kind, which it replaces
};

const std::string kOldPng = std::string("\x89PNG\r\n\x1a\n", 8) + "old";

// Run in a folder holding manual.vmb and pic.xbm.
const Writer kWriters[] = {
    {"text", kVmtool + " text --stylesheet " + kApi + "manual.ssh manual.vmb ", "", "old"},
    {"compile", kVmtool + " compile --catalog " + kApi + "catalog " + kApi + "manual.sgm ", "", "VMB01old"},
    {"render", kVmtool + " render " + kManual + " ", "", kOldPng},
    {"print", kVmtool + " print --pdf ", " " + kManual, "%PDF-old"},
    {"picture", kVmtool + " picture --png ", " pic.xbm", kOldPng},
    {"stylesheet", kVmtool + " stylesheet --write ", " " + kApi + "manual.ssh", "old"},
    {"navigator", kVmtool + " navigator --write ", " " + kApi + "manual.nav", "old"},
    {"web", kVmtool + " web --save ", " " + kFixtures + "web/webs/links.web", "old"},
};

struct Outcome {
  int status;
  std::string errors;
};

Outcome RunWriter(const test::ScratchDir& scratch, const Writer& writer, const std::string& out,
              const std::string& around = "") {
  const std::string command = writer.before + out + writer.after + " > stdout.txt 2> stderr.txt";
  // `around` may start a reader first; the status is the writer's.
  const std::string script =
      "cd '" + scratch.Path() + "' || exit 99; " + around + command + "; s=$?; wait; exit $s";
  const int status = std::system(script.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadWholeFile(scratch / "stderr.txt")};
}

mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

class ToolOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(("cd '" + scratch_.Path() + "' && " + kVmtool + " compile --catalog " + kApi +
                           "catalog " + kApi + "manual.sgm manual.vmb")
                              .c_str()),
              0);
    scratch_.WriteFile("pic.xbm", kXbm);
  }

  test::ScratchDir scratch_;
};

TEST_F(ToolOutputsTest, EveryWriterMeetsWhatStandsAtItsOutputAlike) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const std::string name = writer.name;

    // A regular file is replaced whole.
    scratch_.WriteFile(name + ".out", writer.old);
    Outcome run = RunWriter(scratch_, writer, name + ".out");
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string written = test::ReadWholeFile(scratch_ / (name + ".out"));
    EXPECT_NE(written, writer.old);
    EXPECT_FALSE(written.empty());

    // A link is written through: the file it names gets the output, the link stays.
    scratch_.WriteFile(name + ".real", writer.old);
    ASSERT_EQ(symlink((name + ".real").c_str(), (scratch_ / (name + ".link")).c_str()), 0);
    run = RunWriter(scratch_, writer, name + ".link");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(TypeOf(scratch_ / (name + ".link")), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(test::ReadWholeFile(scratch_ / (name + ".real")).size(), written.size());

    // A pipe with a reader gets the bytes and stays a pipe.
    ASSERT_EQ(mkfifo((scratch_ / (name + ".fifo")).c_str(), 0600), 0);
    run = RunWriter(scratch_, writer, name + ".fifo", "timeout 120 cat " + name + ".fifo > " + name + ".got & ");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(TypeOf(scratch_ / (name + ".fifo")), static_cast<mode_t>(S_IFIFO));
    EXPECT_EQ(test::ReadWholeFile(scratch_ / (name + ".got")).size(), written.size());

    // A device that takes the bytes, and one that fails them: both stay devices.
    run = RunWriter(scratch_, writer, "/dev/null");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR));
    run = RunWriter(scratch_, writer, "/dev/full");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("cannot write /dev/full: No space left on device"), std::string::npos)
        << run.errors;
    EXPECT_EQ(TypeOf("/dev/full"), static_cast<mode_t>(S_IFCHR));

    // A folder that is not there is not made.
    run = RunWriter(scratch_, writer, "missing/" + name + ".out");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("cannot write missing/" + name + ".out: No such file or directory"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(test::PathExists(scratch_ / "missing"));
  }
  // Nothing was left beside the outputs.
  for (const std::string& entry : scratch_.List())
    EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
}

// Root writes into any folder; an unprivileged user, as the test runs then, is refused.
TEST_F(ToolOutputsTest, AReadOnlyFolderRefusesEveryWriter) {
  if (!test::RunsAsUnprivilegedUser()) return;
  ASSERT_EQ(mkdir((scratch_ / "shut").c_str(), 0555), 0);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const std::string out = std::string("shut/") + writer.name + ".out";
    const Outcome run = RunWriter(scratch_, writer, out);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("cannot write " + out + ": Permission denied"), std::string::npos) << run.errors;
  }
  EXPECT_TRUE(scratch_.List("shut").empty());
}

}  // namespace
}  // namespace vm
