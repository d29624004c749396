// The output device base, the current view and device, the display item base, and unwinding
// the engine-wide stacks.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "layout/BlockBreakBox.h"
#include "layout/DisplayItem.h"
#include "layout/FontCache.h"
#include "layout/GdiFontCache.h"
#include "layout/RecordingDevice.h"
#include "layout/StyleCaches.h"
#include "layout/Zoom.h"
#include "LayoutFixture.h"
#include "support/StubLayoutView.h"

namespace vm {
namespace {

// A device with nothing but the base behaviour, writing down what it makes and applies; it draws
// nothing.
class BaseDevice : public OutputDevice {
 public:
  // The drawing calls are empty, so what the tests see comes from the base class and from the few
  // overrides below that write to calls.
  void ApplyFont(FontEntry*) override {}
  // Each paint is bracketed by the base's own bookkeeping: the drawing state is reset at the
  // start, and the pending extent is taken, its value dropped, at the end.
  void BeginPaint() override { ResetDrawingState(); }
  void EndPaint() override { TakePendingExtent(); }
  void DrawLine(int, int, int, int) override {}
  void DrawRect(int, int, int, int) override {}
  void InvertRect(int, int, int, int) override {}
  void DrawNotRect(int, int, int, int) override {}
  void DrawFocusRect(int, int, int, int) override {}
  void FillRect(int, int, int, int, ColorEntry*) override {}
  void EraseRect(int, int, int, int) override {}
  void DrawText(int, int, const char*, int) override {}
  void DrawIcon(int, int, int, int) override {}
  void TileImage(DeviceRenderer*) override {}
  void PushClip(int, int, int, int) override {}
  void PopClip() override {}
  // Every byte 7 units wide.
  int TextWidth(FontEntry*, const char*, int length) override {
    // Logging the length shows whether a measurement reached the device at all, which the text
    // test below relies on.
    calls.push_back("TextWidth " + std::to_string(length));
    return 7 * length;
  }
  FontEntry* CreateFont(const char* face, uint16_t size, int italic, int bold) override {
    // The entry reads "CreateFont", face, size, italic, bold, in the order of the parameters.
    calls.push_back(std::string("CreateFont ") + face + " " + std::to_string(size) + " " + std::to_string(italic) + " " +
                    std::to_string(bold));
    // The font comes from the screen's font cache, so the test gets a real entry with a use it can
    // give back.
    return ScreenFontCache()->Get(face, size, italic, bold);
  }
  ColorEntry* CreateColor(const char* name) override {
    calls.push_back(std::string("CreateColor ") + name);
    // The base makes the colour; this override adds the log line, so the log shows when the base
    // decides to create one.
    return OutputDevice::CreateColor(name);
  }
  // Counting these lines shows which selections SelectColor passes on and which it drops.
  void ApplyColor(ColorEntry*) override { calls.push_back("ApplyColor"); }
  std::vector<std::string> calls;
};

class OutputDeviceTest : public test::LayoutFixture {};

TEST_F(OutputDeviceTest, NewBaseDeviceAndItsStandardColours) {
  BaseDevice device;
  // A device made without arguments starts at 250 by 250 units and 72 dots per inch both ways.
  EXPECT_EQ(std::vector<int>({device.Width(), device.Height(), device.DpiX(), device.DpiY()}),
            std::vector<int>({250, 250, 72, 72}));
  FontEntry* font = device.DefaultFont(0, 0);
  ASSERT_NE(font, nullptr);
  // DefaultFont handed out a use, which goes back here.
  font->ReleaseUse();
  EXPECT_EQ(device.calls, std::vector<std::string>{"CreateFont courier 1000 0 0"});
  device.calls.clear();
  const char* expected[] = {"#ffffff", "#c0c0c0", "#000000"};
  // Six requests for three colours: the second round must be served from what the first one made,
  // so the log below holds three creations, not six.
  for (int round = 0; round < 2; ++round) {
    for (int index = 0; index < 3; ++index) {
      EXPECT_EQ(RecordingDevice::DescribeColor(device.StdColor(index)), expected[index]);
    }
  }
  EXPECT_EQ(device.calls, (std::vector<std::string>{"CreateColor white", "CreateColor lightgray", "CreateColor black"}));
  device.calls.clear();
  // Three selections give two applications: the second choice of colour 2 finds it already
  // selected, and colour 0 is a change. Asking StdColor adds no lines, since the colours exist by
  // now.
  device.SelectColor(device.StdColor(2));
  device.SelectColor(device.StdColor(2));
  device.SelectColor(device.StdColor(0));
  EXPECT_EQ(device.calls, (std::vector<std::string>{"ApplyColor", "ApplyColor"}));
}

TEST_F(OutputDeviceTest, NestedPushesRestoreEveryPair) {
  BaseDevice devices[2];
  test::StubLayoutView views[2];
  LayoutView* outerView = CurrentView();
  OutputDevice* outerDevice = CurrentOutputDevice();
  // The pairs alternate, so each device is pushed ten times with the other in between. The draw
  // depth counts pushes of a device, whether or not it is on top.
  for (int i = 0; i < 20; ++i) {
    PushCurrentView(&views[i % 2], &devices[i % 2]);
    EXPECT_EQ(CurrentView(), &views[i % 2]);
    EXPECT_EQ(CurrentOutputDevice(), &devices[i % 2]);
  }
  EXPECT_EQ(devices[0].DrawDepth(), 10);
  EXPECT_EQ(devices[1].DrawDepth(), 10);
  // The check comes before each pop, so every level is seen to bring back the pair pushed just
  // before it.
  for (int i = 19; i >= 0; --i) {
    EXPECT_EQ(CurrentOutputDevice(), &devices[i % 2]);
    PopCurrentView();
  }
  EXPECT_EQ(CurrentView(), outerView);
  EXPECT_EQ(CurrentOutputDevice(), outerDevice);
  EXPECT_EQ(devices[0].DrawDepth(), 0);
  EXPECT_EQ(devices[1].DrawDepth(), 0);
}

TEST_F(OutputDeviceTest, TextIsMeasuredOnTheDeviceOrElseOnTheScreen) {
  test::HeldFormat format(new CharFormat(nullptr, nullptr));
  FontEntry* font = format->Font();
  ASSERT_NE(font, nullptr);
  BaseDevice device;
  RecordingDevice recording;
  // The screen width depends on the fonts installed, so it serves as the reference for the
  // fallbacks instead of being a fixed number.
  const int onScreen = font->StringWidth("one two");
  EXPECT_GT(onScreen, 0);
  // The device's own measure wins: 7 bytes at 7 units each give 49.
  EXPECT_EQ(MeasureText(&device, font, "one two", 7), 49);
  EXPECT_EQ(device.calls, std::vector<std::string>{"TextWidth 7"});
  // The recording device gives the same width as the screen, and so does having no device.
  EXPECT_EQ(MeasureText(&recording, font, "one two", 7), onScreen);
  EXPECT_EQ(MeasureText(nullptr, font, "one two", 7), onScreen);
  // A null font or a length of zero gives 0 before the device is asked, so its log still holds the
  // one line from above.
  EXPECT_EQ(MeasureText(&device, nullptr, "one two", 7), 0);
  EXPECT_EQ(MeasureText(&device, font, "one two", 0), 0);
  EXPECT_EQ(device.calls.size(), 1u);
}

TEST_F(OutputDeviceTest, ItemsForwardToTheirBoxes) {
  Arena arena;
  NodeList boxes;
  test::HeldFormat format(new CharFormat(nullptr, nullptr));
  // The box lives in the arena and is destroyed through the list at the end, while the items are
  // plain heap objects. An item refers to its box, so the items must go first.
  auto* box = new (arena) BlockBreakBox(5, format.get(), 12);
  boxes.Append(box);
  auto* item = new DisplayItem(box);
  // The item reports its box's values: position 5 as both start and end, and a space of 12 points,
  // which is 12 * 96 / 72 = 16 units at 96 dots per inch.
  EXPECT_EQ(std::vector<int>({item->StartPos(), item->EndPos(), item->IsBlockStart(), item->SpaceBefore(),
                              item->CanBreakAfter()}),
            std::vector<int>({5, 5, 1, 16, 1}));
  // Deleting the item under the mouse must clear the engine-wide pointer to it, or later mouse
  // handling would use freed memory.
  SetItemUnderMouse(item);
  delete item;
  EXPECT_EQ(ItemUnderMouse(), nullptr);
  auto* other = new DisplayItem(box);
  auto* under = new DisplayItem(box);
  SetItemUnderMouse(under);
  // Deleting some other item leaves the pointer alone.
  delete other;
  EXPECT_EQ(ItemUnderMouse(), under);
  delete under;
  EXPECT_EQ(ItemUnderMouse(), nullptr);
  boxes.DeleteAll();
}

// A fatal error unwinds through every scope that pushed engine-wide state.
TEST_F(OutputDeviceTest, UnwindingLeavesNoStackBehind) {
  // The fixture's own pair is popped first; otherwise its device would be current again after the
  // unwinding, and the check for a null device below would fail.
  current_.reset();
  BaseDevice device;
  // Zoom, caches and view are pushed in two interleaved rounds, and the throw runs their
  // destructors in reverse. The same device is pushed twice, so a depth of 0 afterwards shows that
  // both pops happened.
  EXPECT_THROW(
      {
        ScopedZoom zoom(150);
        ScopedStyleCaches caches;
        ScopedCurrentView pushed(nullptr, &device);
        ScopedZoom inner(200);
        ScopedStyleCaches innerCaches;
        ScopedCurrentView innerPushed(nullptr, &device);
        throw std::bad_alloc();
      },
      std::bad_alloc);
  EXPECT_EQ(LevelDepth(), 0u);
  EXPECT_EQ(CurrentZoom(), kZoomNormal);
  EXPECT_EQ(CurrentFormatCache(), nullptr);
  EXPECT_EQ(CurrentOutputDevice(), nullptr);
  EXPECT_EQ(device.DrawDepth(), 0);
}

}  // namespace
}  // namespace vm
