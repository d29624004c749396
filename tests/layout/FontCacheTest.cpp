// The screen font cache: keys, uses, metrics read in a given DC, widths, failures, the family
// list and the fixed fonts.
#include "layout/GdiFontCache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LayoutFonts.h"
#include "context/EngineMessageTexts.h"
#include "core/EngineMessages.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "layout/FontFamilyList.h"
#include "layout/GdiFont.h"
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

// A DC of the test's own (a recording DC, or a memory DC over a small bitmap) that fonts are made
// and measured in.
class TestDc {
 public:
  enum Kind { kRecording, kMemory };
  explicit TestDc(Kind kind) : dc_(kind == kRecording ? gdi::CreateRecordingDC(0) : gdi::CreateCompatibleDC(0)) {
    if (kind == kMemory) {
      bitmap_ = gdi::CreateCompatibleBitmap(dc_, 16, 16);
      gdi::SelectObject(dc_, bitmap_);
    }
  }
  ~TestDc() {
    // The fonts belong to the cache: let go of them before the cache deletes them.
    gdi::SelectObject(dc_, gdi::GetStockObject(gdi::kSystemFont));
    gdi::DeleteDC(dc_);
    if (bitmap_) gdi::DeleteObject(bitmap_);
  }
  TestDc(const TestDc&) = delete;
  TestDc& operator=(const TestDc&) = delete;
  gdi::HDC Dc() const { return dc_; }
  // The fonts the DC was asked to select, in order.
  std::vector<std::string> FontsSelected() const {
    std::vector<std::string> fonts;
    std::string log = gdi::RecordingLog(dc_);
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find('\n', at);
      std::string line = log.substr(at, end - at);
      if (line.rfind("SelectObject font", 0) == 0) fonts.push_back(line);
      at = end == std::string::npos ? log.size() : end + 1;
    }
    return fonts;
  }

 private:
  gdi::HDC dc_;
  gdi::HBITMAP bitmap_ = 0;
};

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
  TestDc dc(TestDc::kRecording);
  FontEntry* upper = cache_.Get(dc.Dc(), "Courier New", 1000, 0, 0);
  FontEntry* lower = cache_.Get(dc.Dc(), "courier new", 1000, 0, 0);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(cache_.EntryCount(), 2u);
  EXPECT_EQ(Width(upper, "Hello"), 40);
  EXPECT_EQ(Width(lower, "Hello"), 40);
  // Both made with the installed face as the font system spells it, their metrics read in the DC,
  // whose own font comes back after each.
  const std::string mono = "SelectObject font \"Liberation Mono\" -13 400 cp1252";
  const std::string own = "SelectObject font \"sans-serif\" -13 0 cp1252";
  EXPECT_EQ(dc.FontsSelected(), (std::vector<std::string>{mono, own, mono, own}));
  EXPECT_EQ(cache_.Get("Courier New", 1000, 0, 0), upper);
  EXPECT_EQ(upper->Uses(), 2u);
  EXPECT_EQ(lower->Uses(), 1u);
}

