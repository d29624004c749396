// What a window of some device rows shows of a paint's marks: marks are painted by inverting, so
// two paints show the same marks there when they invert the same rectangles over those rows, in
// whatever order.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vm::test {

// The inverted rectangles of a recording device's log that meet rows [top, bottom), moved up by
// `top`, sorted.
inline std::vector<std::string> InvertedRows(const std::vector<std::string>& log, int top, int bottom) {
  std::vector<std::string> shown;
  for (const std::string& line : log) {
    int l = 0, t = 0, r = 0, b = 0;
    if (std::sscanf(line.c_str(), "InvertRect %d %d %d %d", &l, &t, &r, &b) != 4) continue;
    if (l >= r || t >= b || b <= top || t >= bottom) continue;
    shown.push_back(std::to_string(l) + " " + std::to_string(t - top) + " " + std::to_string(r) + " " +
                    std::to_string(b - top));
  }
  std::sort(shown.begin(), shown.end());
  return shown;
}

}  // namespace vm::test
