// The parser's data-run scan with the double-byte byte classes: lead bytes end runs in every
// mode, and the 16-byte scan that tests their ranges agrees with the table byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dbcs/DbcsByteClass.h"
#include "sgml/parser/DataRunStops.h"
#include "support/TestContext.h"

namespace vm {
namespace {

size_t ReferenceScan(const DataRunStops& stops, int mode, const std::string& run, bool blanksJoin) {
  auto ends = [&](size_t i) { return stops.Ends(mode, static_cast<uint8_t>(run[i])); };
  for (size_t n = 0; n < run.size(); ++n) {
    if (!ends(n)) continue;
    if (!(blanksJoin && run[n] == ' ' && n > 0 && n + 1 < run.size() && !ends(n + 1))) return n;
  }
  return run.size();
}

TEST(DbcsDataRun, LeadBytesEndRunsAndTheScanAgreesAtEveryOffset) {
  test::TestContext context;
  DataRunStops stops(DbcsByteClasses());
  for (int c = 0; c < 256; ++c) {
    if (IsDbcsLead(static_cast<uint8_t>(c))) {
      for (int mode = 0; mode < DataRunStops::kModes; ++mode) EXPECT_TRUE(stops.Ends(mode, static_cast<uint8_t>(c)));
    }
  }
  // Range edges: 0x80 and 0xA0 and 0xDF and 0xF0 are data, 0x81, 0x9F, 0xE0 and 0xEF lead bytes.
  const std::string patterns[] = {"\x80", "\x81", "\x9f", "\xa0", "\xdf", "\xe0", "\xef", "\xf0",
                                  " \x81", "<", "]", "/", "\x82\xa0", "\xfc"};
  for (int mode = 0; mode < DataRunStops::kModes; ++mode) {
    for (bool blanksJoin : {false, true}) {
      for (const std::string& pattern : patterns) {
        for (size_t length : {1u, 16u, 17u, 18u, 33u, 50u}) {
          for (size_t at = 0; at + pattern.size() <= length; ++at) {
            std::string run(length, 'w');
            run.replace(at, pattern.size(), pattern);
            auto bytes = reinterpret_cast<const uint8_t*>(run.data());
            ASSERT_EQ(stops.Scan(mode, bytes, run.size(), blanksJoin),
                      ReferenceScan(stops, mode, run, blanksJoin))
                << "mode " << mode << " join " << blanksJoin << " length " << length << " at " << at;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vm
