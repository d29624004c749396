// Font metrics, widths, code pages and the fixed-metric source.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GdiTestFonts.h"
#include "gdi/CodePage.h"
#include "gdi/FontSource.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"

namespace vm::gdi {
namespace {

using test::FixedFontScope;
using test::MakeFont;

class GdiFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "IPAGothic"}) {
      test::RequireFamily(family);
    }
  }
  void TearDown() override {
    SelectObject(dc_, previous_);
    for (HFONT font : fonts_) DeleteObject(font);
    DeleteDC(dc_);
  }
  // Selects the font into the test's DC, which keeps it until the test ends.
  void Use(HFONT font) {
    ASSERT_NE(font, 0);
    fonts_.push_back(font);
    HGDIOBJ old = SelectObject(dc_, font);
    if (!previous_) previous_ = old;
  }
  int Width(const std::string& bytes) {
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint32(dc_, bytes.data(), static_cast<int>(bytes.size()), &size));
    return size.cx;
  }
  TEXTMETRIC Metrics() {
    TEXTMETRIC metrics;
    EXPECT_TRUE(GetTextMetrics(dc_, &metrics));
    return metrics;
  }

  HDC dc_ = CreateCompatibleDC(0);
  HGDIOBJ previous_ = 0;
  std::vector<HFONT> fonts_;
};

TEST_F(GdiFontTest, MetricsRoundWindowsAscentAndDescentUp) {
  struct Case {
    const char* face;
    int height, ascent, descent;
  } cases[] = {
      {"Arial", -13, 12, 3},
      {"Courier New", -13, 11, 4},
      {"Times New Roman", -13, 12, 3},
      {"Arial", -16, 15, 4},
  };
  for (const Case& c : cases) {
    Use(MakeFont(c.face, c.height));
    TEXTMETRIC metrics = Metrics();
    EXPECT_EQ(metrics.tmAscent, c.ascent) << c.face << " " << c.height;
    EXPECT_EQ(metrics.tmDescent, c.descent) << c.face << " " << c.height;
    EXPECT_EQ(metrics.tmHeight, c.ascent + c.descent);
  }
}

TEST_F(GdiFontTest, WidthsAreRoundedLinearAdvances) {
  struct Case {
    const char* face;
    int weight;
    const char* bytes;
    int width;
  } cases[] = {
      {"Arial", 0, "Hello", 29},
      {"Arial", 700, "Hello", 32},
      {"Courier New", 0, "Hello", 40},
      {"Times New Roman", 0, "Hello", 30},  // "o" is exactly 6.5 pixels: halves round up
      {"Arial", 0, "", 0},
  };
  for (const Case& c : cases) {
    Use(MakeFont(c.face, -13, c.weight));
    EXPECT_EQ(Width(c.bytes), c.width) << c.face << " " << c.weight << " " << c.bytes;
  }
  Use(MakeFont("Arial", -13));
  EXPECT_EQ(GlyphPositions(dc_, 0, "Hello", 5), (std::vector<int>{0, 9, 16, 19, 22}));
}

TEST_F(GdiFontTest, WidthOfAStringIsTheSumOfItsBytes) {
  Use(MakeFont("Times New Roman", -16, 0, 1252, true));
  std::string text = "The quick brown fox, 0123 \x80\x81\xE9!";
  int sum = 0;
  for (char byte : text) sum += Width(std::string(1, byte));
  EXPECT_EQ(Width(text), sum);
}

TEST_F(GdiFontTest, Byte80IsTheEuroAndAnUnassignedByteIsGlyphZero) {
  Use(MakeFont("Arial", -13));
  // In Liberation Sans U+20AC is 1139 of 2048 units (7.23 pixels at 13) and glyph 0 is 1536
  // (9.75): 0x80 is the euro, and the five unassigned bytes are glyph 0, not their Latin-1 twins.
  EXPECT_EQ(Width("\x80"), 7);
  for (const char* unassigned : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) EXPECT_EQ(Width(unassigned), 10);
  EXPECT_EQ(Width("\x81\x80"), 17);
}

TEST_F(GdiFontTest, CodePage932ReadsShiftJisPairs) {
  Use(MakeFont("MS Gothic", -16, 0, 932));
  // 0x82 0xA0 is U+3042, one full-width glyph.
  EXPECT_EQ(GlyphPositions(dc_, 0, "\x82\xA0", 2).size(), 1u);
  int hiragana = Width("\x82\xA0");
  EXPECT_EQ(hiragana, 16);
  // An invalid pair: the lead byte stands alone as glyph 0, then a blank.
  EXPECT_EQ(GlyphPositions(dc_, 0, "\x81\x20", 2).size(), 2u);
  EXPECT_EQ(Width("\x81\x20"), Width("\x81") + Width(" "));
  // A lead byte at the end of the string has no trail to read.
  EXPECT_EQ(GlyphPositions(dc_, 0, "a\x82", 2).size(), 2u);

  Use(MakeFont("MS Gothic", -16, 0, 1252));
  EXPECT_EQ(GlyphPositions(dc_, 0, "\x82\xA0", 2).size(), 2u);
}

