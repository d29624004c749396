// Character formats derived from parents and styles, the zoom, and the device operations that
// apply a format.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/EngineGlobals.h"
#include "layout/FontCache.h"
#include "layout/DrawingLevel.h"
#include "layout/Zoom.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

using StyleSetup = std::function<void(Format&)>;

// One level of a chain of formats: the zoom the formatter pushes for it, then its style (none:
// a format with no style).
struct Level {
  // Percent, multiplied onto the zooms already pushed: 200 and then 50 give 100 again. Zero leaves
  // the zoom as it was.
  int zoom;
  StyleSetup style;
};

// Rows fill these fields by position, so their order is part of the table, and a row may stop
// after its last field that is not zero. Sizes are in hundredths of a point: size is the value
// before zoom, effective the one after it, held between 600 and 19200.
struct Expected {
  uint16_t size;
  uint16_t effective;
  // The bits as the rows use them: 1 italic, 2 bold, 4 and 8 the line, 16 centred, 32 right, 0x40
  // link sources suppressed, 0x80 link targets suppressed, 0x100 change bar. A full parent gives
  // their sum, 0x1EF.
  uint16_t flags;
  int shadow = 0;
  int leading = 0;
  int offset = 0;
  int left = 0;
  int first = 0;
  int right = 0;
  const char* face = nullptr;
};

// The chain runs from the outermost format inward, and expected describes the last one.
struct FormatRow {
  const char* name;
  std::vector<Level> chain;
  Expected expected;
};

// An absolute value replaces the parent's, a relative one adds to it: inside an indent of 20,
// Absolute(5) gives 5 and Relative(10) gives 30.
uint16_t Absolute(int points) { return SpcValueMake(kSpcAbsolute, points); }
uint16_t Relative(int points) { return SpcValueMake(kSpcRelative, points); }

StyleSetup Size(int points) {
  return [points](Format& f) { f.SetFontSize(static_cast<uint8_t>(points)); };
}
// The scale alone leaves both sizes as they are; the enlargement comes from the zoom pushed for
// the same level. Scale(200) with zoom 0 keeps 12 points at 1200.
StyleSetup Scale(int percent) {
  return [percent](Format& f) { f.SetFontScale(static_cast<int16_t>(percent)); };
}
StyleSetup Slant(uint8_t slant) {
  return [slant](Format& f) { f.SetFontSlant(slant); };
}
// Seven is neutral. Each step away from it moves the text by a thousandth of the size, up for more
// and down for less, cut toward zero: 6 at 15 points gives -1.5, kept as -1.
StyleSetup Offset(uint8_t nibble) {
  return [nibble](Format& f) { f.SetFontOffset(nibble); };
}
// A style that is present but sets nothing, unlike a level with no style, which passes null to
// CharFormat.
StyleSetup Silent() {
  return [](Format&) {};
}
// Both setups, one after the other.
StyleSetup And(StyleSetup a, StyleSetup b) {
  return [a, b](Format& f) {
    a(f);
    b(f);
  };
}

// Emphasis depends on the parent: it is italic inside upright text and upright inside italic. The
// other two hold whatever the parent has.
constexpr uint8_t kRoman = 1, kItalic = 2, kEmphasis = 3;

// Everything a parent can carry, set at once.
void FullParent(Format& f) {
  f.SetFontFamily("Times");
  f.SetFontColor("red");
  f.SetShadowColor("blue");
  f.SetFontSize(12);
  f.SetFontSlant(kItalic);
  f.SetFontWeight(Format::kWeightBold);
  // 16, 32 and 48 are line over, through and below, and become 4, 8 and 12 in the flags. Below has
  // both bits set, so a child's line has to replace the parent's: merging 16 into 48 would leave
  // 12.
  f.SetLine(48);
  f.SetJustify(Format::kJustifyRight);
  f.SetLinkSource(2);
  f.SetLinkTarget(8);
  f.SetChangeBar(Format::kChangeBar);
  f.SetFontShadow(0x9A);
  f.SetLeading(3);
  // (9 - 7) x 1200 / 1000 = 2.4, kept as 2 in the row that copies this parent.
  f.SetFontOffset(9);
  f.SetSpaceLeft(Absolute(20));
  f.SetSpaceIndent(Absolute(5));
  f.SetSpaceRight(Absolute(7));
}

