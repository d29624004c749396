/*
 * Divides a length among rows or columns in one pass, first to last.
 */
#include "afx/SplitterLayout.h"

#include <algorithm>

namespace vm::afx {

std::vector<int> SplitSizes(const std::vector<SplitInfo>& infos, int space) {
  std::vector<int> sizes(infos.size(), 0);
  if (infos.empty()) return sizes;
  // With ideals 30, 40, 0 and space 100, two bars take 12; 88 is left, giving 30, 40, 18.
  int left = std::max(0, space - kSplitterBar * static_cast<int>(infos.size() - 1));
  for (size_t i = 0; i < infos.size(); ++i) {
    const SplitInfo& info = infos[i];
    if (info.ideal < info.minimum) continue;
    int size = i + 1 == infos.size() ? left : std::clamp(info.ideal, 0, left);
    sizes[i] = size;
    left -= size;
  }
  return sizes;
}

}  // namespace vm::afx
