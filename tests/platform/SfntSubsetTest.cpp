// Cutting a TrueType face down to the glyphs a document shows: kept outlines are the original
// bytes, parts of composite glyphs come along, everything else is empty, and faces whose tables do
// not hold together are refused rather than copied half.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GdiTestFonts.h"
#include "gdi/FontSource.h"
#include "gdi/SfntSubset.h"
#include "support/ScratchDir.h"

namespace vm::gdi {
namespace {

uint32_t U16(const std::string& data, size_t at) { return uint32_t(uint8_t(data[at])) << 8 | uint8_t(data[at + 1]); }
uint32_t U32(const std::string& data, size_t at) { return U16(data, at) << 16 | U16(data, at + 2); }

// The tables of a whole sfnt file by tag.
std::map<uint32_t, std::string> TablesOf(const std::string& file) {
  std::map<uint32_t, std::string> tables;
  for (size_t n = 0; n < U16(file, 4); ++n) {
    const size_t record = 12 + 16 * n;
    tables[U32(file, record)] = file.substr(U32(file, record + 8), U32(file, record + 12));
  }
  return tables;
}

SfntTableReader ReaderOf(const std::map<uint32_t, std::string>& tables) {
  return [&tables](uint32_t tag) {
    auto found = tables.find(tag);
    return found == tables.end() ? std::string() : found->second;
  };
}

// Glyph n's outline bytes, through loca (either offset size).
std::string Outline(const std::map<uint32_t, std::string>& tables, size_t n) {
  const std::string& loca = tables.at(SfntTag("loca"));
  const bool longOffsets = U16(tables.at(SfntTag("head")), 50) != 0;
  auto at = [&](size_t i) { return longOffsets ? U32(loca, 4 * i) : 2 * U16(loca, 2 * i); };
  return tables.at(SfntTag("glyf")).substr(at(n), at(n + 1) - at(n));
}

class SfntSubsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RequireFamily("Liberation Sans");
    face_ = TablesOf(vm::test::ReadWholeFile(MatchFaceFile("Liberation Sans", false, false).file));
    glyphs_ = U16(face_.at(SfntTag("maxp")), 4);
  }
  // The first simple glyph, or the first composite whose first part has an outline of its own.
  size_t FirstGlyph(bool composite) const {
    for (size_t n = 1; n < glyphs_; ++n) {
      const std::string outline = Outline(face_, n);
      if (outline.size() < 10 || (static_cast<int16_t>(U16(outline, 0)) < 0) != composite) continue;
      if (!composite || !Outline(face_, FirstPart(n)).empty()) return n;
    }
    return 0;
  }
  size_t FirstPart(size_t composite) const { return U16(Outline(face_, composite), 12); }
  std::map<uint32_t, std::string> face_;
  size_t glyphs_ = 0;
};

TEST_F(SfntSubsetTest, MetricsComeFromTheFace) {
  auto metrics = ReadSfntMetrics(ReaderOf(face_));
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->unitsPerEm, 2048);
  EXPECT_EQ(metrics->advances.size(), glyphs_);
  EXPECT_GT(metrics->ascent, 0);
  EXPECT_LT(metrics->descent, 0);
  EXPECT_FALSE(metrics->fixedPitch);
  EXPECT_EQ(metrics->italicAngle, 0);
}

TEST_F(SfntSubsetTest, KeepsTheUsedOutlinesAndThePartsOfComposites) {
  const size_t simple = FirstGlyph(false);
  const size_t composite = FirstGlyph(true);
  ASSERT_GT(simple, 0u);
  ASSERT_GT(composite, 0u);
  std::vector<bool> used(glyphs_);
  used[simple] = used[composite] = true;
  auto subset = SubsetTrueType(ReaderOf(face_), used);
  ASSERT_TRUE(subset);
  auto cut = TablesOf(*subset);
  ASSERT_EQ(U16(cut.at(SfntTag("maxp")), 4), glyphs_);
  // Kept glyphs keep their metrics; the others' are zero.
  const std::string& hmtx = cut.at(SfntTag("hmtx"));
  ASSERT_EQ(hmtx.size(), face_.at(SfntTag("hmtx")).size());
  EXPECT_EQ(hmtx.substr(4 * simple, 4), face_.at(SfntTag("hmtx")).substr(4 * simple, 4));
  EXPECT_EQ(U32(hmtx, 4 * (simple + 1)), 0u);
  EXPECT_FALSE(cut.count(SfntTag("cmap")));
  size_t kept = 0;
  for (size_t n = 0; n < glyphs_; ++n) {
    const std::string outline = Outline(cut, n);
    if (outline.empty()) continue;
    ++kept;
    // Kept glyphs are the original bytes, padded to four.
    const std::string original = Outline(face_, n);
    EXPECT_EQ(outline.substr(0, original.size()), original) << n;
  }
  EXPECT_FALSE(Outline(cut, 0).empty());
  EXPECT_FALSE(Outline(cut, simple).empty());
  EXPECT_FALSE(Outline(cut, composite).empty());
  EXPECT_FALSE(Outline(cut, FirstPart(composite)).empty());
  // Glyph 0, the two asked for, and at least one part of the composite.
  EXPECT_GE(kept, 4u);
  EXPECT_LT(kept, 12u);
  EXPECT_LT(subset->size(), face_.at(SfntTag("glyf")).size() / 4);
  EXPECT_TRUE(ReadSfntMetrics(ReaderOf(cut)));
}