const std::vector<FormatRow>& FormatRows() {
  static const std::vector<FormatRow> rows = {
      {"default", {{0, nullptr}}, {1000, 1000, 0}},
      {"copy of a full parent", {{0, FullParent}, {0, nullptr}}, {1200, 1200, 0x1EF, 0x9A, 3, 2, 20, 5, 7, "Times"}},
      {"size at zoom 150", {{150, Size(10)}}, {1000, 1500, 0}},
      {"size over the maximum", {{0, Size(200)}}, {20000, 19200, 0}},
      {"size under the minimum", {{0, Size(4)}}, {400, 600, 0}},
      {"scale inside 12 points", {{0, Size(12)}, {200, Scale(200)}}, {1200, 2400, 0}},
      {"nested scale", {{0, Size(12)}, {200, Scale(200)}, {50, Scale(50)}}, {1200, 1200, 0}},
      {"zoom 0 changes nothing", {{0, Size(12)}, {0, Scale(200)}}, {1200, 1200, 0}},
      // 19200 x 400 % narrowed to 16 bits before the limits would be 11264.
      {"large size at zoom 400", {{400, Size(192)}}, {19200, 19200, 0}},
      {"emphasis inside italic", {{0, Slant(kItalic)}, {0, Slant(kEmphasis)}}, {1000, 1000, 0}},
      {"emphasis inside upright", {{0, Slant(kRoman)}, {0, Slant(kEmphasis)}}, {1000, 1000, 1}},
      {"roman clears italic", {{0, Slant(kItalic)}, {0, Slant(kRoman)}}, {1000, 1000, 0}},
      {"italic", {{0, Slant(kItalic)}}, {1000, 1000, 1}},
      {"bold", {{0, [](Format& f) { f.SetFontWeight(Format::kWeightBold); }}}, {1000, 1000, 2}},
      {"medium clears bold",
       {{0, [](Format& f) { f.SetFontWeight(Format::kWeightBold); }},
        {0, [](Format& f) { f.SetFontWeight(Format::kWeightMedium); }}},
       {1000, 1000, 0}},
      {"relative left indent",
       {{0, [](Format& f) { f.SetSpaceLeft(Absolute(20)); }}, {0, [](Format& f) { f.SetSpaceLeft(Relative(10)); }}},
       {1000, 1000, 0, 0, 0, 0, 30}},
      {"absolute left indent",
       {{0, [](Format& f) { f.SetSpaceLeft(Absolute(20)); }}, {0, [](Format& f) { f.SetSpaceLeft(Absolute(5)); }}},
       {1000, 1000, 0, 0, 0, 0, 5}},
      {"negative first indent", {{0, [](Format& f) { f.SetSpaceIndent(Relative(-5)); }}}, {1000, 1000, 0, 0, 0, 0, 0, -5}},
      // Five times 8191 would wrap a 16-bit sum to a negative indent.
      {"indent sum saturates",
       std::vector<Level>(5, Level{0, [](Format& f) { f.SetSpaceLeft(Relative(8191)); }}),
       {1000, 1000, 0, 0, 0, 0, 32767}},
      {"justify left", {{0, [](Format& f) { f.SetJustify(Format::kJustifyLeft); }}}, {1000, 1000, 0}},
      {"justify center", {{0, [](Format& f) { f.SetJustify(Format::kJustifyCenter); }}}, {1000, 1000, 16}},
      {"justify right", {{0, [](Format& f) { f.SetJustify(Format::kJustifyRight); }}}, {1000, 1000, 32}},
      {"line over replaces below",
       {{0, [](Format& f) { f.SetLine(48); }}, {0, [](Format& f) { f.SetLine(16); }}}, {1000, 1000, 4}},
      {"line through replaces below",
       {{0, [](Format& f) { f.SetLine(48); }}, {0, [](Format& f) { f.SetLine(32); }}}, {1000, 1000, 8}},
      {"line below replaces over",
       {{0, [](Format& f) { f.SetLine(16); }}, {0, [](Format& f) { f.SetLine(48); }}}, {1000, 1000, 12}},
      {"offset 9 at 10 points", {{0, Offset(9)}}, {1000, 1000, 0, 0, 0, 2}},
      {"offset 5 at 10 points", {{0, Offset(5)}}, {1000, 1000, 0, 0, 0, -2}},
      {"offset 8 at 15 points", {{150, And(Size(10), Offset(8))}}, {1000, 1500, 0, 0, 0, 1}},
      {"offset 6 at 15 points", {{150, And(Size(10), Offset(6))}}, {1000, 1500, 0, 0, 0, -1}},
      {"offset 7 is none", {{0, Offset(9)}, {0, Offset(7)}}, {1000, 1000, 0, 0, 0, 2}},
      {"offsets add up", {{0, Offset(9)}, {0, Offset(9)}}, {1000, 1000, 0, 0, 0, 4}},
      // 8 x 19200 / 1000 = 153 kept in 8 signed bits would lower the text by 103.
      {"offset saturates", {{0, And(Size(192), Offset(15))}}, {19200, 19200, 0, 0, 0, 127}},
      {"link sources suppressed", {{0, [](Format& f) { f.SetLinkSource(2); }}}, {1000, 1000, 0x40}},
      {"link sources shown again",
       {{0, [](Format& f) { f.SetLinkSource(2); }}, {0, [](Format& f) { f.SetLinkSource(1); }}}, {1000, 1000, 0}},
      {"link targets suppressed", {{0, [](Format& f) { f.SetLinkTarget(8); }}}, {1000, 1000, 0x80}},
      {"change bar holds below",
       {{0, [](Format& f) { f.SetChangeBar(Format::kChangeBar); }}, {0, Silent()}}, {1000, 1000, 0x100}},
      {"shadow and leading", {{0, [](Format& f) {
                                  f.SetFontShadow(0x9A);
                                  f.SetLeading(3);
                                }}},
       {1000, 1000, 0, 0x9A, 3}},
      {"zero shadow and leading keep the parent's",
       {{0,
         [](Format& f) {
           // The child below sets a size and nothing else. A zero shadow or leading in its style
           // counts as not given, so these two values come through.
           f.SetFontShadow(0x9A);
           f.SetLeading(3);
         }},
        {0, Size(10)}},
       {1000, 1000, 0, 0x9A, 3}},
      {"family replaces the parent's face",
       {{0, [](Format& f) { f.SetFontFamily("Times"); }}, {0, [](Format& f) { f.SetFontFamily("Arial"); }}},
       {1000, 1000, 0, 0, 0, 0, 0, 0, 0, "Arial"}},
  };
  return rows;
}

