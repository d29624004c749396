// The union of a view's marks. Marks are painted by inverting, so two overlapping marks (a
// query's element hits may nest) would invert their common characters twice and show them
// unmarked; painting the union inverts each covered character once.
#pragma once

#include "search/RangeList.h"

namespace vm {

// Appends to `out`, in order of start, one range for each run of overlapping ranges of `ranges`
// (which may be in any order).
void AppendRangeUnion(const RangeList& ranges, RangeList& out);

}  // namespace vm
