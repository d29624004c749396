// How a static splitter shares its space, and a nested splitter placed in its parent's cell.
#include <gtest/gtest.h>

#include <vector>

#include "afx/SplitterLayout.h"

namespace vm::afx {
namespace {

constexpr int kBar = kSplitterBar;

TEST(SplitterLayout, SharesTheSpaceByIdealsAndMinimums) {
  struct Case {
    const char* label;
    // An entry is a pane's ideal size, then its minimum. The middle pane {50, 60} wants less than
    // its minimum and gets 0, yet both bars still come off the space: 500 - 100 - 2 * kBar is left
    // for the last.
    std::vector<SplitInfo> infos;
    int space;
    // The sizes need not fill the space: for {100, 0} and {0, 5} in 400 the last pane's ideal is
    // under its minimum, so it gets 0 and the first stays at 100.
    std::vector<int> sizes;
  } cases[] = {
      {"one pane takes everything", {{300, 0}}, 800, {800}},
      {"ideals as far as they go, the last the rest", {{400, 0}, {400, 0}}, 1200,
       {400, 1200 - 400 - kBar}},
      {"ideal 0 is not below a minimum of 0", {{0, 0}, {300, 0}}, 1200, {0, 1200 - kBar}},
      {"below its minimum: hidden", {{0, 1}, {400, 0}}, 1200, {0, 1200 - kBar}},
      {"a hidden middle pane keeps both bars", {{100, 0}, {50, 60}, {10, 0}}, 500,
       {100, 0, 500 - 100 - 2 * kBar}},
      {"space shorter than the ideals", {{800, 0}, {800, 0}, {800, 0}}, 1000,
       {800, 1000 - 2 * kBar - 800, 0}},
      {"the last below its minimum gets nothing", {{100, 0}, {0, 5}}, 400, {100, 0}},
      {"space smaller than the bars", {{10, 0}, {10, 0}}, 4, {0, 0}},
      {"a negative ideal counts as 0", {{-20, -30}, {0, 0}}, 100, {0, 100 - kBar}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSizes(c.infos, c.space), c.sizes) << c.label;
}

}  // namespace
}  // namespace vm::afx