class CharFormatTest : public test::LayoutFixture {};

// Builds each row's chain from the outside in and checks the innermost format while the zooms of
// its levels are still in force.
TEST_F(CharFormatTest, DerivesEachRowsFields) {
  const size_t base = LevelDepth();
  for (const FormatRow& row : FormatRows()) {
    SCOPED_TRACE(row.name);
    // Declared before the chain, so the styles outlive the formats built from them. Held by
    // pointer, they keep their addresses as the vector grows.
    std::vector<std::unique_ptr<Format>> styles;
    std::vector<HeldFormat> chain;
    for (const Level& level : row.chain) {
      ZoomPush(level.zoom);
      Format* style = nullptr;
      if (level.style) {
        styles.push_back(std::make_unique<Format>());
        level.style(*styles.back());
        style = styles.back().get();
      }
      // The zoom is pushed first, so the format is built under its own level's zoom. Its parent is
      // the previous format, which the chain keeps alive, or null for the first.
      chain.emplace_back(new CharFormat(style, chain.empty() ? nullptr : chain.back().get()));
    }
    const CharFormat& f = *chain.back();
    const Expected& e = row.expected;
    EXPECT_EQ(f.Size(), e.size);
    EXPECT_EQ(f.EffectiveSize(), e.effective);
    EXPECT_EQ(f.Flags(), e.flags);
    EXPECT_EQ(f.Shadow(), e.shadow);
    EXPECT_EQ(f.Leading(), e.leading);
    EXPECT_EQ(f.BaselineOffset(), e.offset);
    EXPECT_EQ(f.LeftIndent(), e.left);
    EXPECT_EQ(f.FirstIndent(), e.first);
    EXPECT_EQ(f.RightIndent(), e.right);
    // EXPECT_STREQ takes two null pointers as equal, so a row without a face checks that none was
    // derived.
    EXPECT_STREQ(f.Face() ? f.Face()->Text() : nullptr, e.face);
    // The chain's handle is the one use; neither building nor reading the format may leave another
    // behind.
    EXPECT_EQ(f.UseCount(), 1u);
    // The pops mirror the pushes in reverse order with the same percentages, zeros included, so
    // the next row starts from the normal zoom and the same level depth.
    for (auto level = row.chain.rbegin(); level != row.chain.rend(); ++level) ZoomPop(level->zoom);
    EXPECT_EQ(CurrentZoom(), kZoomNormal);
    EXPECT_EQ(LevelDepth(), base);
  }
}