TEST_F(SfntSubsetTest, RefusesFacesWhoseTablesDoNotHoldTogether) {
  struct Case {
    const char* what;
    uint32_t tag;
    size_t keep;  // bytes of the table kept
  } cases[] = {
      {"no outlines", SfntTag("glyf"), 0},
      {"locations cut short", SfntTag("loca"), 100},
      {"no locations", SfntTag("loca"), 0},
      {"header cut short", SfntTag("head"), 40},
  };
  std::vector<bool> used(glyphs_, true);
  for (const Case& c : cases) {
    auto broken = face_;
    broken[c.tag].resize(c.keep);
    EXPECT_FALSE(SubsetTrueType(ReaderOf(broken), used)) << c.what;
  }
  // A composite whose part records run past its outline.
  auto broken = face_;
  const size_t composite = FirstGlyph(true);
  std::string& loca = broken[SfntTag("loca")];
  const bool longOffsets = U16(broken[SfntTag("head")], 50) != 0;
  ASSERT_TRUE(longOffsets);
  const uint32_t start = U32(loca, 4 * composite);
  for (int b = 0; b < 4; ++b) loca[4 * (composite + 1) + b] = char((start + 12) >> (24 - 8 * b));
  std::vector<bool> one(glyphs_);
  one[composite] = true;
  EXPECT_FALSE(SubsetTrueType(ReaderOf(broken), one));
}

// A whole sfnt file of the tables; FreeType reads it without check sums.
std::string FileOf(const std::map<uint32_t, std::string>& tables) {
  std::string file;
  auto put16 = [&](uint32_t v) {
    file += char(v >> 8);
    file += char(v);
  };
  auto put32 = [&](uint32_t v) {
    put16(v >> 16);
    put16(v & 0xFFFF);
  };
  put32(0x00010000);
  put16(static_cast<uint32_t>(tables.size()));
  for (int n = 0; n < 3; ++n) put16(0);  // search fields, unread
  size_t offset = 12 + 16 * tables.size();
  for (const auto& [tag, table] : tables) {
    put32(tag);
    put32(0);  // no check sum
    put32(static_cast<uint32_t>(offset));
    put32(static_cast<uint32_t>(table.size()));
    offset += (table.size() + 3) & ~size_t(3);
  }
  for (const auto& entry : tables) {
    file += entry.second;
    file.resize((file.size() + 3) & ~size_t(3), '\0');
  }
  return file;
}

// Glyph n as FreeType reads it from the file, in font units: contour ends, then points and flags.
std::string FreeTypeOutline(FT_Library library, const std::string& file, unsigned n) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()), static_cast<FT_Long>(file.size()), 0,
                         &face))
    return "no face";
  std::string text;
  if (FT_Load_Glyph(face, n, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
    text = "no glyph";
  } else {
    const FT_Outline& outline = face->glyph->outline;
    for (int c = 0; c < outline.n_contours; ++c) text += "|" + std::to_string(outline.contours[c]);
    for (int p = 0; p < outline.n_points; ++p)
      text += " " + std::to_string(outline.points[p].x) + "," + std::to_string(outline.points[p].y) + "/" +
              std::to_string(outline.tags[p] & 1);
  }
  FT_Done_Face(face);
  return text;
}

TEST_F(SfntSubsetTest, FacesWithShortLocationsKeepTheirOutlines) {
  // The face again with short (halved) offsets: the first glyphs' outlines, each padded to an even
  // size, while they fit; the later ones empty.
  auto shortFace = face_;
  std::string glyf;
  std::string loca;
  for (size_t n = 0; n <= glyphs_; ++n) {
    loca += char(glyf.size() / 2 >> 8);
    loca += char(glyf.size() / 2);
    if (n == glyphs_) break;
    const std::string outline = Outline(face_, n);
    if (glyf.size() + outline.size() + 1 < 0x20000) {
      glyf += outline;
      glyf.resize((glyf.size() + 1) & ~size_t(1), '\0');
    }
  }
  shortFace[SfntTag("glyf")] = glyf;
  shortFace[SfntTag("loca")] = loca;
  shortFace[SfntTag("head")][50] = 0;
  shortFace[SfntTag("head")][51] = 0;
  const size_t simple = FirstGlyph(false);
  const size_t composite = FirstGlyph(true);
  ASSERT_FALSE(Outline(shortFace, simple).empty());
  ASSERT_FALSE(Outline(shortFace, composite).empty());
  std::vector<bool> used(glyphs_);
  used[simple] = used[composite] = true;
  auto subset = SubsetTrueType(ReaderOf(shortFace), used);
  ASSERT_TRUE(subset);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const std::string original = FileOf(shortFace);
  for (size_t n : {size_t(0), simple, composite}) {
    const std::string expected = FreeTypeOutline(library, original, static_cast<unsigned>(n));
    EXPECT_GT(expected.size(), 20u) << n;
    EXPECT_EQ(FreeTypeOutline(library, *subset, static_cast<unsigned>(n)), expected) << n;
  }
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace vm::gdi
