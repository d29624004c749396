// The headless window tree: parents and the child style, visibility, raising, enumeration, and
// the packing of points into the long parameter.
#include <gtest/gtest.h>

#include <vector>

#include "wnd/Messages.h"
#include "wnd/Window.h"

namespace vm::wnd {
namespace {

TEST(WindowTree, ParentsStylesVisibilityAndDestruction) {
  WindowHandle top = CreateWindow(0, kWsVisible);
  WindowHandle child = CreateWindow(top, kWsChild);
  WindowHandle grandchild = CreateWindow(child, kWsChild | kWsVisible);
  WindowHandle owned = CreateWindow(top, 0);  // a popup: parent but no child style

  EXPECT_TRUE(IsWindow(top));
  EXPECT_EQ(GetParent(top), 0);
  EXPECT_EQ(GetParent(grandchild), child);
  EXPECT_EQ(GetParent(owned), top);
  EXPECT_EQ(GetWindowStyle(child) & kWsChild, kWsChild);
  EXPECT_EQ(GetWindowStyle(owned) & kWsChild, 0u);
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(child, true));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(child, false));
  EXPECT_FALSE(IsWindowVisible(child));

  // Descendants depth first, in creation order.
  EXPECT_EQ(ChildWindows(top), (std::vector<WindowHandle>{child, grandchild, owned}));

  EXPECT_TRUE(DestroyWindow(child));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_EQ(ChildWindows(top), (std::vector<WindowHandle>{owned}));
  EXPECT_FALSE(DestroyWindow(child));
  // A dead handle stays dead: handles are never reused.
  EXPECT_NE(CreateWindow(0, 0), child);
  EXPECT_FALSE(IsWindow(0));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_EQ(GetParent(child), 0);
  DestroyWindow(top);
}

TEST(WindowTree, RaiseLogRecordsLiveWindowsOnly) {
  ClearRaiseLog();
  WindowHandle a = CreateWindow(0, 0);
  WindowHandle b = CreateWindow(0, 0);
  EXPECT_TRUE(BringWindowToTop(b));
  EXPECT_TRUE(BringWindowToTop(a));
  DestroyWindow(b);
  EXPECT_FALSE(BringWindowToTop(b));
  EXPECT_EQ(RaiseLog(), (std::vector<WindowHandle>{b, a}));
  ClearRaiseLog();
  EXPECT_TRUE(RaiseLog().empty());
  DestroyWindow(a);
}

TEST(WindowMessages, PointsPackAsSignedHalves) {
  struct Case {
    int x;
    int y;
    intptr_t packed;
  } cases[] = {
      {9, 9, 0x00090009},
      {10, 0, 0x0000000A},
      {-1, 2, 0x0002FFFF},
      {3, -2, static_cast<intptr_t>(0xFFFE0003)},
      {32767, -32768, static_cast<intptr_t>(0x80007FFF)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakePointParam(c.x, c.y), c.packed) << c.x << "," << c.y;
    EXPECT_EQ(PointParamX(c.packed), c.x);
    EXPECT_EQ(PointParamY(c.packed), c.y);
  }
  // Bits above the low 32 are not part of the point.
  EXPECT_EQ(PointParamX(intptr_t{0x12300050007}), 7);
  EXPECT_EQ(PointParamY(intptr_t{0x12300050007}), 5);
}

}  // namespace
}  // namespace vm::wnd
