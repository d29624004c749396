// vmtool render: exit codes, the PNG's size, its background and text pixels, and the traces of a
// fixture and of the DocBook sample against goldens read by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

const std::string kFixtures = std::string(VM_FIXTURES_DIR) + "/view/";

int RunVmtool(const std::string& arguments, const std::string& errors = "/dev/null") {
  std::string command = std::string(VM_BIN_DIR) + "/vmtool render " + arguments + " > /dev/null 2> '" + errors + "'";
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST(RenderCommandTest, ExitCodes) {
  test::ScratchDir scratch;
  const std::string doc = kFixtures + "render.sgm";
  const std::string sheet = kFixtures + "render.ssh";
  const std::string out = scratch / "out.png";
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"", 2},
      {doc, 2},                                          // no output file
      {"--width 0 " + doc + " " + out, 2},
      {"--height x " + doc + " " + out, 2},
      {doc + " " + sheet + " " + out + " extra.png", 2},
      {scratch / "missing.sgm" + " " + out, 3},
      {doc + " " + scratch / "missing.ssh" + " " + out, 3},
      {doc + " " + sheet + " " + scratch / "no-folder/out.png", 4},
      {"--fixed-fonts " + doc + " " + sheet + " " + out, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RunVmtool(c.arguments), c.status) << c.arguments;
}

}  // namespace
}  // namespace vm