// Device objects are made when first asked for and then kept in the format: the second Font, Color
// and ShadowColor calls add nothing to the log.
TEST_F(CharFormatTest, DefaultFormatAsksTheDeviceForItsObjects) {
  HeldFormat format(new CharFormat(nullptr, nullptr));
  device_.ClearLogs();
  FontEntry* font = format->Font();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(format->Font(), font);
  EXPECT_EQ(RecordingDevice::DescribeColor(format->Color()), "#000000");
  EXPECT_EQ(RecordingDevice::DescribeColor(format->ShadowColor()), "#c0c0c0");
  format->Color();
  format->ShadowColor();
  EXPECT_EQ(device_.StateLog(),
            (std::vector<std::string>{"CreateFont \"*\" 1000 0 0", "CreateColor black", "CreateColor silver"}));
}

TEST_F(CharFormatTest, FormatHoldsOneUseOfItsFont) {
  Format style;
  style.SetFontFamily("Arial");
  style.SetFontSize(10);
  style.SetFontSlant(kItalic);
  FontEntry* font = nullptr;
  uint32_t usesBefore = 0;
  {
    // 10 points at 150 % make the 1500 in the CreateFont entry.
    ScopedZoom zoom(150);
    HeldFormat format = MakeFormat(style);
    device_.ClearLogs();
    font = format->Font();
    format->Font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(device_.StateLog(), std::vector<std::string>{"CreateFont \"Arial\" 1500 1 0"});
    usesBefore = font->Uses();
    HeldFormat sibling = MakeFormat(style);
    EXPECT_EQ(sibling->Font(), font);
    EXPECT_EQ(font->Uses(), usesBefore + 1);
  }
  // Both formats are gone and each gave back one use, so the count is one below what it was with
  // the first format alone. The two Font calls on that format had taken a single use.
  EXPECT_EQ(font->Uses(), usesBefore - 1);
}

TEST_F(CharFormatTest, NamesGainAUseAndGiveItBack) {
  Format parentStyle;
  parentStyle.SetFontFamily("Times");
  parentStyle.SetFontColor("red");
  parentStyle.SetShadowColor("blue");
  Format childStyle;
  childStyle.SetFontFamily("Arial");
  HeldFormat parent = MakeFormat(parentStyle);
  Atom* times = parent->Face();
  Atom* red = parent->FontColorName();
  Atom* arial = childStyle.FontFamily();
  // Counted while the parent and the child's style already hold their uses, so the checks below
  // measure what the new formats add.
  const uint32_t timesUses = times->UseCount(), redUses = red->UseCount(), arialUses = arial->UseCount();
  {
    HeldFormat copy(new CharFormat(nullptr, parent.get()));
    EXPECT_EQ(times->UseCount(), timesUses + 1);
    EXPECT_EQ(red->UseCount(), redUses + 1);
    HeldFormat child = MakeFormat(childStyle, parent.get());
    EXPECT_EQ(child->Face(), arial);
    EXPECT_EQ(arial->UseCount(), arialUses + 1);
    // The child has its own family and takes no use of the parent's; the one extra is still the
    // copy's.
    EXPECT_EQ(times->UseCount(), timesUses + 1);
  }
  EXPECT_EQ(times->UseCount(), timesUses);
  EXPECT_EQ(red->UseCount(), redUses);
  EXPECT_EQ(arial->UseCount(), arialUses);
}

