// wnd-demo without a screen: the view window's backing image, framed on every edge, and the last
// size and paint the view heard; vmtool wnd-demo runs the same program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ScratchDir.h"
#include "sys/Resource.h"

namespace vm {
namespace {

constexpr uint32_t kFrame = 0xFF0000A0;

TEST(WndDemoTest, TheHeadlessWindowIsFramedOnEveryEdge) {
  test::ScratchDir scratch;
  std::string image = scratch / "view.png";
  std::string output = scratch / "out.txt";
  std::string command = std::string(VM_BIN_DIR) + "/wnd-demo --image '" + image + "' > '" + output + "'";
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  std::string bytes = test::ReadWholeFile(image);
  auto picture = sys::DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(picture);
  // 640 x 400 less the vertical bar.
  EXPECT_EQ(picture->Width(), 624);
  EXPECT_EQ(picture->Height(), 400);
  const int right = picture->Width() - 1;
  const int bottom = picture->Height() - 1;
  for (int x = 0; x <= right; ++x) {
    ASSERT_EQ(picture->Pixel(x, 0), kFrame) << x;
    ASSERT_EQ(picture->Pixel(x, bottom), kFrame) << x;
  }
  for (int y = 0; y <= bottom; ++y) {
    ASSERT_EQ(picture->Pixel(0, y), kFrame) << y;
    ASSERT_EQ(picture->Pixel(right, y), kFrame) << y;
  }
  std::string printed = test::ReadWholeFile(output);
  EXPECT_NE(printed.rfind("OnSize 624 400\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.substr(printed.rfind("OnPaint")), "OnPaint 624 400\n") << printed;
  EXPECT_GT(printed.rfind("OnPaint"), printed.rfind("OnSize 624 400"));
}

TEST(WndDemoTest, ScreenOptionsNeedTheScreen) {
  std::string command = std::string(VM_BIN_DIR) + "/vmtool wnd-demo --stay 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
}

}  // namespace
}  // namespace vm
