// The parser's data-run scan with the double-byte byte classes: a character's two bytes stay on
// the run whatever markup its trail byte equals, the run never ends inside a character, and the
// 16-byte scan agrees with a walk over the characters at every offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dbcs/DbcsByteClass.h"
#include "sgml/parser/DataRunStops.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Character by character: a lead byte with a trail byte after it is one character of data; a lead
// byte last in the block waits for its trail byte; any other byte ends the run as the table says.
size_t ReferenceScan(const DataRunStops& stops, int mode, const std::string& run, bool blanksJoin) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(run[i]); };
  auto ends = [&](size_t i) { return stops.Ends(mode, byte(i)); };
  size_t n = 0;
  while (n < run.size()) {
    if (IsDbcsLead(byte(n))) {
      if (n + 1 == run.size()) return n;
      n += IsDbcsTrail(byte(n + 1)) ? 2 : 1;
      continue;
    }
    if (ends(n) && !(blanksJoin && run[n] == ' ' && n > 0 && n + 1 < run.size() && !ends(n + 1))) return n;
    ++n;
  }
  return n;
}

bool ReferenceHoldsDoubleByte(const std::string& run) {
  for (size_t n = 0; n < run.size(); ++n) {
    if (!IsDbcsLead(static_cast<uint8_t>(run[n]))) continue;
    if (n + 1 < run.size() && IsDbcsTrail(static_cast<uint8_t>(run[n + 1]))) return true;
  }
  return false;
}

TEST(DbcsDataRun, CharactersStayWholeAndTheScanAgreesAtEveryOffset) {
  test::TestContext context;
  DataRunStops stops(DbcsByteClasses());
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(stops.IsLeadByte(static_cast<uint8_t>(c)), IsDbcsLead(static_cast<uint8_t>(c))) << c;
  }
  // Range edges: 0x80 and 0xA0 and 0xDF and 0xF0 are data, 0x81, 0x9F, 0xE0 and 0xEF lead bytes;
  // "]" is a trail byte after a lead byte (one character) and a stop in a marked section after
  // two; a lead byte before "<" or a blank is data on its own.
  const std::string patterns[] = {"\x80", "\x81", "\x9f", "\xa0", "\xdf", "\xe0", "\xef", "\xf0",
                                  " \x81", "<", "]", "/", "\x82\xa0", "\xfc", "\x83]", "\x83\x83]",
                                  "\x83\x83\x83]", "\x81<", "\x81 w", "\x82\xa0 \x82\xa0", "\x83] w"};
  for (int mode = 0; mode < DataRunStops::kModes; ++mode) {
    for (bool blanksJoin : {false, true}) {
      for (const std::string& pattern : patterns) {
        for (size_t length : {1u, 2u, 16u, 17u, 18u, 33u, 50u}) {
          for (size_t at = 0; at + pattern.size() <= length; ++at) {
            std::string run(length, 'w');
            run.replace(at, pattern.size(), pattern);
            auto bytes = reinterpret_cast<const uint8_t*>(run.data());
            ASSERT_EQ(stops.Scan(mode, bytes, run.size(), blanksJoin),
                      ReferenceScan(stops, mode, run, blanksJoin))
                << "mode " << mode << " join " << blanksJoin << " length " << length << " at " << at;
            ASSERT_EQ(stops.HoldsDoubleByte(bytes, run.size()), ReferenceHoldsDoubleByte(run))
                << "length " << length << " at " << at;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vm