TEST_F(GdiFontTest, FamiliesAreSortedOnceEachWithCharsetAndPitch) {
  std::vector<FontFamilyInfo> families = EnumFontFamilies();
  for (size_t i = 1; i < families.size(); ++i) {
    EXPECT_LT(strcasecmp(families[i - 1].name.c_str(), families[i].name.c_str()), 0) << families[i].name;
  }
  auto find = [&](const std::string& name) {
    for (const FontFamilyInfo& info : families) {
      if (info.name == name) return info;
    }
    return FontFamilyInfo{};
  };
  EXPECT_EQ(find("Liberation Mono").pitch, kFixedPitch);
  EXPECT_EQ(find("Liberation Sans").pitch, kVariablePitch);
  EXPECT_EQ(find("Liberation Sans").charset, kAnsiCharset);
  EXPECT_EQ(find("IPAGothic").charset, kShiftJisCharset);
  EXPECT_EQ(find("IPAGothic").pitch, kFixedPitch);  // dual width
  EXPECT_EQ(find("IPAPGothic").pitch, kVariablePitch);
  EXPECT_TRUE(find("Arial").name.empty()) << "aliases are not families";
}

TEST_F(GdiFontTest, AliasTableHonoursTheCodePage) {
  struct Case {
    const char* face;
    int codePage;
    const char* family;
  } cases[] = {
      {"arial", 1252, "Liberation Sans"},     {"TIMES NEW ROMAN", 1252, "Liberation Serif"},
      {"Courier New", 1252, "Liberation Mono"}, {"courier", 932, "Liberation Mono"},
      {"MS Gothic", 932, "IPAGothic"},        {"System", 932, "IPAGothic"},
      {"MS Mincho", 932, "IPAMincho"},        {"MS Gothic", 1252, ""},
      {"System", 1252, ""},                   {"Helv", 1252, ""},
      {"Symbol", 1252, "DejaVu Sans"},        {"symbol", 932, "DejaVu Sans"},
  };
  for (const Case& c : cases) EXPECT_EQ(AliasFace(c.face, c.codePage), c.family) << c.face << " " << c.codePage;
}

// The Symbol face's bytes are its own characters, whatever the library's code page, and the
// face that stands in for it has a glyph for each.
TEST_F(GdiFontTest, SymbolFaceDrawsItsOwnCharacters) {
  EXPECT_TRUE(IsSymbolFace("SYMBOL"));
  EXPECT_FALSE(IsSymbolFace("Arial"));
  const char bytes[] = "a\xA3\xAE\x60W";
  std::vector<TextUnit> units = DecodeCodePage(bytes, 5, kSymbolCodePage);
  ASSERT_EQ(units.size(), 5u);
  const char32_t expected[] = {U'\u03B1', U'\u2264', U'\u2192', 0, U'\u03A9'};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(units[i].code, expected[i]) << i;
    EXPECT_EQ(units[i].valid, expected[i] != 0) << i;
  }
  LOGFONT font;
  font.lfHeight = -16;
  font.codePage = kSymbolCodePage;
  std::strncpy(font.lfFaceName, "Symbol", kLfFaceSize - 1);
  std::unique_ptr<FontSource> source = OpenFontSource(font);
  ASSERT_NE(source, nullptr);
  for (const Glyph& glyph : source->Glyphs("a\xA3\xAE\xB9", 4)) EXPECT_NE(glyph.index, 0u);
}

TEST_F(GdiFontTest, FixedMetricFontsAreExact) {
  FixedFontScope fixed;
  ASSERT_EQ(EnumFontFamilies().size(), 1u);
  EXPECT_EQ(EnumFontFamilies()[0].name, kFixedTestFamily);
  Use(MakeFont("Anything at all", -13));
  EXPECT_EQ(Metrics().tmAscent, 11);
  EXPECT_EQ(Metrics().tmDescent, 3);
  EXPECT_EQ(Width("one two"), 46);
  EXPECT_EQ(Width("il\x01 mwMW"), 4 * 3 + 4 * 13);
  Use(MakeFont("Anything at all", -13, 700));
  EXPECT_EQ(Width("one two"), 53);
  Use(MakeFont("Anything at all", -13, 0, 932));
  EXPECT_EQ(Width("\x82\xA0"), 13);
  EXPECT_EQ(Width("\x81\x20"), 6 + 3);
}

// A family replaced for being Type 1 only is noted once, with the face it first printed in, however
// often it is asked for; what a print says of it reads as the command-line print says it.
TEST(GdiType1Test, AReplacedFamilyIsNotedOnce) {
  auto noted = [](const std::string& family) {
    std::vector<std::string> faces;
    for (const auto& [type1, replacement] : Type1Replacements())
      if (type1 == family) faces.push_back(replacement);
    return faces;
  };
  NoteType1Replacement("Type One Test Family", "DejaVu Sans");
  NoteType1Replacement("Type One Test Family", "DejaVu Sans");
  NoteType1Replacement("Type One Test Family", "Liberation Sans");
  NoteType1Replacement("Type One Test Other", "DejaVu Serif");
  EXPECT_EQ(noted("Type One Test Family"), std::vector<std::string>{"DejaVu Sans"});
  EXPECT_EQ(noted("Type One Test Other"), std::vector<std::string>{"DejaVu Serif"});
  EXPECT_EQ(Type1ReplacementText("Type One Test Family", "DejaVu Sans"),
            "the font family \"Type One Test Family\" is installed only as Type 1 files, which a PDF cannot carry; "
            "printed in \"DejaVu Sans\"");
}

TEST(GdiScreenTest, ScreenDcMeasuresButNeverDraws) {
  EXPECT_EQ(GetDeviceCaps(ScreenDC(), kLogPixelsY), ScreenDpiY());
  EXPECT_FALSE(TextOut(ScreenDC(), 0, 0, "a", 1));
  EXPECT_FALSE(DeleteDC(ScreenDC()));
  SIZE size;
  EXPECT_TRUE(GetTextExtentPoint32(ScreenDC(), "a", 1, &size));
}

}  // namespace
}  // namespace vm::gdi