TEST_F(FontCacheTest, StyleByteAndTheFontItAsksFor) {
  // The key sets bit 0 for any italic and bit 1 for any bold; the font made asks for the weight
  // of the value that first made the entry: 400, 700, or the font system's default for others.
  struct Case {
    int italic, bold;
    char style;
    const char* font;
  } cases[] = {
      {0, 0, 0, "font \"Liberation Sans\" -13 400 cp1252"},
      {0, 1, 2, "font \"Liberation Sans\" -13 700 cp1252"},
      {0, 2, 2, "font \"Liberation Sans\" -13 0 cp1252"},
      {1, 0, 1, "font \"Liberation Sans\" -13 400 italic cp1252"},
      {3, 1, 3, "font \"Liberation Sans\" -13 700 italic cp1252"},
  };
  for (const Case& c : cases) {
    SingleByteCache cache;
    TestDc dc(TestDc::kRecording);
    FontEntry* entry = cache.Get(dc.Dc(), "Arial", 1000, c.italic, c.bold);
    EXPECT_EQ(entry->KeyText()[entry->KeyLength() - 1], c.style) << c.italic << " " << c.bold;
    ASSERT_FALSE(dc.FontsSelected().empty());
    EXPECT_EQ(dc.FontsSelected()[0], std::string("SelectObject ") + c.font) << c.italic << " " << c.bold;
  }
  FontEntry* two = cache_.Get("Arial", 1000, 0, 2);
  EXPECT_EQ(cache_.Get("Arial", 1000, 0, 1), two);
  EXPECT_EQ(Width(two, "Hello"), 29);  // the default weight is the regular face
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

// Sets the layer's screen resolution for one scope.
class ScreenResolution {
 public:
  explicit ScreenResolution(int dpi) : x_(gdi::ScreenDpiX()), y_(gdi::ScreenDpiY()) {
    gdi::SetScreenResolution(dpi, dpi);
  }
  ~ScreenResolution() { gdi::SetScreenResolution(x_, y_); }

 private:
  int x_, y_;
};

TEST_F(FontCacheTest, HeightsFollowTheScreenResolutionIn32Bits) {
  struct Case {
    int dpi;
    uint16_t size;
    const char* font;
  } cases[] = {
      {96, 1000, "SelectObject font \"Liberation Mono\" -13 400 cp1252"},
      {96, 1200, "SelectObject font \"Liberation Mono\" -16 400 cp1252"},
      {120, 1000, "SelectObject font \"Liberation Mono\" -16 400 cp1252"},
      {96, 65535, "SelectObject font \"Liberation Mono\" -873 400 cp1252"},  // 65535 x 96 needs 23 bits
      {1200, 65535, "SelectObject font \"Liberation Mono\" -10922 400 cp1252"},
  };
  for (const Case& c : cases) {
    ScreenResolution resolution(c.dpi);
    SingleByteCache cache;
    TestDc dc(TestDc::kRecording);
    cache.Get(dc.Dc(), "Courier New", c.size, 0, 0);
    ASSERT_FALSE(dc.FontsSelected().empty());
    EXPECT_EQ(dc.FontsSelected()[0], c.font) << c.dpi << " " << c.size;
  }
  // A width past 16 bits: "m" is 1229 of 2048 units, 524 pixels at 873.
  FontEntry* entry = cache_.Get("Courier New", 65535, 0, 0);
  EXPECT_EQ(Width(entry, std::string(200, 'm')), 200 * 524);
}

// A forced failure in the layer stands for a font the system cannot make.
class FontCreationFailure {
 public:
  FontCreationFailure() { gdi::FailFontCreation(true); }
  ~FontCreationFailure() { gdi::FailFontCreation(false); }
};

TEST_F(FontCacheTest, AFontThatCannotBeMadeStillGivesAnEntry) {
  engine_.Listen(VM_EV_MESSAGE, 1);
  FontEntry* entry;
  {
    FontCreationFailure failing;
    entry = cache_.Get("Arial", 1000, 0, 0);
    EXPECT_EQ(cache_.Get("Arial", 1000, 0, 0), entry);
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Ascent(), 12);
  EXPECT_EQ(entry->Descent(), 4);
  EXPECT_EQ(static_cast<GdiFont*>(entry)->Font(), 0);
  std::vector<test::RecordedEvent> shown = engine_.EventsOf(VM_EV_MESSAGE);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].a, kMsgCantLoadFont);
  EXPECT_STREQ(MessageText(kMsgCantLoadFont), "Can't load font");
  // It measures in whatever font the DC holds.
  EXPECT_EQ(Width(entry, "Hello"), GdiTextWidth(gdi::ScreenDC(), "Hello", 5));
  EXPECT_GT(Width(entry, "Hello"), 0);
}

TEST_F(FontCacheTest, TextWidthIsTheSameInAMemoryDcAndOnTheScreen) {
  const std::string text = "Widths agree: \x80 \xE9 0123 WWW iii";
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    TestDc dc(TestDc::kMemory);
    auto* entry = static_cast<GdiFont*>(cache_.Get(dc.Dc(), face, 1100, 0, 1));
    ASSERT_EQ(gdi::GetDeviceCaps(dc.Dc(), gdi::kLogPixelsY), gdi::GetDeviceCaps(gdi::ScreenDC(), gdi::kLogPixelsY));
    EXPECT_EQ(cache_.Get(face, 1100, 0, 1), entry);
    gdi::SelectObject(dc.Dc(), entry->Font());
    EXPECT_EQ(GdiTextWidth(dc.Dc(), text.data(), static_cast<int>(text.size())), Width(entry, text)) << face;
  }
}