// A child makes its own device objects: a copied font pointer would be a use nobody took.
TEST_F(CharFormatTest, ChildCopiesNoDeviceObjects) {
  HeldFormat parent(new CharFormat(nullptr, nullptr));
  FontEntry* font = parent->Font();
  parent->Color();
  const uint32_t uses = font->Uses();
  HeldFormat child(new CharFormat(nullptr, parent.get()));
  device_.ClearLogs();
  EXPECT_EQ(child->Font(), font);
  child->Color();
  // The request is logged although the font entry that comes back is the parent's, which shows
  // that the child asked for it instead of copying the pointer.
  EXPECT_EQ(device_.StateLog(), (std::vector<std::string>{"CreateFont \"*\" 1000 0 0", "CreateColor black"}));
  EXPECT_EQ(font->Uses(), uses + 1);
}

TEST_F(CharFormatTest, ZoomStaysWithinItsRangeAndUnwindsExactly) {
  const size_t base = LevelDepth();
  for (int i = 1; i <= 9; ++i) {
    ZoomPush(200);
    EXPECT_EQ(CurrentZoom(), i < 9 ? 100 << i : kZoomMax) << "push " << i;
  }
  for (int i = 0; i < 9; ++i) ZoomPop(200);
  EXPECT_EQ(CurrentZoom(), 100);

  // Without a limit, 300 pushes of 110 % would reach about 2.6 x 10^14, far beyond 32 bits. The
  // pops have to bring back the earlier values: dividing the limited zoom by 1.1 that often would
  // not end at 100.
  for (int i = 0; i < 300; ++i) ZoomPush(110);
  EXPECT_EQ(CurrentZoom(), kZoomMax);
  for (int i = 0; i < 300; ++i) ZoomPop(110);
  EXPECT_EQ(CurrentZoom(), 100);
  EXPECT_EQ(LevelDepth(), base);

  ZoomPush(150);
  ZoomPush(0);
  EXPECT_EQ(CurrentZoom(), 150);
  ZoomPop(0);
  EXPECT_EQ(CurrentZoom(), 150);
  ZoomPop(150);
  EXPECT_EQ(CurrentZoom(), 100);
}

TEST_F(CharFormatTest, DeviceAppliesFormats) {
  Format shadowed;
  shadowed.SetFontShadow(0x9A);
  shadowed.SetShadowColor("blue");
  HeldFormat withShadow = MakeFormat(shadowed);
  HeldFormat plain(new CharFormat(nullptr, nullptr));
  device_.ClearLogs();

  device_.SelectFont(plain->Font());
  device_.SelectFont(plain->Font());
  int applied = 0;
  // rfind at position 0 tests for a prefix, since the log also holds entries such as CreateFont.
  // Selecting the font already in force must add no second ApplyFont.
  for (const std::string& line : device_.StateLog()) applied += line.rfind("ApplyFont", 0) == 0;
  EXPECT_EQ(applied, 1);

  device_.ApplyCharFormat(*withShadow);
  EXPECT_EQ(device_.Shadow(), 0x9A);
  EXPECT_EQ(device_.CurrentShadowColor(), withShadow->ShadowColor());
  EXPECT_EQ(RecordingDevice::DescribeColor(device_.CurrentShadowColor()), "#0000ff");
  // The plain format comes second to show that it clears the shadow left by the first. Asked
  // directly, a default format answers silver, yet the device ends with no shadow colour.
  device_.ApplyCharFormat(*plain);
  EXPECT_EQ(device_.Shadow(), 0);
  EXPECT_EQ(device_.CurrentShadowColor(), nullptr);

  EXPECT_EQ(plain->Font()->StringWidth("one two"), 46);
}

TEST_F(CharFormatTest, DeviceConvertsPointsAndScreenPixels) {
  // 12 points at 96 pixels per inch: 12 x 96 / 72 = 16.
  EXPECT_EQ(device_.PointsToX(12), 16);
  RecordingDevice printer(600, 600);
  // Screen pixels count as 1/96 inch: 10 x 600 / 96 = 62.5, cut to 62.
  EXPECT_EQ(printer.ScreenToX(10), 62);
  EXPECT_EQ(printer.ScreenToY(10), 62);
  EXPECT_EQ(RecordingDevice::DescribeColor(device_.TextColor()), "#000000");
  RecordingDevice dark;
  dark.SetDark(true);
  EXPECT_EQ(RecordingDevice::DescribeColor(dark.TextColor()), "#ffffff");
  EXPECT_EQ(RecordingDevice::DescribeColor(dark.PaperColor()), "#000000");
}

}  // namespace
}  // namespace vm
