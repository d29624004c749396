// The data-run scan against its definition byte by byte: in every mode, with and without joined
// blanks, for stop bytes and blanks at every offset of the 16-byte steps and at the block's ends.
#include "sgml/parser/DataRunStops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/TestContext.h"

namespace vm {
namespace {

// The scan's definition: the first byte that ends the run, where a blank between two bytes that
// do not end it (and not at either end of the block) does not.
size_t ReferenceScan(const DataRunStops& stops, int mode, const std::string& run, bool blanksJoin) {
  auto ends = [&](size_t i) { return stops.Ends(mode, static_cast<uint8_t>(run[i])); };
  for (size_t n = 0; n < run.size(); ++n) {
    if (!ends(n)) continue;
    bool joined = blanksJoin && run[n] == ' ' && n > 0 && n + 1 < run.size() && !ends(n + 1);
    if (!joined) return n;
  }
  return run.size();
}

TEST(DataRunStops, EachModeStopsAtItsOwnBytes) {
  test::TestContext context;
  DataRunStops stops;
  struct Row {
    char byte;
    bool plain, inSection, net;
  };
  const Row rows[] = {
      {'<', true, true, true},   {'&', true, true, true},   {'\n', true, true, true},
      {'\r', true, true, true},  {'\t', true, true, true},  {'\0', true, true, true},
      {' ', true, true, true},   {']', false, true, false}, {'/', false, false, true},
      {'a', false, false, false}, {'>', false, false, false}, {'\xe9', false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(row.byte)));
    auto c = static_cast<uint8_t>(row.byte);
    EXPECT_EQ(stops.Ends(DataRunStops::ModeOf(false, false), c), row.plain);
    EXPECT_EQ(stops.Ends(DataRunStops::ModeOf(true, false), c), row.inSection || row.plain);
    EXPECT_EQ(stops.Ends(DataRunStops::ModeOf(false, true), c), row.net || row.plain);
  }
}

TEST(DataRunStops, ScanAgreesWithItsDefinitionAtEveryOffset) {
  test::TestContext context;
  DataRunStops stops;
  // One stop byte or blank pattern placed at each offset of a run long enough for several
  // 16-byte steps and a tail.
  // Control bytes that are data, and bytes above 127, sit beside the stop bytes in the vector
  // compares without being ones.
  const std::string patterns[] = {"<", "&", "\n", " ", "  ", " <", " x", "]", "/", " ]", " /",
                                  std::string(1, '\0'), "\x1a", "\x01", "\x1f", " \x0b",
                                  "\x80", "\xff\xdd", " \xa0"};
  for (int mode = 0; mode < DataRunStops::kModes; ++mode) {
    for (bool blanksJoin : {false, true}) {
      for (const std::string& pattern : patterns) {
        for (size_t length : {1u, 15u, 16u, 17u, 18u, 33u, 50u}) {
          for (size_t at = 0; at + pattern.size() <= length; ++at) {
            std::string run(length, 'w');
            run.replace(at, pattern.size(), pattern);
            auto bytes = reinterpret_cast<const uint8_t*>(run.data());
            ASSERT_EQ(stops.Scan(mode, bytes, run.size(), blanksJoin),
                      ReferenceScan(stops, mode, run, blanksJoin))
                << "mode " << mode << " join " << blanksJoin << " pattern '" << pattern
                << "' length " << length << " at " << at;
          }
        }
      }
    }
  }
  // Text with words and single blanks, as a manual's paragraphs are.
  std::mt19937 random(7);
  const char alphabet[] = "abcde  .,]/<&\n\t\x01\x1a\x81\xfc";
  for (int round = 0; round < 2000; ++round) {
    std::string run(1 + random() % 80, 'x');
    for (char& c : run) c = alphabet[random() % (sizeof alphabet - 1)];
    int mode = static_cast<int>(random() % DataRunStops::kModes);
    bool blanksJoin = random() % 2;
    ASSERT_EQ(stops.Scan(mode, reinterpret_cast<const uint8_t*>(run.data()), run.size(), blanksJoin),
              ReferenceScan(stops, mode, run, blanksJoin))
        << run;
  }
}

}  // namespace
}  // namespace vm
