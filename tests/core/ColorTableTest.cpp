// Colour names: normalising, "#" forms, the host, the built-in names and redefinition.
#include "context/ColorTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/Vellumat.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Checks how a colour name becomes an RGB value: the name is normalised, looked up among the
// entries the table already holds, offered to the host, and then matched with the built-in names.
// Forms starting with "#" are computed from their digits and never reach the host. This helper
// reads the colour straight from the resolved entry, so it needs a non-null result, which unknown
// names also give because they fall back to 192, 192, 192.
Rgb Resolve(ColorTable& table, const char* name) { return table.Resolve(name)->Color(); }

TEST(ColorTableTest, TheThirtyBuiltinNames) {
  struct Case {
    const char* name;
    Rgb rgb;
  } cases[] = {
      {"BLACK", {0, 0, 0}},          {"DARKRED", {128, 0, 0}},       {"DARKGREEN", {0, 128, 0}},
      {"DARKYELLOW", {128, 128, 0}}, {"DARKBLUE", {0, 0, 128}},      {"DARKMAGENTA", {128, 0, 128}},
      {"DARKCYAN", {0, 128, 128}},   {"LIGHTGRAY", {192, 192, 192}},
      {"MONEYGREEN", {192, 220, 192}}, {"SKYBLUE", {166, 202, 240}}, {"CREAM", {255, 251, 240}},
      {"MEDIUMGRAY", {128, 128, 128}},
      {"RED", {255, 0, 0}},          {"LIME", {0, 255, 0}},          {"YELLOW", {255, 255, 0}},
      {"BLUE", {0, 0, 255}},         {"MAGENTA", {255, 0, 255}},     {"CYAN", {0, 255, 255}},
      {"WHITE", {255, 255, 255}},    {"MAROON", {128, 0, 0}},        {"GREEN", {0, 128, 0}},
      {"OLIVE", {128, 128, 0}},      {"NAVY", {0, 0, 128}},          {"PURPLE", {128, 0, 128}},
      {"TEAL", {0, 128, 128}},       {"GRAY", {128, 128, 128}},      {"SILVER", {192, 192, 192}},
      {"DARKGRAY", {64, 64, 64}},    {"FUCHSIA", {255, 0, 255}},     {"AQUA", {0, 255, 255}},
  };
  ColorTable table;
  for (const Case& c : cases) {
    // Reset for each row, so a true left by the previous name can't hide a failed lookup.
    bool found = false;
    // Both routes must agree: the direct built-in lookup here and the one through the table below.
    EXPECT_EQ(BuiltinColor(c.name, &found), c.rgb) << c.name;
    EXPECT_TRUE(found) << c.name;
    EXPECT_EQ(Resolve(table, c.name), c.rgb) << c.name;
  }
}

TEST(ColorTableTest, ResolveTable) {
  // The digits are split evenly over three channels. One digit is doubled, so "#f00" gives ff, 00,
  // 00; of three or four digits the top two count, so "fff", "888", "000" give 255, 136, 0. A
  // channel with no usable digit becomes 192, as the missing third one does in "#12".
  struct Case {
    const char* name;
    Rgb rgb;
  } cases[] = {
      {"#f00", {255, 0, 0}},        {"#ff8000", {255, 128, 0}},   {"#ffff80800000", {255, 128, 0}},
      {"#fff888000", {255, 136, 0}}, {"#GGG", {192, 192, 192}},   {"#4GG", {68, 192, 192}},
      {"#5G0000", {208, 0, 0}},     {"#12", {17, 34, 192}},       {"GREEN", {0, 128, 0}},
      {"LIME", {0, 255, 0}},        {"dark grey", {64, 64, 64}},  {"Sky Blue", {166, 202, 240}},
      {"no such colour", {192, 192, 192}},
  };
  ColorTable table;
  for (const Case& c : cases) EXPECT_EQ(Resolve(table, c.name), c.rgb) << c.name;
  EXPECT_EQ(table.Find("NOSUCHCOLOUR")->Color(), (Rgb{192, 192, 192}));  // cached under its name
}

TEST(ColorTableTest, SpellingsOfOneNameShareOneEntry) {
  ColorTable table;
  // The comparisons below are between pointers, not colours, so a second entry with the same RGB
  // would fail. In " light\tgr ey\r\n" the blanks must go before GREY can turn into GRAY.
  ColorEntry* a = table.Resolve("light grey");
  EXPECT_EQ(table.Resolve("LightGray"), a);
  EXPECT_EQ(table.Resolve("LIGHTGRAY"), a);
  EXPECT_EQ(table.Resolve(" light\tgr ey\r\n"), a);
  EXPECT_EQ(a->Name(), "LIGHTGRAY");
  EXPECT_EQ(a->Color(), (Rgb{192, 192, 192}));
}

TEST(ColorTableTest, NormalisingReadsAtMost127Bytes) {
  std::string longName(200, 'a');
  EXPECT_EQ(NormalizeColorName(longName.c_str()), std::string(127, 'A'));
  EXPECT_EQ(NormalizeColorName("Grey greY"), "GRAYGRAY");
}

TEST(ColorTableTest, DefineChangesTheEntryInPlace) {
  AppColorTable table;
  ColorEntry* red = table.Resolve("RED");
  // Red sits in the lowest byte: 250, 130, 10 are FA, 82, 0A in hex and pack to 0x0A82FA. The cast
  // relies on AppColorTable making AppColorEntry objects.
  EXPECT_EQ(static_cast<AppColorEntry*>(red)->Packed(), 0x0000FFu);
  // The same pointer comes back, so code that already holds the entry sees the new colour.
  EXPECT_EQ(table.Define("red", {0, 0, 255}), red);
  EXPECT_EQ(red->Color(), (Rgb{0, 0, 255}));
  EXPECT_EQ(static_cast<AppColorEntry*>(red)->Packed(), 0xFF0000u);
  ColorEntry* made = table.Define("Brand Orange", {250, 130, 10});
  EXPECT_EQ(table.Resolve("BRANDORANGE"), made);
  EXPECT_EQ(static_cast<AppColorEntry*>(made)->Packed(), 0x0A82FAu);
}

TEST(ColorTableTest, TheHostAnswersOncePerNameBeforeTheBuiltinTable) {
  test::TestEngine engine;
  engine.Start();
  engine.Listen(VM_EV_COLOR_NAME, [](const test::RecordedEvent& e) -> VmWord {
    // The name arrives normalised, "Red" as "RED". Answering 0 passes the name on to the built-in
    // table, as happens for "blue".
    if (std::strcmp(reinterpret_cast<const char*>(e.a), "RED") != 0) return 0;
    auto* rgb = reinterpret_cast<uint8_t*>(e.b);
    rgb[0] = 1;
    rgb[1] = 2;
    rgb[2] = 3;
    return 1;
  });
  ColorTable table;
  EXPECT_EQ(Resolve(table, "Red"), (Rgb{1, 2, 3}));
  EXPECT_EQ(Resolve(table, "RED"), (Rgb{1, 2, 3}));
  EXPECT_EQ(Resolve(table, "blue"), (Rgb{0, 0, 255}));
  EXPECT_EQ(Resolve(table, "#123"), (Rgb{17, 34, 51}));  // "#" forms never ask
  // One question for RED and one for BLUE; the second RED is served from the table.
  ASSERT_EQ(engine.EventsOf(VM_EV_COLOR_NAME).size(), 2u);
  engine.Stop();
}

}  // namespace
}  // namespace vm
