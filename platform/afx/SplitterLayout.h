// How a static splitter shares its space among its rows or columns: pure arithmetic, the same for
// every back end.
#pragma once

#include <vector>

namespace vm::afx {

// The width of the bar between two neighbouring rows or columns, in pixels.
inline constexpr int kSplitterBar = 6;

struct SplitInfo {
  int ideal = 0;
  int minimum = 0;
};

// The sizes of the rows (or columns) in space pixels. A bar lies between each pair of neighbours.
// One whose ideal is below its minimum gets 0; each other one but the last gets its ideal as far as
// the space left allows; the last takes what remains. No size is negative.
std::vector<int> SplitSizes(const std::vector<SplitInfo>& infos, int space);

}  // namespace vm::afx
