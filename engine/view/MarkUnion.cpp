// The union of a view's marks.
#include "view/MarkUnion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vm {

void AppendRangeUnion(const RangeList& ranges, RangeList& out) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (RangeItem* item = ranges.FirstItem(); item; item = item->NextItem())
    spans.emplace_back(item->Start(), item->End());
  std::sort(spans.begin(), spans.end());
  size_t i = 0;
  while (i < spans.size()) {
    int32_t start = spans[i].first;
    int32_t end = spans[i].second;
    for (++i; i < spans.size() && spans[i].first < end; ++i) end = std::max(end, spans[i].second);
    RangeListAdd(out, start, end);
  }
}

}  // namespace vm
