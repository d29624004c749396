// The font program a PDF embeds for a face: HarfBuzz's subset, glyph numbers kept, for TrueType and
// CFF outlines; the whole face when the subsetter refuses it (here: a table its checks reject),
// never nothing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiTestFonts.h"
#include "gdi/FaceProgram.h"
#include "gdi/FontSource.h"
#include "gdi/SfntMetrics.h"
#include "support/ScratchDir.h"

namespace vm::gdi {
namespace {

uint32_t U16(const std::string& data, size_t at) { return uint32_t(uint8_t(data[at])) << 8 | uint8_t(data[at + 1]); }
uint32_t U32(const std::string& data, size_t at) { return U16(data, at) << 16 | U16(data, at + 2); }

// The table of a whole sfnt file by tag: its record's offset in the directory, else 0.
size_t RecordOf(const std::string& file, uint32_t tag) {
  for (size_t n = 0; n < U16(file, 4); ++n) {
    if (U32(file, 12 + 16 * n) == tag) return 12 + 16 * n;
  }
  return 0;
}

std::string TableOf(const std::string& file, uint32_t tag) {
  const size_t record = RecordOf(file, tag);
  return record ? file.substr(U32(file, record + 8), U32(file, record + 12)) : std::string();
}

// Glyph n as FreeType reads it from the program, in font units.
std::string Outline(FT_Library library, const std::string& program, unsigned n) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                         static_cast<FT_Long>(program.size()), 0, &face))
    return "no face";
  std::string text = "no glyph";
  if (!FT_Load_Glyph(face, n, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
    const FT_Outline& outline = face->glyph->outline;
    text.clear();
    for (int p = 0; p < outline.n_points; ++p)
      text += " " + std::to_string(outline.points[p].x) + "," + std::to_string(outline.points[p].y);
  }
  FT_Done_Face(face);
  return text;
}

TEST(FaceProgramTest, ASubsetKeepsGlyphNumbersAndARefusedFaceIsEmbeddedWhole) {
  struct Case {
    const char* family;
    bool cff;
  } cases[] = {{"Liberation Sans", false}, {"Nimbus Sans", true}};
  vm::test::ScratchDir scratch;
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    test::RequireFamily(c.family);
    const std::string path = MatchFaceFile(c.family, false, false).file;
    const std::string file = vm::test::ReadWholeFile(path);
    const std::string original = c.cff ? TableOf(file, SfntTag("CFF ")) : file;
    ASSERT_FALSE(original.empty());
    // Glyph 0 and one other; the glyph after it not shown.
    const unsigned shown = 40;
    std::vector<bool> used(shown + 2);
    used[shown] = true;
    const std::string kept = Outline(library, original, shown);
    ASSERT_GT(kept.size(), 20u);
    ASSERT_GT(Outline(library, original, shown + 1).size(), 20u);

    auto subset = MakeFaceProgram(MapFaceFile(path), 0, used);
    ASSERT_TRUE(subset);
    EXPECT_EQ(subset->cff, c.cff);
    EXPECT_TRUE(subset->subset);
    EXPECT_LT(subset->bytes.size(), original.size() / 4);
    EXPECT_EQ(Outline(library, subset->bytes, shown), kept);
    const std::string dropped = Outline(library, subset->bytes, shown + 1);
    EXPECT_TRUE(dropped.empty() || dropped == "no glyph") << dropped;

    // A post table cut short: HarfBuzz's checks reject it, and with it the subset.
    std::string broken = file;
    const size_t post = RecordOf(broken, SfntTag("post"));
    ASSERT_GT(post, 0u);
    broken[post + 12] = broken[post + 13] = broken[post + 14] = 0;
    broken[post + 15] = 4;
    scratch.WriteFile("broken", broken);
    auto whole = MakeFaceProgram(MapFaceFile(scratch / "broken"), 0, used);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->cff, c.cff);
    EXPECT_FALSE(whole->subset);
    if (c.cff) {
      EXPECT_EQ(whole->bytes, original);
    } else {
      EXPECT_EQ(TableOf(whole->bytes, SfntTag("glyf")), TableOf(file, SfntTag("glyf")));
      EXPECT_EQ(Outline(library, whole->bytes, shown + 1), Outline(library, original, shown + 1));
    }
  }
  FT_Done_FreeType(library);
  // No file, or no outlines a PDF can carry: nothing.
  EXPECT_FALSE(MakeFaceProgram(MapFaceFile(scratch / "missing"), 0, {}));
  scratch.WriteFile("text", "not a face at all");
  EXPECT_FALSE(MakeFaceProgram(MapFaceFile(scratch / "text"), 0, {}));
}

}  // namespace
}  // namespace vm::gdi
