// The metrics a PDF file states beside a face's program, read from its sfnt tables alike for
// TrueType and CFF outlines, and a face whose tables are cut short refused.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GdiTestFonts.h"
#include "gdi/FontSource.h"
#include "gdi/SfntMetrics.h"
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

TEST(SfntMetricsTest, MetricsComeFromTheFaceWhateverItsOutlines) {
  struct Case {
    const char* family;
    uint32_t outlines;
    int unitsPerEm;
  } cases[] = {{"Liberation Sans", SfntTag("glyf"), 2048}, {"Nimbus Sans", SfntTag("CFF "), 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    test::RequireFamily(c.family);
    const auto face = TablesOf(vm::test::ReadWholeFile(MatchFaceFile(c.family, false, false).file));
    ASSERT_TRUE(face.count(c.outlines));
    auto metrics = ReadSfntMetrics(ReaderOf(face));
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->unitsPerEm, c.unitsPerEm);
    EXPECT_EQ(metrics->advances.size(), U16(face.at(SfntTag("maxp")), 4));
    EXPECT_GT(metrics->ascent, 0);
    EXPECT_LT(metrics->descent, 0);
    EXPECT_GT(metrics->capHeight, 0);
    EXPECT_FALSE(metrics->fixedPitch);
    EXPECT_EQ(metrics->italicAngle, 0);
    for (uint32_t table : {SfntTag("head"), SfntTag("hhea"), SfntTag("maxp")}) {
      auto cut = face;
      cut[table].resize(4);
      EXPECT_FALSE(ReadSfntMetrics(ReaderOf(cut))) << std::hex << table << " cut short";
    }
  }
}

}  // namespace
}  // namespace vm::gdi
