// The built-in picture readers: BMP, XBM, XPM and placeable metafiles, each on small files that
// are valid, refused, or cut short.
#include <gtest/gtest.h>

#include "PictureTestFiles.h"
#include "graphics/BmpReader.h"
#include "graphics/PlaceableMetafile.h"
#include "graphics/XbmReader.h"
#include "graphics/XpmReader.h"
#include "sgml/resources/MemInStream.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using test::BmpSpec;
using test::Describe;
using test::MakeBmp;

// Describe turns a null result into "none", so refused files and pictures are compared as plain
// strings. The block returned by ReadBmp is a temporary that lives until Describe has built its
// text.
std::string ReadBmpText(const std::vector<uint8_t>& file) {
  MemInStream input(file.data(), file.size());
  return Describe(ReadBmp(input).get());
}

// Everything but the pixels keeps the BmpSpec defaults: 4 x 2, 4 bits, 16 greys, uncompressed. A
// row of four such pixels is 2 bytes padded to 4, so a complete picture needs 8 bytes here.
BmpSpec FourBit(std::vector<uint8_t> pixels) {
  BmpSpec spec;
  spec.pixels = std::move(pixels);
  return spec;
}

BmpSpec EightBitRle(std::vector<uint8_t> runs, uint32_t compression = 1) {
  BmpSpec spec;
  spec.bitCount = 8;
  spec.colors = 256;
  spec.compression = compression;
  // The size has to be taken before the vector is moved from on the next line; afterwards it could
  // read as 0, which the reader refuses for run-length data.
  spec.sizeImage = static_cast<uint32_t>(runs.size());
  spec.pixels = std::move(runs);
  return spec;
}

