// The hit-mark bar on a recording device, and the union the view paints its marks as.
#include "view/HitMarkBar.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "layout/RecordingDevice.h"
#include "support/TestEngine.h"
#include "view/MarkUnion.h"

namespace vm::test {
namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// The table rows count on the list keeping the given order and duplicates, since the union test
// compares it with its row again after merging.
void Fill(RangeList& list, const Spans& spans) {
  for (auto [start, end] : spans) RangeListAdd(list, start, end);
}

Spans SpansOf(const RangeList& list) {
  Spans spans;
  for (RangeItem* item = list.FirstItem(); item; item = item->NextItem())
    spans.emplace_back(item->Start(), item->End());
  return spans;
}

class HitMarkBarTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn without a
  // started engine.
  void SetUp() override { ASSERT_NE(engine_.Start(), 0); }
  TestEngine engine_;
};

TEST_F(HitMarkBarTest, DrawsTicksAndTheVisibleStretch) {
  struct Row {
    const char* name;
    int width, height;
    int32_t start, end, first, last;
    Spans marks;
    std::vector<std::string> after;  // what follows the grey fill and the black edge
  };
  // A position's row is its distance from the root's start times the height over the root's
  // length, rounded down: 1200 in 1000..2000 on 100 rows gives 200 × 100 / 1000 = 20, and 15500000
  // in 0..16000000 on 30000 rows gives 29062.5, drawn at 29062.
  const Row rows[] = {
      {"ticks at a tenth and six tenths", 300, 100, 0, 1000, 0, 250, {{100, 110}, {600, 620}},
       {"DrawLine 285 10 300 10", "DrawLine 285 60 300 60", "InvertRect 285 0 300 25"}},
      {"a root not starting at 0", 300, 100, 1000, 2000, 1500, 2000, {{1200, 1201}, {1900, 1950}},
       {"DrawLine 285 20 300 20", "DrawLine 285 90 300 90", "InvertRect 285 50 300 100"}},
      // 15,000,000 × 30,000 passes 32 bits.
      {"positions of millions on a tall window", 200, 30000, 0, 16000000, 8000000, 12000000,
       {{15000000, 15000010}, {15500000, 15500001}},
       {"DrawLine 185 28125 200 28125", "DrawLine 185 29062 200 29062",
        "InvertRect 185 15000 200 22500"}},
      {"a root of no length: no ticks, no stretch", 300, 100, 40, 40, 40, 40, {{40, 40}, {40, 40}}, {}},
      {"a root ending before it starts", 300, 100, 50, 10, 0, 0, {{20, 30}, {40, 45}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingDevice device(72, 72, row.width, row.height);
    RangeList marks;
    Fill(marks, row.marks);
    HitBarTicks ticks(marks);
    PaintHitMarkBar(device, ticks, row.start, row.end, row.first, row.last);
    const int left = row.width - kHitBarWidth;
    std::vector<std::string> expected = {
        "FillRect " + std::to_string(left) + " 0 " + std::to_string(row.width) + " " +
            std::to_string(row.height) + " " +
            RecordingDevice::DescribeColor(device.StdColor(OutputDevice::kLightGray)),
        "DrawLine " + std::to_string(left - 1) + " 0 " + std::to_string(left - 1) + " " +
            std::to_string(row.height)};
    // The whole log is compared, so an empty tail demands the fill and the edge and nothing more
    // for a root of no or negative length.
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    EXPECT_EQ(device.Log(), expected);
    EXPECT_EQ(device.CurrentColor(), device.StdColor(OutputDevice::kBlack));
    // Both sides of the fill comparison go through DescribeColor; were light grey described as
    // "none", a fill without a colour would pass.
    EXPECT_NE(RecordingDevice::DescribeColor(device.StdColor(OutputDevice::kLightGray)), "none");
  }
}

TEST(MarkUnionTest, OverlapsMergeIntoOneRange) {
  struct Row {
    const char* name;
    Spans marks;
    Spans expected;
  };
  // Ranges join only where one starts before the other's end. In the chain, 2..4 lies inside
  // 0..10, 9 is below 10 and carries the end to 30, and 29 is below 30 and carries it to 31; in
  // the touching pair 5 is not below 5.
  const Row rows[] = {
      {"nested", {{0, 20}, {5, 10}}, {{0, 20}}},
      {"crossing", {{0, 10}, {5, 15}}, {{0, 15}}},
      {"out of order", {{30, 40}, {0, 10}, {8, 12}}, {{0, 12}, {30, 40}}},
      {"a chain reaching past the first", {{0, 10}, {2, 4}, {9, 30}, {29, 31}}, {{0, 31}}},
      {"touching ranges stay apart", {{0, 5}, {5, 10}}, {{0, 5}, {5, 10}}},
      {"the same range twice", {{3, 7}, {3, 7}}, {{3, 7}}},
      {"none", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RangeList marks;
    Fill(marks, row.marks);
    RangeList merged;
    AppendRangeUnion(marks, merged);
    EXPECT_EQ(SpansOf(merged), row.expected);
    // Merging only reads its source, so the marks must come out unchanged and unsorted.
    EXPECT_EQ(SpansOf(marks), row.marks);
  }
}

// The union and the bar's rows kept beside a mark list answer, after every change of the list, as
// made afresh from it would.
TEST(MarkUnionTest, KeptAsTheMarksChangeAsIfMadeAfresh) {
  // The fixed seed gives the same changes on every run, so a failing step number can be reached
  // again.
  std::mt19937 random(5);
  // Gives 0 up to below - 1; below must be above 0, as the remainder by 0 is undefined.
  auto pick = [&](int32_t below) { return static_cast<int32_t>(random() % static_cast<uint32_t>(below)); };
  RangeList marks;
  // Both are bound to the list while it is empty and live through all the steps, so each change
  // has to reach them.
  MarkUnion kept(marks);
  HitBarTicks ticks(marks);
  RangeList other;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    const int32_t start = pick(400);
    // Mostly short marks, some long ones joining many, some of no length or ending before they start.
    const int32_t length = pick(10) == 0 ? pick(120) : pick(12) - 2;
    const int32_t count = marks.Count();
    switch (pick(10)) {
      case 0: marks.Prepend(new TextSpan(start, start + length)); break;
      case 1: RangeListInsert(marks, start, start + length); break;
      case 2:
      case 3: {
        RangeItem* gone = marks.FirstItem();
        // Picks 0 to count steps; count steps run off the end and leave null, so nothing is
        // removed, as with an empty list.
        for (int32_t n = pick(count + 1); gone && n > 0; --n) gone = gone->NextItem();
        if (gone) {
          // Remove only unlinks the item, which leaves the test to delete it.
          marks.Remove(gone);
          delete gone;
        }
        break;
      }
      case 4:
        // Emptying comes in about one step of 300, some 13 times in the run, so the list has time
        // to grow in between.
        if (pick(30) == 0) marks.DeleteAll();
        else {
          RangeListAdd(other, start, start + length);
          marks.AppendAll(other);
        }
        break;
      default: RangeListAdd(marks, start, start + length);
    }
    // Looked at now and then, as paints do; changes in between are kept or made again.
    if (pick(3) != 0) continue;
    RangeList fresh;
    AppendRangeUnion(marks, fresh);
    ASSERT_EQ(SpansOf(kept.Spans()), SpansOf(fresh));
    auto extent = [](const RangeItem* item) {
      // Stands for no item; no mark can give this pair, as starts are 0 or more.
      return item ? std::make_pair(item->Start(), item->End()) : std::make_pair(-1, -1);
    };
    for (int32_t position : {start, start + length, pick(420)})
      ASSERT_EQ(extent(kept.SpanBefore(position)), extent(RangeListFindBefore(fresh, position))) << position;
    // The same bar mostly, so the rows are kept rather than counted again.
    const int height = pick(10) ? 50 : 37;
    // Counts the marks afresh by the row of their start; marks sharing a row add up, and a row
    // outside the bar is dropped.
    std::vector<int32_t> rows(static_cast<size_t>(height), 0);
    for (RangeItem* mark = marks.FirstItem(); mark; mark = mark->NextItem())
      if (int y = HitBarY(mark->Start(), 0, 400, height); y >= 0 && y < height) ++rows[static_cast<size_t>(y)];
    ASSERT_EQ(ticks.Rows(0, 400, height), rows);
  }
}

}  // namespace
}  // namespace vm::test