TEST_F(FontCacheTest, LongFaceNamesAreCutTo251BytesForTheKey) {
  std::string face(300, 'x');
  std::string sameStart = face.substr(0, 251) + std::string(49, 'y');
  FontEntry* first = cache_.Get(face.c_str(), 1000, 0, 0);
  FontEntry* second = cache_.Get(sameStart.c_str(), 1000, 0, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache_.EntryCount(), 1u);
  EXPECT_EQ(first->Uses(), 2u);
  EXPECT_EQ(first->KeyLength(), 255u);
  EXPECT_EQ(std::string(first->Face()), face.substr(0, 251));
  EXPECT_EQ(Width(first, "Hello"), 29);  // resolved through the fallback face
}

TEST_F(FontCacheTest, FamilyListFindsWithoutRegardToCaseAndListsEachFaceOnce) {
  FontFamilyList list;
  list.Rebuild();
  list.Rebuild();  // starts afresh
  std::set<std::string> faces;
  for (const FontFamily& family : list.Families()) EXPECT_TRUE(faces.insert(family.face).second) << family.face;
  EXPECT_EQ(list.Families().size(), gdi::EnumFontFamilies().size());
  struct Case {
    const char* asked;
    const char* face;
    int charset, pitch;
  } cases[] = {
      {"liberation sans", "Liberation Sans", gdi::kAnsiCharset, gdi::kVariablePitch},
      {"LIBERATION MONO", "Liberation Mono", gdi::kAnsiCharset, gdi::kFixedPitch},
      {"ipagothic", "IPAGothic", gdi::kShiftJisCharset, gdi::kFixedPitch},
      {"Arial", nullptr, 0, 0},  // an alias is no family
      {"", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    const FontFamily* found = list.Find(c.asked);
    if (!c.face) {
      EXPECT_EQ(found, nullptr) << c.asked;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.asked;
    EXPECT_EQ(found->face, c.face);
    EXPECT_EQ(found->charset, c.charset) << c.asked;
    EXPECT_EQ(found->pitchAndFamily, c.pitch) << c.asked;
  }
  EXPECT_EQ(list.Find(nullptr), nullptr);
}

// The list is filled when first read, but from the font source in force at its Rebuild: a switch
// flipped between the two changes nothing until the next Rebuild.
TEST_F(FontCacheTest, AFamilyListHoldsTheSourceOfItsRebuildWhenFirstRead) {
  const bool was = gdi::FixedMetricFonts();
  struct Case {
    bool fixedAtRebuild;
    bool fixedAtRead;
  } cases[] = {{false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    FontFamilyList list;
    gdi::UseFixedMetricFonts(c.fixedAtRebuild);
    list.Rebuild();
    gdi::UseFixedMetricFonts(c.fixedAtRead);
    EXPECT_EQ(list.Find("Fixed Test") != nullptr, c.fixedAtRebuild) << c.fixedAtRebuild;
    EXPECT_EQ(list.Find("Liberation Sans") != nullptr, !c.fixedAtRebuild) << c.fixedAtRebuild;
    EXPECT_EQ(list.Families().size(), c.fixedAtRebuild ? 1u : gdi::EnumInstalledFontFamilies().size());
  }
  gdi::UseFixedMetricFonts(was);
}

TEST_F(FontCacheTest, TheFontSourceGuardSwitchesAndRestores) {
  ASSERT_NE(ScreenFontCache(), nullptr);
  ASSERT_NE(FontFamilies()->Find("Liberation Sans"), nullptr);
  EXPECT_EQ(Width(ScreenFontCache()->Get("Arial", 1000, 0, 0), "Hello"), 29);
  {
    test::FixedFontGuard fixed;
    ASSERT_EQ(FontFamilies()->Families().size(), 1u);
    EXPECT_NE(FontFamilies()->Find("fixed test"), nullptr);
    EXPECT_EQ(ScreenFontCache()->EntryCount(), 0u);
    FontEntry* entry = ScreenFontCache()->Get("Arial", 1000, 0, 0);
    EXPECT_EQ(entry->Ascent(), 11);
    EXPECT_EQ(entry->Descent(), 3);
    EXPECT_EQ(Width(entry, "one two"), 46);
    EXPECT_EQ(Width(ScreenFontCache()->Get("Arial", 1000, 0, 1), "one two"), 53);
  }
  EXPECT_EQ(FontFamilies()->Find("Fixed Test"), nullptr);
  EXPECT_NE(FontFamilies()->Find("Liberation Sans"), nullptr);
  EXPECT_EQ(ScreenFontCache()->EntryCount(), 0u);
  FontEntry* entry = ScreenFontCache()->Get("Arial", 1000, 0, 0);
  EXPECT_EQ(entry->Ascent(), 12);
  EXPECT_EQ(Width(entry, "Hello"), 29);
}

}  // namespace
}  // namespace vm