TEST(BmpReaderTest, ReadsOrRefusesEachFile) {
  struct Case {
    const char* what;
    BmpSpec spec;
    const char* expected;
  };
  // The first stored row is 0 1 2 3 and the second 4 5 6 7, each followed by two pad bytes.
  // Describe prints from the top, so the bottom-up file reads 4567|0123 and the one with height -2
  // reads 0123|4567.
  const std::vector<uint8_t> rows = {0x01, 0x23, 0, 0, 0x45, 0x67, 0, 0};
  // Each case starts from a fresh copy of the valid file, so a refusal can only come from the
  // fields its own lambda changes.
  auto with = [&](auto change) {
    BmpSpec spec = FourBit(rows);
    change(spec);
    return spec;
  };
  // In the first 8-bit run case, 2 5 2 6 gives two pixels of 5 and two of 6, 0 0 ends the row, 0 3
  // announces three literal pixels 1 2 3 followed by a pad byte, and 0 1 ends the picture. Runs
  // fill the bottom row first and unwritten pixels stay 0, hence 01020300|05050606. In the case
  // with 9 7, only four of the nine pixels fit the row and the other five are dropped instead of
  // wrapping upwards.
  const Case cases[] = {
      {"bottom-up rows", FourBit(rows), "4x2 4/16 4567|0123"},
      {"top-down rows flipped", with([](BmpSpec& s) { s.height = -2; }), "4x2 4/16 0123|4567"},
      {"extra bytes after the image are not read", with([](BmpSpec& s) { s.pixels.push_back(9); }),
       "4x2 4/16 4567|0123"},
      {"one pixel byte short", with([](BmpSpec& s) { s.pixels.pop_back(); }), "none"},
      {"colour table short", with([](BmpSpec& s) { s.colors = 3; s.pixels.clear(); }), "none"},
      {"fewer colours used", with([](BmpSpec& s) { s.clrUsed = 8; s.colors = 8; }), "4x2 4/8 4567|0123"},
      {"1-bit with 3 colours used", with([](BmpSpec& s) { s.bitCount = 1; s.clrUsed = 3; }), "none"},
      {"8-bit with 300 colours used", with([](BmpSpec& s) { s.bitCount = 8; s.clrUsed = 300; }), "none"},
      {"24 bits", with([](BmpSpec& s) { s.bitCount = 24; }), "none"},
      {"108-byte info header", with([](BmpSpec& s) { s.headerSize = 108; }), "none"},
      {"type BA", with([](BmpSpec& s) { s.type[1] = 'A'; }), "none"},
      {"width 0", with([](BmpSpec& s) { s.width = 0; }), "none"},
      {"height 0", with([](BmpSpec& s) { s.height = 0; }), "none"},
      {"width 32768", with([](BmpSpec& s) { s.width = 32768; }), "none"},
      {"height -32768", with([](BmpSpec& s) { s.height = -32768; }), "none"},
      {"height of the lowest int", with([](BmpSpec& s) { s.height = INT32_MIN; }), "none"},
      {"bit fields compression", with([](BmpSpec& s) { s.compression = 3; s.sizeImage = 8; }), "none"},
      {"8-bit runs", EightBitRle({2, 5, 2, 6, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), "4x2 8/256 01020300|05050606"},
      {"an odd absolute run is followed by its pad byte", EightBitRle({0, 3, 1, 2, 3, 0, 1, 4, 0, 1}),
       "4x2 8/256 00000000|01020304"},
      {"a run past its row stops at the row's end", EightBitRle({9, 7, 0, 1}), "4x2 8/256 00000000|07070707"},
      {"a delta past the picture writes nothing", EightBitRle({0, 2, 0, 200, 3, 1, 0, 1}),
       "4x2 8/256 00000000|00000000"},
      {"an absolute run longer than the data", EightBitRle({0, 40, 1, 2}), "4x2 8/256 00000000|00000000"},
      {"no end of picture keeps the rest", EightBitRle({4, 9}), "4x2 8/256 00000000|09090909"},
      {"runs with no image size", [] { auto s = EightBitRle({4, 9}); s.sizeImage = 0; return s; }(), "none"},
      {"runs shorter than their image size", [] { auto s = EightBitRle({4, 9}); s.sizeImage = 6; return s; }(),
       "none"},
      {"8-bit runs on a 4-bit picture", with([](BmpSpec& s) { s.compression = 1; s.sizeImage = 8; }), "none"},
      {"top-down runs", [] { auto s = EightBitRle({4, 9}); s.height = -2; return s; }(), "none"},
      {"4-bit runs", with([](BmpSpec& s) {
         s.compression = 2;
         // The pair 3, 0x12 alternates its two nibbles for three pixels: 1 2 1. After the end of
         // row, 0 3 takes three literal nibbles A B C from two bytes; as that is an even number of
         // bytes, no pad byte follows. The last pixel of both rows is never written and stays 0.
         s.pixels = {3, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1};
         s.sizeImage = 10;
       }),
       "4x2 4/16 ABC0|1210"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBmpText(MakeBmp(c.spec)), c.expected) << c.what;
}

// These are the largest sides accepted; the table above has 32768 refused. Describe leaves out the
// rows of pictures over 64 on a side, so only size, depth and colour count are compared.
TEST(BmpReaderTest, SidesUpTo32767AreRead) {
  BmpSpec spec;
  spec.bitCount = 1;
  spec.colors = 2;
  spec.width = 32767;
  spec.height = 1;
  // 32767 one-bit pixels need 4096 bytes, which is already a multiple of four.
  spec.pixels.assign(DibBlock::RowSize(32767, 1), 0xFF);
  EXPECT_EQ(ReadBmpText(MakeBmp(spec)), "32767x1 1/2");
  spec.width = 1;
  spec.height = 32767;
  // A one-pixel row still occupies four bytes because BMP rows are padded to that boundary, so the
  // data is 131,068 bytes.
  spec.pixels.assign(4 * 32767, 0);
  EXPECT_EQ(ReadBmpText(MakeBmp(spec)), "1x32767 1/2");
}

// A picture past the pixel bound is refused from its header, with message 44 giving its size;
// one within it whose file holds no pixels is refused without. The run-length file that holds
// only its end code (the reader the engine uses without the imaging library) says its size too.
TEST(BmpReaderTest, ASmallFileClaimingAHugePictureIsRefused) {
  test::TestContext context;
  BmpSpec spec;
  spec.bitCount = 8;
  spec.colors = 256;
  spec.width = 30000;
  spec.height = 30000;  // 900 MB of pixels: above the block limit
  EXPECT_EQ(ReadBmpText(MakeBmp(spec)), "none");
  spec.width = 8000;
  spec.height = 8000;  // allowed, but the file holds no pixels
  EXPECT_EQ(ReadBmpText(MakeBmp(spec)), "none");
  // The size this file claims can be seen in the second entry of sizes below: 20000 x 20000.
  const std::string bomb = test::ReadWholeFile(std::string(VM_FIXTURES_DIR) + "/graphics/rle8-bomb.bmp");
  EXPECT_EQ(ReadBmpText(std::vector<uint8_t>(bomb.begin(), bomb.end())), "none");
  // Run-length data the file declares is held beside the picture: 300 MB of it passes a
  // picture's budget whatever the picture's size.
  BmpSpec runs = EightBitRle({4, 9, 0, 1});
  runs.width = 100;
  runs.height = 100;
  // The file itself holds only the four run bytes. Message 44 with the size 100 x 100 is what
  // tells this refusal from that of a file merely shorter than its image size.
  runs.sizeImage = 300'000'000;
  EXPECT_EQ(ReadBmpText(MakeBmp(runs)), "none");
  // Four files were refused but only three messages are expected, since the 8000 x 8000 one is
  // refused silently. This has to be an ASSERT because the loop below indexes three messages.
  ASSERT_EQ(context.MessageNumbers(), (std::vector<int>{44, 44, 44}));
  const std::pair<intptr_t, intptr_t> sizes[] = {{30000, 30000}, {20000, 20000}, {100, 100}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(context.Messages()[i].args[0], sizes[i].first);
    EXPECT_EQ(context.Messages()[i].args[1], sizes[i].second);
  }
}

// A block is made within the pixel bound and a picture's budget (192 MiB): a 24-bit picture of
// 9,000 x 9,000 (243 MB, within the block limit of 256 MiB) is not, nor one past the pixel bound.
TEST(DibBlockTest, ABlockIsMadeWithinTheBudget) {
  // A row is 9000 x 3 = 27,000 bytes, so the block would take 243,000,000 bytes against a budget
  // of 201,326,592.
  EXPECT_EQ(AllocDib(9000, 9000, 24, 0, false), nullptr);
  // At one bit a pixel this is only 2,500 bytes a row, 50 MB in all, and well within the budget.
  // It is therefore the count of 400 million pixels that has it refused.
  EXPECT_EQ(AllocDib(20000, 20000, 1, 2, false), nullptr);
  EXPECT_NE(AllocDib(100, 100, 24, 0, false), nullptr);
}

std::string ReadXbmText(const std::string& text) {
  MemInStream input(text.data(), text.size());
  return Describe(ReadXbm(input).get());
}

TEST(XbmReaderTest, ReadsOrRefusesEachFile) {
  // With a width of 8 each row is exactly one byte, so the two bytes of a case are its top and
  // bottom row.
  const std::string defines = "#define a_width 8\n#define a_height 2\n";
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  // The lowest bit of a byte is its leftmost pixel: 0x0F gives 11110000. In the 12-pixel case the
  // row takes two bytes, 0x01 giving 10000000 and the low four bits of 0x08 giving 0001; the high
  // four bits are padding.
  const Case cases[] = {
      {"0x01 is the leftmost pixel", defines + "static char a_bits[] = {\n  0x01, 0x80 };\n",
       "8x2 1/2 10000000|00000001"},
      {"unsigned char", defines + "static unsigned char a_bits[] = { 0x01, 0x80 };", "8x2 1/2 10000000|00000001"},
      {"char without static", defines + "char a_bits[]={0xff,0x0F};", "8x2 1/2 11111111|11110000"},
      {"short data keeps white rows", defines + "static char a_bits[] = { 0x03 };", "8x2 1/2 11000000|00000000"},
      {"a byte not in 0x form ends the data", defines + "static char a_bits[] = { 0x03, 1, 0x04 };",
       "8x2 1/2 11000000|00000000"},
      {"two bytes a row", "#define w 12\n#define h 1\nstatic char b[] = { 0x01, 0x08 };", "12x1 1/2 100000000001"},
      {"width 1025", "#define w 1025\n#define h 1\nstatic char b[] = {", "none"},
      {"width 0", "#define w 0\n#define h 1\nstatic char b[] = {", "none"},
      {"unsigned without char", defines + "static unsigned a_bits[] = { 0x01 };", "none"},
      {"no brace", defines + "static char a_bits[] = 0x01;", "none"},
      {"a 128-character name", "#define " + std::string(128, 'w') + " 8\n", "none"},
      {"no height", "#define w 8\n", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadXbmText(c.text), c.expected) << c.what;
}

// The lookup handed to ReadXpm in these tests. A value not listed gives light grey instead of
// failing, so "None" looked up as an ordinary name, or a very long value, still yields an entry.
PaletteRgb TestColor(const std::string& value) {
  if (value == "#FF0000" || value == "red") return {255, 0, 0};
  if (value == "#00FF00") return {0, 255, 0};
  if (value == "black") return {0, 0, 0};
  if (value == "white" || value == "#FFFFFF") return {255, 255, 255};
  return {192, 192, 192};
}

// With mask false the reader gets a null flag, which turns off its handling of "None". The
// caller's had is overwritten on every call that passes it, also when the picture is refused.
std::string ReadXpmText(const std::string& text, bool mask = true, bool* had = nullptr) {
  MemInStream input(text.data(), text.size());
  bool transparency = false;
  auto dib = ReadXpm(input, TestColor, mask ? &transparency : nullptr);
  if (had) *had = transparency;
  return Describe(dib.get());
}

// The values string holds width, height, number of colours and characters per pixel; strings are
// the colour lines followed by the rows. At least one string is needed, as the last one also
// writes the closing brace.
std::string Xpm(const std::string& values, const std::vector<std::string>& strings) {
  std::string out = "/* XPM */\nstatic char *pic[] = {\n/* values */\n\"" + values + "\",\n";
  // Strings go in unescaped. The 256-entry test relies on this, using the zero byte and even the
  // quote character as pixel names.
  for (size_t i = 0; i < strings.size(); ++i)
    out += "\"" + strings[i] + "\"" + (i + 1 < strings.size() ? ",\n" : "};\n");
  return out;
}

TEST(XpmReaderTest, ReadsOrRefusesEachFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  const std::vector<std::string> colors = {"  c None", ". c #FF0000", "# c black"};
  // The values string is fixed, so the rows belong to a 4 x 2 picture with the three colours
  // above, whatever number of rows is given.
  auto with = [&](std::vector<std::string> rows) {
    std::vector<std::string> all = colors;
    all.insert(all.end(), rows.begin(), rows.end());
    return Xpm("4 2 3 1", all);
  };
  // "None" takes no entry of its own: red is 0, black is 1 and the added white is 2. The row " .#
  // " thus becomes 2012 with mask .##., where a dot marks a transparent pixel. If the colours
  // already include white, as in the " wb" case, transparent pixels use that entry and none is
  // added.
  const Case cases[] = {
      {"none is transparent: white added, black seen", with({" .# ", "#.. "}),
       "4x2 4/3 2012|1002 mask .##.|###."},
      {"a character that is no quote starts the next row", Xpm("4 2 3 1", {"  c None", ". c #FF0000",
                                                                           "# c black", " .# #.. "}),
       "4x2 4/3 2012|1002 mask .##.|###."},
      {"rows cut short keep colour 0 and mask 0", with({" .# "}), "4x2 4/3 2012|0000 mask .##.|...."},
      {"an unnamed character is entry 0", with({"xxxx", "#.. "}), "4x2 4/3 0000|1002 mask ####|###."},
      {"white and black both added", Xpm("2 1 3 1", {"  c None", ". c #FF0000", "g c #00FF00", ".g"}),
       "2x1 4/4 01 mask ##"},
      {"the first white entry is the transparent one",
       Xpm("3 1 3 1", {"  c None", "w c white", "b c black", " wb"}), "3x1 4/2 001 mask .##"},
      {"hotspot numbers are ignored", Xpm("1 1 1 1 0 0", {". c black", "."}), "1x1 4/1 0"},
      {"two characters per pixel", Xpm("1 1 1 2", {".. c black", ".."}), "none"},
      {"width 1025", Xpm("1025 1 1 1", {". c black", "."}), "none"},
      {"no colours", Xpm("1 1 0 1", {"."}), "none"},
      {"a colour string without a key", Xpm("1 1 1 1", {". black", "."}), "none"},
      {"a value of 121 characters", Xpm("1 1 1 1", {". c #" + std::string(120, 'F'), "."}), "none"},
      {"a value of 120 characters", Xpm("1 1 1 1", {". c #" + std::string(119, 'F'), "."}), "1x1 4/1 0"},
      {"no header comment", "static char *pic[] = {\"1 1 1 1\",\". c black\",\".\"};", "none"},
      {"comments between tokens",
       "/* XPM */ static /* a */ char /* b */ * pic [ ] = { /* c */ \"1 1 1 1\", /* d */ \". c black\", \".\"};",
       "1x1 4/1 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadXpmText(c.text), c.expected) << c.what;
}

TEST(XpmReaderTest, TransparencyIsToldAndOnlyWhenAsked) {
  // With the flag, black is entry 0 and the added white is entry 1, so " ." reads 10. Without it,
  // "None" is entry 0 and black entry 1, which gives 01 and no mask.
  const std::string text = Xpm("2 1 2 1", {"  c None", ". c black", " ."});
  bool had = false;
  EXPECT_EQ(ReadXpmText(text, true, &had), "2x1 4/2 10 mask .#");
  EXPECT_TRUE(had);
  // Without the flag "None" is a colour name like any other.
  EXPECT_EQ(ReadXpmText(text, false, &had), "2x1 4/2 01");
  EXPECT_EQ(ReadXpmText(Xpm("1 1 1 1", {". c black", "."}), true, &had), "1x1 4/1 0");
  EXPECT_FALSE(had);
}

// Key c wins over m and g wherever it stands in the string, and a symbolic name after s is not
// taken for a colour.
TEST(XpmReaderTest, TheBestRankedKeyGivesTheColour) {
  const struct {
    const char* colour;
    const char* expected;  // red, green, blue of entry 0
  } cases[] = {
      {". m black c #FF0000", "255 0 0"},
      {". c #FF0000 m black", "255 0 0"},
      {". s sym m black", "0 0 0"},
      {". g #00FF00 m black c white", "255 255 255"},
      {". c #FF 00 00 m black", "255 0 0"},  // the words are joined: "#FF0000"
  };
  for (const auto& c : cases) {
    const std::string text = Xpm("1 1 1 1", {c.colour, "."});
    MemInStream input(text.data(), text.size());
    auto dib = ReadXpm(input, TestColor, nullptr);
    ASSERT_TRUE(dib) << c.colour;
    // A colour table entry is stored as blue, green, red, so the indexes run backwards to print
    // red first.
    const uint8_t* entry = dib->Colors();
    EXPECT_EQ(std::to_string(entry[2]) + " " + std::to_string(entry[1]) + " " + std::to_string(entry[0]),
              c.expected)
        << c.colour;
  }
}

TEST(XpmReaderTest, TheAddedEntriesMayNotPassTwoHundredFiftySix) {
  // Builds a picture of one transparent pixel with count colours besides "None". TestColor maps
  // all of their values to the same grey, so the limit is met by counting entries, not distinct
  // colours.
  auto picture = [](int count) {
    std::vector<std::string> strings = {"  c None"};
    int byte = 0;
    for (int i = 0; i < count; ++i, ++byte) {
      // The space already names "None"; using it again would define the same character twice.
      if (byte == ' ') ++byte;
      char value[16];
      std::snprintf(value, sizeof value, " c #10%02X20", i);
      strings.push_back(std::string(1, static_cast<char>(byte)) + value);
    }
    strings.emplace_back(" ");
    return Xpm("1 1 " + std::to_string(count + 1) + " 1", strings);
  };
  // 254 colours, white and black: 256 entries.
  EXPECT_EQ(ReadXpmText(picture(254)).substr(0, 9), "1x1 8/256");
  // 255 colours with white and black would need 257 entries, one more than 8 bits can index.
  EXPECT_EQ(ReadXpmText(picture(255)), "none");
}

TEST(PlaceableMetafileTest, ReadsOrRefusesEachHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* expected;
  };
  using test::MakeWmf;
  // The size is the box scaled from its units per inch to 96: 1440 units at 1440 per inch are 96
  // pixels. The final 24 is the number of bytes kept from the metafile, an 18-byte header and 6
  // bytes of padding. That is 12 words, so a claimed total of 13 already runs past the end.
  const Case cases[] = {
      {"one inch by half an inch", MakeWmf(0, 0, 1440, 720, 1440), "96x48 24"},
      {"an offset box", MakeWmf(-100, -50, 100, 50, 96), "200x100 24"},
      {"32767 wide", MakeWmf(0, 0, 32767, 10, 96), "32767x10 24"},
      {"32768 wide", MakeWmf(-1, 0, 32767, 10, 96), "none"},
      {"0 high", MakeWmf(0, 5, 10, 5, 96), "none"},
      {"negative width", MakeWmf(10, 0, 0, 10, 96), "none"},
      {"0 units per inch", MakeWmf(0, 0, 10, 10, 0), "none"},
      {"type 3", MakeWmf(0, 0, 10, 10, 96, 3), "none"},
      {"type 2", MakeWmf(0, 0, 10, 10, 96, 2), "10x10 24"},
      {"header of 8 words", MakeWmf(0, 0, 10, 10, 96, 1, 8), "none"},
      {"total below the header", MakeWmf(0, 0, 10, 10, 96, 1, 9, 8), "none"},
      {"total beyond the file", MakeWmf(0, 0, 10, 10, 96, 1, 9, 0x7FFFFFFF), "none"},
      {"total one word beyond the file", MakeWmf(0, 0, 10, 10, 96, 1, 9, 13), "none"},
  };
  for (const Case& c : cases) {
    MemInStream input(c.file.data(), c.file.size());
    auto read = ReadPlaceableMetafile(input, 96, 96);
    const std::string text = read ? std::to_string(read->width) + "x" + std::to_string(read->height) +
                                        " " + std::to_string(read->bits.size())
                                  : "none";
    EXPECT_EQ(text, c.expected) << c.what;
  }
  auto bad = MakeWmf(0, 0, 10, 10, 96);
  // One flipped bit spoils the key while all other fields stay valid, so the key alone causes the
  // refusal.
  bad[0] ^= 1;
  MemInStream input(bad.data(), bad.size());
  EXPECT_FALSE(ReadPlaceableMetafile(input, 96, 96));
}

}  // namespace
}  // namespace vm
