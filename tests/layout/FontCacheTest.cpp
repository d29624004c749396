// The screen font cache: keys, uses, metrics, widths, the current device and the fixed fonts.
#include "layout/GdiFont.h"

#include <gtest/gtest.h>

#include <string>

#include "LayoutFonts.h"
#include "gdi/Gdi.h"
#include "layout/CurrentDevice.h"
#include "layout/FontFamilyList.h"
#include "support/FixedFontGuard.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

class SingleByteCache : public GdiFontCache {
 public:
  SingleByteCache() : GdiFontCache(1252, "Arial") {}
};

int Width(FontEntry* entry, const std::string& text) {
  return entry->TextWidth(text.data(), static_cast<int>(text.size()));
}

class FontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RequireFontPackages();
    ASSERT_NE(engine_.Start(), 0);
  }
  test::TestEngine engine_;
  SingleByteCache cache_;
};

TEST_F(FontCacheTest, FacesAreKeyedAsWrittenAndCountUses) {
  FontEntry* upper = cache_.Get("Courier New", 1000, 0, 0);
  FontEntry* lower = cache_.Get("courier new", 1000, 0, 0);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(cache_.EntryCount(), 2u);
  EXPECT_EQ(Width(upper, "Hello"), 40);
  EXPECT_EQ(Width(lower, "Hello"), 40);
  EXPECT_EQ(cache_.Get("Courier New", 1000, 0, 0), upper);
  EXPECT_EQ(upper->Uses(), 2);
  EXPECT_EQ(lower->Uses(), 1);
}

TEST_F(FontCacheTest, StyleByteAndWeights) {
  // Bold 2 shares bold 1's key, but the entry it makes asks for the default weight.
  FontEntry* two = cache_.Get("Arial", 1000, 0, 2);
  EXPECT_EQ(cache_.Get("Arial", 1000, 0, 1), two);
  EXPECT_TRUE(two->Bold());
  EXPECT_EQ(Width(two, "Hello"), 29);
  FontEntry* bold = cache_.Get("Arial", 1000, 5, 1);
  EXPECT_TRUE(bold->Italic());
  EXPECT_EQ(Width(cache_.Get("Arial", 1000, 0, 0), "Hello"), 29);
  EXPECT_EQ(FontEntry::MakeKey("Arial", 0x1234, 7, 2), std::string("Arial\0\x12\x34\x03", 9));
}

TEST_F(FontCacheTest, MetricsAndWidths) {
  struct Case {
    const char* face;
    uint16_t size;
    int bold;
    int ascent, descent, hello;
  } cases[] = {
      {"Arial", 1000, 0, 12, 3, 29},
      {"Arial", 1000, 1, 12, 3, 32},
      {"Courier New", 1000, 0, 11, 4, 40},
      {"Times New Roman", 1000, 0, 12, 3, 30},
      {"Arial", 1200, 0, 15, 4, 38},
  };
  for (const Case& c : cases) {
    FontEntry* entry = cache_.Get(c.face, c.size, 0, c.bold);
    EXPECT_EQ(entry->Ascent(), c.ascent) << c.face << " " << c.size;
    EXPECT_EQ(entry->Descent(), c.descent) << c.face << " " << c.size;
    EXPECT_EQ(Width(entry, "Hello"), c.hello) << c.face << " " << c.size;
    EXPECT_EQ(Width(entry, ""), 0);
  }
  EXPECT_TRUE(engine_.Messages().empty());
}

// A device over a recording DC, counting the fonts made current.
class FakeDevice : public CurrentDevice {
 public:
  FakeDevice() : dc_(gdi::CreateRecordingDC(0)) { InstallCurrentDevice(this); }
  ~FakeDevice() override {
    InstallCurrentDevice(nullptr);
    gdi::SelectObject(dc_, gdi::GetStockObject(gdi::kSystemFont));
    gdi::DeleteDC(dc_);
  }
  gdi::HDC Dc() override { return dc_; }
  void SelectFont(GdiFont* font) override {
    if (font == current_) return;
    current_ = font;
    ++selections_;
    gdi::SelectObject(dc_, font->Font());
  }
  int selections_ = 0;

 private:
  gdi::HDC dc_;
  GdiFont* current_ = nullptr;
};

TEST_F(FontCacheTest, TextWidthMeasuresInTheCurrentDevice) {
  auto* entry = static_cast<GdiFont*>(cache_.Get("Arial", 1000, 0, 0));
  FakeDevice device;
  EXPECT_EQ(Width(entry, "Hello"), 29);
  EXPECT_EQ(Width(entry, "Hello"), 29);
  EXPECT_EQ(device.selections_, 1);
  EXPECT_EQ(gdi::RecordingLog(device.Dc()), "SelectObject font \"Liberation Sans\" -13 400 cp1252\n");
}

TEST_F(FontCacheTest, ScreenCacheFollowsTheFixedFonts) {
  test::FixedFontGuard fixed;
  ASSERT_NE(ScreenFontCache(), nullptr);
  FontEntry* entry = ScreenFontCache()->Get("Arial", 1000, 0, 0);
  EXPECT_EQ(entry->Ascent(), 11);
  EXPECT_EQ(entry->Descent(), 3);
  EXPECT_EQ(Width(entry, "one two"), 46);
  EXPECT_EQ(Width(ScreenFontCache()->Get("Arial", 1000, 0, 1), "one two"), 53);
  ASSERT_NE(FontFamilies()->Find("fixed test"), nullptr);
}

}  // namespace
}  // namespace vm
