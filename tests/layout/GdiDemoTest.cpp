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

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

int RunDemo(const std::string& out, const std::string& environment = "") {
  std::string command = environment + " " + VM_BIN_DIR + "/vmtool gdi-demo '" + out + "' 2>/dev/null";
  return WEXITSTATUS(std::system(command.c_str()));
}

std::unique_ptr<sys::Bitmap> ReadPng(const std::string& path) {
  std::string bytes = test::ReadWholeFile(path);
  return sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(GdiDemoTest, WritesA640By400Png) {
  test::RequireFontPackages();
  test::ScratchDir scratch;
  ASSERT_EQ(RunDemo(scratch / "out.png"), 0);
  auto image = ReadPng(scratch / "out.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 640);
  EXPECT_EQ(image->Height(), 400);
  // A few landmarks of the picture: white paper, the inverted band, the focus rectangle's every
  // other pixel, and ink in the first text line.
  EXPECT_EQ(image->Pixel(630, 300), kWhite);
  EXPECT_EQ(image->Pixel(630, 330), kBlack);
  EXPECT_EQ(image->Pixel(20, 360), kBlack);
  EXPECT_EQ(image->Pixel(21, 360), kWhite);
  int inked = 0;
  for (int y = 4; y < 20; ++y) {
    for (int x = 10; x < 200; ++x) inked += image->Pixel(x, y) != kWhite;
  }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.png"});
}

TEST(GdiDemoTest, TheEnvironmentStartsAWholeProgramInTheFixedFonts) {
  test::ScratchDir scratch;
  ASSERT_EQ(RunDemo(scratch / "fixed.png", "VELLUMAT_FIXED_FONTS=1"), 0);
  auto image = ReadPng(scratch / "fixed.png");
  ASSERT_TRUE(image);
  // Every glyph is a hollow box whose top edge is the cell's top row, so the first line's top row
  // is ink from end to end; no real face inks a whole row.
  for (int x = 10; x < 150; ++x) ASSERT_EQ(image->Pixel(x, 4), kBlack) << x;
}

TEST(GdiDemoTest, AMissingFolderFailsAndLeavesNoFile) {
  test::ScratchDir scratch;
  EXPECT_NE(RunDemo(scratch / "missing/out.png"), 0);
  EXPECT_TRUE(scratch.List().empty());
}

}  // namespace
}  // namespace vm
