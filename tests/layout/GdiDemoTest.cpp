// vmtool gdi-demo: a whole picture through the layer, read back as PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "LayoutFonts.h"
#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

int RunDemo(const std::string& out) {
  std::string command = std::string(VM_BIN_DIR) + "/vmtool gdi-demo '" + out + "' 2>/dev/null";
  return WEXITSTATUS(std::system(command.c_str()));
}

TEST(GdiDemoTest, WritesA640By400Png) {
  test::RequireFontPackages();
  test::ScratchDir scratch;
  ASSERT_EQ(RunDemo(scratch / "out.png"), 0);
  std::string bytes = test::ReadWholeFile(scratch / "out.png");
  auto image = sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 640);
  EXPECT_EQ(image->Height(), 400);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.png"});
}

TEST(GdiDemoTest, AMissingFolderFailsAndLeavesNoFile) {
  test::ScratchDir scratch;
  EXPECT_NE(RunDemo(scratch / "missing/out.png"), 0);
  EXPECT_TRUE(scratch.List().empty());
}

}  // namespace
}  // namespace vm
